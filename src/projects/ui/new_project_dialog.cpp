/*
 * The "Nowy projekt" dialog and the defaults it starts from. confirm runs a fixed sequence of
 * checks, and any of them can stop it with the dialog left open. First the input is checked; then
 * the user is asked before replacing a project already in the target directory; then
 * leaveOpenProject deals with the open project. Only after all three does the prepared directory
 * list go into the project, followed by create. If create fails, the previous list is put back.
 * The prepared list is edited through the shared directories dialog without creating anything on
 * disk. cancel resets most fields and drops that list.
 */
#include "projects/ui/new_project_dialog.h"

#include "platform/prompts.h"
#include "projects/ui/dialog_parts.h"
#include "projects/ui/project_dirs_dialog.h"
#include "settings/user_settings.h"
#include "widgets/ui_helpers.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace wertan {

QString defaultProjectName() {
    return QStringLiteral("Projekt bez nazwy");
}

// The trailing separator makes the field read as a directory path.
QString defaultOtherProjectDirectory() {
    return QDir::homePath() + QLatin1Char('/');
}

NewProjectDialog::NewProjectDialog(Project& project, const CurrentSettings& settings, Prompts& prompts,
                                   ProjectDirsDialog& dirs, std::function<bool()> leaveOpenProject,
                                   std::function<void()> created, QWidget* parent)
    : QDialog(parent, Qt::Dialog), project_(project), settings_(settings), prompts_(prompts), dirs_(dirs),
      leaveOpenProject_(std::move(leaveOpenProject)), created_(std::move(created)) {
    setObjectName(QStringLiteral("FormNewProjektOptions"));
    setWindowTitle(QStringLiteral("Nowy projekt"));

    name_ = new QLineEdit(defaultProjectName(), this);
    name_->setObjectName(QStringLiteral("EditProjectName"));
    setHint(name_, QStringLiteral("Nazwa projektu."));
    name_->setMinimumWidth(300);

    inRoot_ = new QCheckBox(QStringLiteral("W katalogu głównym serwera (tzw. root)"), this);
    inRoot_->setObjectName(QStringLiteral("CheckInRoot"));
    setHint(inRoot_,
            QStringLiteral("Zazn. - katalog projektu zostanie utworzony w katalogu głównym serwera/NieZazn.- "
                           "w dowolnym katalogu."));
    inRoot_->setChecked(true);

    // The directory inside the root and the one elsewhere are in separate rows. showDirectoryInput
    // shows only the one that matches the checkbox.
    inRootRow_ = new QWidget(this);
    inRootDirectory_ = new QLineEdit(inRootRow_);
    inRootDirectory_->setObjectName(QStringLiteral("EditInRootDir"));
    setHint(inRootDirectory_, QStringLiteral("Główny katalog projektu"));
    auto* inRootLayout = new QFormLayout(inRootRow_);
    inRootLayout->setContentsMargins(0, 0, 0, 0);
    inRootLayout->addRow(QStringLiteral("Katalog projektu:"), inRootDirectory_);

    otherRow_ = new QWidget(this);
    otherDirectory_ = new QLineEdit(defaultOtherProjectDirectory(), otherRow_);
    otherDirectory_->setObjectName(QStringLiteral("EditOtherDir"));
    otherDirectory_->setAccessibleName(QStringLiteral("Katalog projektu"));
    setHint(otherDirectory_, QStringLiteral("Wpisz albo wybierz katalog projektu."));
    browse_ = new QToolButton(otherRow_);
    browse_->setObjectName(QStringLiteral("BtnBrowseDir"));
    browse_->setText(QStringLiteral("..."));
    setHint(browse_, QStringLiteral("Wpisz albo wybierz katalog projektu."));
    auto* otherPath = new QHBoxLayout;
    otherPath->addWidget(otherDirectory_, 1);
    otherPath->addWidget(browse_);
    auto* otherLayout = new QFormLayout(otherRow_);
    otherLayout->setContentsMargins(0, 0, 0, 0);
    otherLayout->addRow(QStringLiteral("Katalog projektu:"), otherPath);

    QWidget* note =
        projects_ui::redNote(QStringLiteral("Jeżeli katalog projektu będzie poza katalogiem głównym \n"
                                            "serwera może to spowodować, że podgląd niektórych \n"
                                            "plików (stron) projektu stanie się niemożliwy."),
                             this);

    directories_ =
        hintedButton(QStringLiteral("&Inne katalogi projektu..."), "BtnOtherDirs",
                     QStringLiteral("Otwiera okno, w którym można utworzyć inne katalogi projektu."), this);
    cancel_ =
        hintedButton(QStringLiteral("&Anuluj"), "BtnCancel",
                     QStringLiteral("Anuluje wprowadzone dane i nie rozpoczyna nowego projektu."), this);
    ok_ = hintedButton(QStringLiteral("&OK"), "BtnOK",
                       QStringLiteral("Potwierdza wprowadzone dane i rozpoczyna nowy projekt."), this);
    ok_->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nazwa projektu:"), name_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(inRoot_);
    column->addWidget(inRootRow_);
    column->addWidget(otherRow_);
    column->addWidget(note);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(directories_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    column->addStretch(1);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(inRoot_, &QCheckBox::toggled, this, &NewProjectDialog::showDirectoryInput);
    connect(browse_, &QToolButton::clicked, this, &NewProjectDialog::browseDirectory);
    connect(directories_, &QPushButton::clicked, this, &NewProjectDialog::showDirectories);
    connect(ok_, &QPushButton::clicked, this, &NewProjectDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &NewProjectDialog::cancel);
    // This call matches the rows to the initial checked state, because toggled fires only on a
    // change.
    showDirectoryInput();
}

void NewProjectDialog::showDirectoryInput() {
    inRootRow_->setVisible(inRoot_->isChecked());
    otherRow_->setVisible(!inRoot_->isChecked());
}

NewProjectInput NewProjectDialog::input() const {
    return {name_->text(), inRoot_->isChecked(), inRootDirectory_->text(), otherDirectory_->text()};
}

void NewProjectDialog::open() {
    // The prepared list is emptied on each showing, so directories from an earlier showing that
    // was not confirmed are not reused.
    preparedDirs_.clear();
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    name_->setFocus();
}

void NewProjectDialog::browseDirectory() {
    // An empty result, such as a cancelled folder dialog, keeps the typed text.
    const QString chosen = prompts_.chooseFolder(QStringLiteral("Katalog projektu"), otherDirectory_->text());
    if (!chosen.isEmpty()) otherDirectory_->setText(chosen);
}

void NewProjectDialog::showDirectories() {
    // The directories dialog edits `preparedDirs_` directly and does not create directories on
    // confirm. Its main-directory label shows where the project would go with the current input.
    // For example, a root of "/srv/www" and the name "Shop" under the root give "/srv/www/Shop".
    dirs_.openFor(&preparedDirs_, newProjectDirectory(input(), settings_.values().documentRoot));
}

void NewProjectDialog::confirm() {
    const NewProjectInput in = input();
    const QString refused = checkNewProjectInput(in);
    if (!refused.isEmpty()) {
        prompts_.message(refused);
        return;
    }
    // The user is asked only when a project would be replaced, and any answer but Yes stops the
    // confirm.
    if (project_.wouldReplaceProject(in, settings_.values().documentRoot) &&
        prompts_.confirm(
            QStringLiteral("W katalogu %1 jest już projekt \"%2\". Zastąpić go nowym, pustym projektem?")
                .arg(QDir::toNativeSeparators(newProjectDirectory(in, settings_.values().documentRoot)),
                     in.name),
            Buttons::YesNo) != Answer::Yes)
        return;
    // This runs after the replace question, so the open project is left only once the new one is
    // certain to be attempted.
    if (leaveOpenProject_ && !leaveOpenProject_()) return;
    const QStringList previousDirs = project_.directories();
    // create takes the directory list from the project, so the prepared list must be in place
    // first. The old list is kept because a failed create leaves the rest of the project as it
    // was.
    project_.directories() = preparedDirs_;
    QString error;
    if (!project_.create(in, settings_.values().documentRoot, &error)) {
        project_.directories() = previousDirs;
        prompts_.error(error);
        return;
    }
    // The caller's step runs while the dialog is still shown, before accept closes it.
    if (created_) created_();
    accept();
}

void NewProjectDialog::cancel() {
    // The directory field outside the root keeps its text.
    inRootDirectory_->clear();
    name_->setText(defaultProjectName());
    inRoot_->setChecked(true);
    preparedDirs_.clear();
    reject();
}

} // namespace wertan
