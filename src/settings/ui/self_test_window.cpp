/*
 * Runs the program's self-test when "Start" is pressed and shows the report in a read-only text
 * box, which "&Zapisz jako..." can save as a text file. The paths, the file-exists check, the
 * setup and the options-restore callbacks given at construction are passed to runSelfTest
 * unchanged. Each command the report names for disabling is recorded in disabled_ and passed to
 * disableCommand_, when one is set. Saving reads the lines back from the text box, so the file
 * holds exactly what is shown, including the greeting if no test has run.
 */
#include "settings/ui/self_test_window.h"

#include "platform/prompts.h"
#include "text/file_bytes.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wertan {

SelfTestWindow::SelfTestWindow(ProgramPaths paths, Prompts& prompts, SelfTestSetup setup,
                               SelfTestFileCheck exists, RestoreProgramOptions restore,
                               std::function<void(const QString&)> disableCommand, QWidget* parent)
    : QDialog(parent), paths_(std::move(paths)), prompts_(prompts), setup_(std::move(setup)),
      exists_(std::move(exists)), restore_(std::move(restore)), disableCommand_(std::move(disableCommand)) {
    setObjectName(QStringLiteral("FormAutoTest"));
    setWindowTitle(QStringLiteral("Autotest programu"));
    auto* layout = new QVBoxLayout(this);
    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QStringLiteral("MemoReport"));
    report_->setAccessibleName(QStringLiteral("Raport autotestu"));
    report_->setReadOnly(true);
    // Lines do not wrap, so each report line stays one visible line and reportLines gets the same
    // lines back.
    report_->setLineWrapMode(QPlainTextEdit::NoWrap);
    report_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    report_->setPlainText(QStringLiteral("Witam...!"));
    layout->addWidget(report_, 1);

    auto* buttons = new QHBoxLayout;
    start_ = new QPushButton(QStringLiteral("Start"), this);
    start_->setToolTip(QStringLiteral("Rozpoczyna test."));
    save_ = new QPushButton(QStringLiteral("&Zapisz jako..."), this);
    save_->setToolTip(QStringLiteral("Zapisuje wynik testu do pliku tekstowego."));
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setDefault(true);
    buttons->addWidget(start_);
    buttons->addWidget(save_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    layout->addLayout(buttons);
    connect(start_, &QPushButton::clicked, this, &SelfTestWindow::runTest);
    connect(save_, &QPushButton::clicked, this, &SelfTestWindow::saveReport);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    resize(680, 260);
}

void SelfTestWindow::runTest() {
    report_->clear();
    // The report is built in a single call, and its lines replace the box's text only after the
    // whole test has finished.
    const SelfTestReport report = runSelfTest(paths_, exists_, setup_, restore_);
    report_->setPlainText(report.lines.join(QLatin1Char('\n')));
    // disabled_ grows with each run, and nothing here clears it. Without a disableCommand_
    // callback, names are only recorded.
    for (const QString& name : report.commandsToDisable) {
        disabled_.insert(name);
        if (disableCommand_) disableCommand_(name);
    }
}

// The lines were joined with '\n', so splitting on it gives them back. An empty box gives one
// empty line.
QStringList SelfTestWindow::reportLines() const {
    return report_->toPlainText().split(QLatin1Char('\n'));
}

void SelfTestWindow::saveReport() {
    FileDialogRequest request;
    request.title = QStringLiteral("Zapisz jako");
    request.filter = QStringLiteral("Plik tekstowy (*.TXT)|*.txt");
    request.defaultExtension = QStringLiteral("txt");
    request.fileName = QStringLiteral("autotest.txt");
    const QString path = prompts_.saveFile(request);
    // An empty path means the save prompt was cancelled, so nothing is written.
    if (path.isEmpty()) return;
    QString error;
    // selfTestReportFile turns the lines into the file's bytes. If the write fails, the message is
    // shown and the window stays as it was.
    if (!writeFileAtomically(path, selfTestReportFile(reportLines()), &error)) prompts_.error(error);
}

// Opens the same way as the reopen dialog: it returns at once, while the other windows are
// blocked.
void SelfTestWindow::open() {
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

} // namespace wertan
