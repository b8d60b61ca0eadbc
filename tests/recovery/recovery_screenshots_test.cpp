// Pictures of the recovery window and of the question about a file changed on the disk, over the
// main window, for docs/screenshots. Runs only when WERTAN_SCREENSHOT_DIR names the folder.
#include "recovery/ui/recovery_dialog.h"
#include "shell/main_window_harness.h"
#include "support/settle.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTranslator>
#include <QTreeWidget>
#include <QtTest/QTest>

using namespace wertan;
using namespace wertan::test;

namespace {
using RecoveryScreenshots = MainWindowHarness;

// The main window with a dialog over it, as the user sees the screen.
bool saveScreen(QWidget* window, QWidget* dialog, const QString& path) {
    settle();
    dialog->move(window->geometry().center() - dialog->rect().center());
    settle();
    // The window's own size, whatever the size of the test's screen.
    const QRect area = window->geometry().united(dialog->geometry());
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    painter.drawPixmap(dialog->geometry().topLeft() - area.topLeft(), dialog->grab());
    painter.end();
    return picture.save(path);
}

RecoveredDocument recovered(const DocumentOrigin& origin, const QString& caption, const std::string& text,
                            int minutesAgo) {
    RecoveredDocument d;
    d.description.origin = origin;
    d.description.caption = caption;
    d.description.lastChange = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
    d.text = text;
    return d;
}
} // namespace

TEST_F(RecoveryScreenshots, RecoveryWindowAndFileChangedQuestion) {
    const QString folder = qEnvironmentVariable("WERTAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set WERTAN_SCREENSHOT_DIR to write the pictures";
    const QDir out(folder);
    // The message boxes' buttons in Polish, as the program has them.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    window->setGeometry(0, 0, 1000, 700);
    window->show();
    ws().activeEditor()->setDocumentBytes("<?php\r\n$imie = \"Wertan\";\r\necho $imie;\r\n?>");

    const QList<RecoveredDocument> documents = {
        recovered(DocumentOrigin::local(QStringLiteral("/home/jan/public_html/sklep/koszyk.php")),
                  QStringLiteral("koszyk.php"),
                  "<?php\n// Koszyk: suma zamówienia\n$suma = 0;\nforeach ($pozycje as $p) {\n    $suma += "
                  "$p['cena'] * $p['ilosc'];\n}\necho number_format($suma, 2, ',', ' ') . ' zł';\n?>\n",
                  2),
        recovered(DocumentOrigin::untitled(QStringLiteral("Beznazwy1")), QStringLiteral("Beznazwy1"),
                  "SELECT imie, nazwisko FROM klienci WHERE miasto = 'Łódź';\n", 5),
        recovered(DocumentOrigin::remote(QStringLiteral("/www/index.php"),
                                         RemoteOrigin{"ftp.example.pl", "21", "jan", "/www/index.php", {}}),
                  QStringLiteral("index.php"), std::string(23456, 'x'), 31),
    };
    RecoveryDialog recovery(documents, window.get());
    recovery.resize(760, 440);
    recovery.show();
    EXPECT_TRUE(saveScreen(window.get(), &recovery, out.filePath(QStringLiteral("recovery-window.png"))));
    recovery.close();

    const QString path = fileIn(QStringLiteral("koszyk.php"), "<?php\n$suma = 0;\n?>\n");
    ASSERT_NE(ws().openDocument(path, QStringLiteral("PHP")), nullptr);
    type(QStringLiteral("// moje zmiany\n"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<?php\n$suma = 10;\n?>\n");
    file.close();
    QTest::qWait(300); // the question goes unanswered: only its text is wanted
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window.get(), &activate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return questions().size() == 1; }, 5000));
    // The question as the program's dialogs show it.
    QMessageBox question(QMessageBox::Question, QStringLiteral("Wertan PHP"), questions()[0],
                         QMessageBox::Yes | QMessageBox::No, window.get());
    question.show();
    EXPECT_TRUE(
        saveScreen(window.get(), &question, out.filePath(QStringLiteral("file-changed-question.png"))));
    QApplication::removeTranslator(&qtTranslator);
}
