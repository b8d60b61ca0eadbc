// Printing one or all documents; the jobs go to a PDF file whose text pdftotext reads back.
#include "main_window_harness.h"
#include "shell/ui/print_documents.h"
#include "text/win1250.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

using namespace wertan;
using namespace wertan::test;

namespace {

class Printing : public MainWindowHarness {
protected:
    // Every confirmed print job in these tests writes to this one file, so
    // ACancelledDialogPrintsNothing can check that it never appears.
    QString pdf = dir.file(QStringLiteral("wydruk.pdf"));
    // Counts calls to the replaced dialog; Print All expects one call for three documents.
    int dialogs = 0;

    // The hook must be set on this window-owned instance before run() issues a print command,
    // since the command calls choosePrinter instead of showing a dialog.
    DocumentPrinting* printing() { return window->findChild<DocumentPrinting*>(); }
    // The print dialog confirmed, printing into the PDF file; or cancelled.
    void answerDialog(bool confirm) {
        // The lambda reads pdf when it is called, so the job goes to the fixture's path; its
        // return value tells the printing code whether to go on.
        printing()->choosePrinter = [this, confirm](QPrinter& printer) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPrintRange(QPrinter::PageRange); // a range chosen in the dialog is not used
            // Only page 2 is requested, yet ALongDocumentGoesOnOverThePages still finds all 150
            // lines.
            printer.setFromTo(2, 2);
            return confirm;
        };
    }
    // The printed text, as pdftotext reads it in page order.
    QString printedText() {
        // The result is empty when the tool is not on PATH; the test then fails rather than being
        // skipped.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty()) {
            ADD_FAILURE() << "pdftotext (poppler-utils) is needed to read the printed text";
            return {};
        }
        const QString txt = dir.file(QStringLiteral("wydruk.txt"));
        // pdftotext ends each page with a form feed, which the tests count to tell the pages
        // apart.
        QProcess::execute(tool, {QStringLiteral("-layout"), pdf, txt});
        return QString::fromUtf8(readAll(txt));
    }
};

} // namespace

// The start-up document has no path, so its header has no "Plik:" line and the hint is "Drukuje "
// followed by an empty name.
TEST_F(Printing, TheStartUpDocumentPrintsTheHeaderWithoutAFileLine) {
    answerDialog(true);
    run(cmd::FilePrint);
    EXPECT_EQ(dialogs, 1);
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("Wertan PHP wersja 1.0"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Plik:")));
    EXPECT_TRUE(text.contains(QStringLiteral("<?php"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("?>")));
    EXPECT_EQ(window->statusPanelText(StatusPanel::Hint), QStringLiteral("Drukuje "));
}

TEST_F(Printing, ASavedDocumentPrintsItsPathAndEveryLineInOrder) {
    // A CRLF body with Polish letters, stored in Windows-1250, so printing must decode the bytes
    // to show the letters.
    QByteArray body = "<?php\r\necho \"zażółć gęślą jaźń\";\r\n";
    // The line is 60 + 1 + 200 + 1 + 6 = 268 characters, wider than a page, so finding KONIEC
    // after the Polish text shows the line is not cut off.
    const QByteArray longLine = QByteArray(60, 'x') + " " + QByteArray(200, 'y') + " KONIEC";
    body += longLine + "\r\n?>\r\n";
    QByteArray win1250 = QByteArray::fromStdString(toWin1250(QString::fromUtf8(body)));
    const QString path = fileIn(QStringLiteral("strona.php"), win1250);
    ws().openDocument(path, QStringLiteral(".PHP"));
    answerDialog(true);
    run(cmd::FilePrint);
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("Plik: ") + path)) << text.toStdString();
    const qsizetype header = text.indexOf(QStringLiteral("Wertan PHP wersja 1.0"));
    const qsizetype polish = text.indexOf(QStringLiteral("zażółć gęślą jaźń"));
    const qsizetype end = text.indexOf(QStringLiteral("KONIEC"));
    EXPECT_GE(header, 0);
    EXPECT_GT(polish, header);
    EXPECT_GT(end, polish) << "a line wider than the page is printed to its end";
    EXPECT_EQ(window->statusPanelText(StatusPanel::Hint), QStringLiteral("Drukuje ") + path);
    // Printing a saved file asks the user nothing.
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(Printing, ACancelledDialogPrintsNothing) {
    answerDialog(false);
    run(cmd::FilePrint);
    // Both commands open the dialog even when it is cancelled, so dialogs reaches 2 while the hint
    // stays empty.
    run(cmd::FilePrintAll);
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(window->statusPanelText(StatusPanel::Hint), QString());
}

TEST_F(Printing, PrintAllAsksOnceAndPrintsEveryDocumentInTabOrder) {
    // This is the unnamed start-up tab; the next two tabs become Bez nazwy1 and Bez nazwy2, so the
    // first document is located by its text.
    ws().activeEditor()->setDocumentBytes("pierwszy");
    run(cmd::FileNew);
    ws().activeEditor()->setDocumentBytes("drugi");
    run(cmd::FileNewSql);
    ws().activeEditor()->setDocumentBytes("trzeci");
    answerDialog(true);
    run(cmd::FilePrintAll);
    EXPECT_EQ(dialogs, 1);
    const QString text = printedText();
    EXPECT_EQ(text.count(QStringLiteral("Wertan PHP wersja 1.0")), 3) << text.toStdString();
    const qsizetype first = text.indexOf(QStringLiteral("pierwszy"));
    const qsizetype second = text.indexOf(QStringLiteral("Plik: Bez nazwy1"));
    const qsizetype third = text.indexOf(QStringLiteral("Plik: Bez nazwy2"));
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
    EXPECT_GT(text.indexOf(QStringLiteral("drugi")), second);
    EXPECT_GT(third, second);
    EXPECT_GT(text.indexOf(QStringLiteral("trzeci")), third);
    // Three form feeds for three short documents means each one fills exactly one page.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 3) << "each document starts its own page";
    // The hint is left naming the last document printed.
    EXPECT_EQ(window->statusPanelText(StatusPanel::Hint), QStringLiteral("Drukuje Bez nazwy2"));
}

// The hook does not count dialogs; the output directory does not exist, so the job cannot begin
// and one error prompt must name the document.
TEST_F(Printing, AJobThatCannotStartIsReported) {
    printing()->choosePrinter = [this](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.file(QStringLiteral("brak/katalogu/wydruk.pdf")));
        return true;
    };
    run(cmd::FilePrint);
    const QStringList errors = prompts.askedTexts(AskedPrompt::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Bez nazwy"))) << errors[0].toStdString();
}

// The 150 lines overflow one page; "wiersz 1\n" includes the newline so it cannot match wiersz 10
// to 150, and a count of 150 shows no line dropped or repeated.
TEST_F(Printing, ALongDocumentGoesOnOverThePages) {
    std::string body;
    for (int i = 1; i <= 150; ++i)
        body += "wiersz " + std::to_string(i) + "\r\n";
    ws().activeEditor()->setDocumentBytes(body);
    answerDialog(true);
    run(cmd::FilePrint);
    const QString text = printedText();
    EXPECT_GE(text.count(QLatin1Char('\f')), 2) << "more than one page";
    const qsizetype first = text.indexOf(QStringLiteral("wiersz 1\n"));
    const qsizetype last = text.indexOf(QStringLiteral("wiersz 150"));
    EXPECT_GE(first, 0);
    EXPECT_GT(last, first);
    EXPECT_EQ(text.count(QStringLiteral("wiersz ")), 150);
}
