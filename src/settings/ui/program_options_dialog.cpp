/*
 * Shows the general options in a dialog: four collapsible bands mirror a ProgramOptionsForm, and a
 * separate check box holds the reopen-last-session setting. form and setForm translate between the
 * controls and the form. load reads the options file into the controls and reports any message or
 * error through Prompts, and publish copies a form into the current settings. createStep runs the
 * start-up sequence of defaults, load and, only on success, publish. open shows the dialog unless
 * the file was missing. OK checks the texts, publishes and saves, while cancel, Escape and closing
 * the window reload the file into the fields.
 */
#include "settings/ui/program_options_dialog.h"

#include "platform/prompts.h"
#include "settings/user_settings.h"
#include "text/win1250.h"
#include "widgets/collapsible_band.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace wertan {

namespace {

// The filter is passed as-is in the FileDialogRequest that browseBrowser builds.
const QString kBrowserFilter = QStringLiteral("Przeglądarka internetowa (*.EXE)|*.exe|Wszystkie pliki (*)|*");

// The field gets stretch 1 so it takes the row's width, and the browse button keeps its natural
// size.
QHBoxLayout* pathRow(QLineEdit* field, QToolButton* browse) {
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(browse);
    return row;
}

// The entries are added in ConversionListItem order, so a list index equals the enum value. form
// and setForm depend on this.
QComboBox* conversionList(QWidget* parent, const QString& name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(
        {QStringLiteral("Windows-1250"), QStringLiteral("ISO-8859-2")}); // ConversionListItem order
    return list;
}

} // namespace

// CustomizeWindowHint turns the default decorations off, leaving only those listed here.
ProgramOptionsDialog::ProgramOptionsDialog(CurrentSettings& settings, Prompts& prompts, QString filePath,
                                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      settings_(settings), prompts_(prompts), filePath_(std::move(filePath)) {
    setObjectName(QStringLiteral("FormOptionMain2"));
    setWindowTitle(QStringLiteral("Konfiguracja Wertan PHP"));

    auto* browserBand = new CollapsibleBand(QStringLiteral("Przeglądarka internetowa"), true, this);
    browser_ = new QLineEdit(browserBand->body());
    browser_->setObjectName(QStringLiteral("EditBrowserPath"));
    browser_->setMinimumWidth(320);
    auto* browseBrowser = new QToolButton(browserBand->body());
    browseBrowser->setObjectName(QStringLiteral("BtnBrowseBrowser"));
    browseBrowser->setText(QStringLiteral("..."));
    auto* browserForm = new QFormLayout(browserBand->body());
    browserForm->addRow(QStringLiteral("Ścieżka dostępu:"), pathRow(browser_, browseBrowser));
    // Both bands label their field "Ścieżka dostępu:"; a screen reader hears which one it is.
    browser_->setAccessibleName(QStringLiteral("Ścieżka dostępu do przeglądarki"));
    browseBrowser->setAccessibleName(QStringLiteral("Wybierz przeglądarkę"));

    auto* rootBand =
        new CollapsibleBand(QStringLiteral("Główny katalog serwera lub katalog dokumentów"), true, this);
    documentRoot_ = new QLineEdit(rootBand->body());
    documentRoot_->setObjectName(QStringLiteral("EditDocumentRoot"));
    auto* browseRoot = new QToolButton(rootBand->body());
    browseRoot->setObjectName(QStringLiteral("BtnBrowseDocumentRoot"));
    browseRoot->setText(QStringLiteral("..."));
    auto* rootForm = new QFormLayout(rootBand->body());
    rootForm->addRow(QStringLiteral("Ścieżka dostępu:"), pathRow(documentRoot_, browseRoot));
    documentRoot_->setAccessibleName(QStringLiteral("Główny katalog serwera lub katalog dokumentów"));
    browseRoot->setAccessibleName(QStringLiteral("Wybierz główny katalog serwera"));

    auto* htmlBand = new CollapsibleBand(QStringLiteral("HTML"), false, this);
    upper_ = new QRadioButton(QStringLiteral("duże litery (np.: <BR>)"), htmlBand->body());
    upper_->setObjectName(QStringLiteral("RadioUpperCase"));
    lower_ = new QRadioButton(QStringLiteral("małe litery (np.: <br> )"), htmlBand->body());
    lower_->setObjectName(QStringLiteral("RadioLowerCase"));
    // Checking one radio button unchecks its sibling, so exactly one of the pair is checked from
    // the start.
    upper_->setChecked(true);
    html5_ = new QCheckBox(QStringLiteral("Wstawiaj HTML5 (generatory, menu stylów i szablony)"),
                           htmlBand->body());
    html5_->setObjectName(QStringLiteral("CheckHtml5"));
    html5_->setToolTip(
        QStringLiteral("Generatory, menu stylów i szablony piszą HTML5: <!DOCTYPE html>, <meta charset>, "
                       "atrybut lang, znaczniki małymi literami, style zamiast <CENTER>, <FONT> i BGCOLOR, "
                       "etykiety <label for> przy polach formularzy. Wyłączone: HTML 4 jak dotąd."));
    html5_->setStatusTip(html5_->toolTip());
    auto* htmlColumn = new QVBoxLayout(htmlBand->body());
    htmlColumn->addWidget(html5_);
    auto* caseLabel = new QLabel(QStringLiteral("Format wstawianych Tagów"), htmlBand->body());
    htmlColumn->addWidget(caseLabel);
    htmlColumn->addWidget(upper_);
    htmlColumn->addWidget(lower_);
    // HTML5 is written in lower case whatever the buttons say; they choose the case of HTML 4.
    connect(html5_, &QCheckBox::toggled, this, [this, caseLabel](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{caseLabel, upper_, lower_})
            w->setEnabled(!on);
    });

    auto* codingBand = new CollapsibleBand(QStringLiteral("Kodowanie znaków"), false, this);
    openBox_ = new QCheckBox(QStringLiteral("Po otwarciu konwertuj na:"), codingBand->body());
    openBox_->setObjectName(QStringLiteral("CheckOpenConversion"));
    openList_ = conversionList(codingBand->body(), QStringLiteral("ComboOpenConversion"));
    saveBox_ = new QCheckBox(QStringLiteral("Przy zapisywaniu konwertuj na:"), codingBand->body());
    saveBox_->setObjectName(QStringLiteral("CheckSaveConversion"));
    saveList_ = conversionList(codingBand->body(), QStringLiteral("ComboSaveConversion"));
    auto* codingForm = new QFormLayout(codingBand->body());
    codingForm->addRow(openBox_, openList_);
    codingForm->addRow(saveBox_, saveList_);
    // A list is enabled only while its box is ticked.
    connect(openBox_, &QCheckBox::toggled, openList_, &QWidget::setEnabled);
    connect(saveBox_, &QCheckBox::toggled, saveList_, &QWidget::setEnabled);

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("BtnOK"));
    ok_->setToolTip(QStringLiteral("Potwierdza wprowadzone zmiany i zapisuje dane o plikach projektu."));
    ok_->setStatusTip(ok_->toolTip());
    // The default button answers Enter.
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("&Anuluj"), this);
    cancel_->setObjectName(QStringLiteral("BtnCancel"));
    cancel_->setToolTip(QStringLiteral("Anuluje wprowadzone zmiany i zamyka okno."));
    cancel_->setStatusTip(cancel_->toolTip());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* column = new QVBoxLayout(this);
    // bands_ keeps the order browser, root, HTML, coding, and bandsExpanded reports the bands in
    // that order.
    for (CollapsibleBand* band : {browserBand, rootBand, htmlBand, codingBand}) {
        column->addWidget(band);
        bands_ << band;
    }
    reopenBox_ = new QCheckBox(
        QStringLiteral("Przy uruchomieniu otwieraj dokumenty otwarte przy ostatnim zamknięciu"), this);
    reopenBox_->setObjectName(QStringLiteral("CheckReopenLastSession"));
    // This box is not part of the options file. It is read from the settings and written back only
    // by confirm.
    reopenBox_->setChecked(settings_.values().reopenLastSession);
    column->addWidget(reopenBox_);
    column->addStretch(1);
    column->addLayout(buttons);
    // SetFixedSize sizes the dialog to the layout's size hint, so collapsing or expanding a band
    // resizes the window.
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, &ProgramOptionsDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &ProgramOptionsDialog::cancel);
    connect(browseBrowser, &QToolButton::clicked, this, &ProgramOptionsDialog::browseBrowser);
    connect(browseRoot, &QToolButton::clicked, this, &ProgramOptionsDialog::browseDocumentRoot);

    // The fields as the dialog is made: the built-in defaults, both lists on Windows-1250.
    setForm(initialProgramOptionsForm());
}

// The cast is valid because the constructor adds only CollapsibleBand objects to bands_.
QList<bool> ProgramOptionsDialog::bandsExpanded() const {
    QList<bool> states;
    for (QWidget* band : bands_)
        states << static_cast<CollapsibleBand*>(band)->expanded();
    return states;
}

ProgramOptionsForm ProgramOptionsDialog::form() const {
    ProgramOptionsForm f;
    // This conversion does not count lost characters; confirm checks the texts first.
    f.browserPath = toWin1250(browser_->text());
    f.documentRoot = toWin1250(documentRoot_->text());
    f.lowerCaseTags = lower_->isChecked();
    f.html5 = html5_->isChecked();
    // Any index other than 1, including -1 for no selection, maps to Windows-1250.
    f.onOpen = {openBox_->isChecked(), ConversionListItem(openList_->currentIndex() == 1 ? 1 : 0)};
    f.onSave = {saveBox_->isChecked(), ConversionListItem(saveList_->currentIndex() == 1 ? 1 : 0)};
    return f;
}

void ProgramOptionsDialog::setForm(const ProgramOptionsForm& f) {
    browser_->setText(fromWin1250(f.browserPath));
    documentRoot_->setText(fromWin1250(f.documentRoot));
    (f.lowerCaseTags ? lower_ : upper_)->setChecked(true);
    html5_->setChecked(f.html5);
    openBox_->setChecked(f.onOpen.ticked);
    openList_->setCurrentIndex(int(f.onOpen.item));
    // This is set directly because toggled is not emitted when the box keeps its state.
    openList_->setEnabled(f.onOpen.ticked);
    saveBox_->setChecked(f.onSave.ticked);
    saveList_->setCurrentIndex(int(f.onSave.item));
    saveList_->setEnabled(f.onSave.ticked);
}

ProgramOptionsLoadResult ProgramOptionsDialog::load() {
    // The current controls are the starting point, so a missing file is written from what the
    // dialog shows. loadProgramOptions changes f only when it reads the file.
    ProgramOptionsForm f = form();
    ProgramOptionsLoadResult result = loadProgramOptions(filePath_, &f);
    // The controls change only when the file was read; on an error they keep their values.
    if (result.loaded) setForm(f);
    // The missing-file message is shown before any write error, the order ProgramOptionsLoadResult
    // describes.
    if (!result.message.isEmpty()) prompts_.message(result.message);
    if (!result.error.isEmpty()) prompts_.error(result.error);
    return result;
}

void ProgramOptionsDialog::publish(const ProgramOptionsForm& f) {
    const PublishedProgramOptions p = publishProgramOptions(f);
    // All six option values change in one change call. The paths go back from Windows-1250 to
    // QString, and the conversions are passed as codes 0 to 2.
    settings_.change([&p](UserSettings& s) {
        s.browserPath = fromWin1250(p.browserPath);
        s.documentRoot = fromWin1250(p.documentRoot);
        s.lowerCaseTags = p.lowerCaseTags;
        s.html5 = p.html5;
        s.openConversion = p.openConversion;
        s.saveConversion = p.saveConversion;
    });
}

void ProgramOptionsDialog::createStep() {
    // Resetting to the defaults first means a missing file is recreated from the defaults, not
    // from whatever the controls held before.
    setForm(initialProgramOptionsForm());
    // A file that cannot be read leaves the program's settings as they were: nothing half-applied.
    if (load().ok()) publish(form());
}

void ProgramOptionsDialog::open() {
    // The box is refreshed from the settings on each opening, since cancelling does not reset it.
    reopenBox_->setChecked(settings_.values().reopenLastSession);
    const ProgramOptionsLoadResult result = load();
    if (!result.message.isEmpty())
        return; // the file was missing: written anew from the fields, and the dialog closes
    // ApplicationModal blocks the other windows, while show returns at once, so open does not wait
    // for the user.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void ProgramOptionsDialog::confirm() {
    // A text the record cannot hold would be stored with '?' in place of its characters.
    for (const QLineEdit* field : {browser_, documentRoot_}) {
        std::size_t lost = 0;
        // The converted text is thrown away; only the count of lost characters is used.
        toWin1250(field->text(), &lost);
        if (lost > 0) {
            prompts_.error(
                QStringLiteral("Ścieżka dostępu \"%1\" zawiera znaki spoza strony kodowej Windows-1250, "
                               "których nie można zapisać w pliku konfiguracyjnym.")
                    .arg(field->text()));
            // Nothing has been published or saved yet, and the dialog stays open so the path can
            // be corrected.
            return;
        }
    }
    const ProgramOptionsForm f = form();
    publish(f);
    // The reopen setting goes only to the settings, never to the options file.
    settings_.change([this](UserSettings& s) { s.reopenLastSession = reopenBox_->isChecked(); });
    QString error;
    if (!saveProgramOptions(filePath_, f, &error)) {
        prompts_.error(error); // the dialog stays open, the new values already published
        return;
    }
    // done is called directly, bypassing reject, so the fields are not reloaded from the file.
    done(QDialog::Accepted);
}

void ProgramOptionsDialog::cancel() {
    // This goes through reject, so the button takes the same path as Escape and closing the
    // window.
    reject();
}

void ProgramOptionsDialog::reject() {
    // "&Anuluj", Escape and closing the window alike: the fields go back to the saved options.
    load();
    QDialog::reject();
}

void ProgramOptionsDialog::browseBrowser() {
    FileDialogRequest request;
    request.filter = kBrowserFilter;
    // Only an absolute path fills in the start point: "/usr/bin/xdg-open" gives the directory
    // "/usr/bin" and the name "xdg-open". A relative text is ignored.
    const QFileInfo current(browser_->text());
    if (current.isAbsolute()) {
        request.directory = current.path();
        request.fileName = current.fileName();
    }
    const QStringList chosen = prompts_.openFiles(request);
    // Only the first chosen file is used. An empty list means the choice was cancelled, and the
    // field is left as it was.
    if (!chosen.isEmpty()) browser_->setText(chosen.first());
}

void ProgramOptionsDialog::browseDocumentRoot() {
    const QString chosen = prompts_.chooseFolder(
        QStringLiteral("Główny katalog serwera lub katalog dokumentów"), documentRoot_->text());
    // An empty result means the choice was cancelled, and the field keeps its text.
    if (!chosen.isEmpty()) documentRoot_->setText(chosen);
}

} // namespace wertan
