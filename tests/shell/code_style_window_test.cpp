// The PHP coding standard in the main window with the user's keys and the real PHP_CodeSniffer:
// "Sprawdź styl" marks the findings on their lines and lists them, "Popraw styl" leaves a text the
// check passes and one undo brings the old text back (a Windows-1250 document with CR LF keeps its
// encoding and line ends), the project's rule file is used, the check runs after saving when asked,
// and without PHP_CodeSniffer one Polish note says how to install it.
#include "codestyle/document_style.h"
#include "codestyle/ui/style_marks.h"
#include "codestyle/ui/style_panel.h"
#include "editor/ui/code_editor.h"
#include "focused_keys.h"
#include "shell/commands/command_ids.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/wiring/codestyle_windows.h"
#include "shell/ui/wiring/program_parts.h"
#include "support/settle.h"

#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace wertan;
using namespace wertan::test;
using wertan::codestyle::StyleMarks;

namespace {

constexpr int kDeadlineMs = 60000;

// Findings on lines 1 to 6 (the header, the class's brace, indents, spaces, a trailing space),
// all of them fixable.
const QByteArray kUnstyled = "<?php\n"
                             "namespace Sklep;\n"
                             "class Suma{\n"
                             "  public function policz($a,$b){\n"
                             "    return $a+$b;   \n"
                             "  }\n"
                             "}\n";

class CodeStyleInTheWindow : public FocusedKeysHarness {
protected:
    CodeStyleWiring& wiring() { return *window->parts().codeStyle; }
    CodeEditor* editor() { return ws().activeEditor(); }

    void openAndShow(const QString& path) {
        ws().openDocument(path, QStringLiteral(".PHP"));
        showWindow();
    }
    // Presses a key and waits for what it started to be shown.
    bool pressAndWait(int key, Qt::KeyboardModifiers modifiers, bool fix = false) {
        auto done = fix ? std::make_unique<QSignalSpy>(&wiring(), &CodeStyleWiring::fixDone)
                        : std::make_unique<QSignalSpy>(&wiring(), &CodeStyleWiring::checkShown);
        press(key, modifiers);
        return done->count() > 0 || done->wait(kDeadlineMs);
    }
    bool check() { return pressAndWait(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier); }
    bool fix() { return pressAndWait(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier, true); }
    QStringList rows() { return wiring().panel()->rows(); }
};

TEST_F(CodeStyleInTheWindow, CheckMarksTheFindingsOnTheirLinesAndListsThem) {
    openAndShow(fileIn(QStringLiteral("www/Suma.php"), kUnstyled));
    ASSERT_TRUE(check());
    EXPECT_EQ(StyleMarks::markedLines(editor()), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(wiring().panel()->isVisible());
    const QStringList shown = rows();
    EXPECT_EQ(shown.size(), 11);
    EXPECT_TRUE(shown.contains(QStringLiteral("5\t18\tbłąd\tWhitespace found at end of line "
                                              "(Squiz.WhiteSpace.SuperfluousWhitespace.EndLine)")))
        << shown.join('\n').toStdString();
    EXPECT_EQ(wiring().panel()->summary(),
              QStringLiteral("Sprawdzono dokument Suma.php (standard PSR12): 11 błędów."));
    // The trailing spaces are marked, not the text before them.
    const long lineStart = editor()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 4UL);
    // Four findings, two of them on the same "+": three marks.
    EXPECT_EQ(StyleMarks::findingsOnLine(editor(), 4).size(), 3u);
    EXPECT_GE(StyleMarks::findingAt(editor(), lineStart + 18), 0);
    EXPECT_EQ(StyleMarks::findingAt(editor(), lineStart + 10), -1) << "the space after return";
    // The caret on a marked line shows its findings in the status bar.
    press(Qt::Key_Home, Qt::ControlModifier);
    press(Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return window->statusPanelText(StatusPanel::Hint)
                .startsWith(QStringLiteral("Wiersz 2, kolumna 16: błąd stylu: „Header blocks"));
        },
        kDeadlineMs))
        << window->statusPanelText(StatusPanel::Hint).toStdString();
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(CodeStyleInTheWindow, FixLeavesATextTheCheckPassesAndOneUndoRestoresIt) {
    // A Windows-1250 document with CR LF line ends and a Polish comment.
    QByteArray unstyled = kUnstyled;
    unstyled.replace("namespace Sklep;\n", "namespace Sklep;\n// Zażółć gęślą jaźń\n");
    unstyled.replace("\n", "\r\n");
    const QByteArray bytes1250 =
        QByteArray(unstyled).replace("Zażółć gęślą jaźń", "Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1");
    const QString path = fileIn(QStringLiteral("www/Suma.php"), bytes1250);
    openAndShow(path);
    ASSERT_EQ(ws().activePage()->document()->format().encoding, TextEncoding::Windows1250);
    const std::string before = activeText();
    ASSERT_TRUE(check());
    ASSERT_FALSE(StyleMarks::markedLines(editor()).empty());

    QSignalSpy rechecked(&wiring(), &CodeStyleWiring::checkShown);
    ASSERT_TRUE(fix());
    ASSERT_TRUE(rechecked.count() > 0 || rechecked.wait(kDeadlineMs)) << "marked findings are checked again";
    EXPECT_TRUE(StyleMarks::markedLines(editor()).empty());
    EXPECT_EQ(rows(), QStringList());
    const std::string fixed = activeText();
    EXPECT_NE(fixed.find("class Suma\r\n{\r\n    public function policz($a, $b)\r\n"), std::string::npos)
        << fixed;
    EXPECT_EQ(fixed.find("\n", fixed.find("\n") + 1) - 1, fixed.find("\r", fixed.find("\n") + 1))
        << "CR LF kept";
    EXPECT_NE(fixed.find("// Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1"), std::string::npos)
        << "the Polish letters kept";
    // Saved, the file is what the check passed, in its encoding.
    press(Qt::Key_S, Qt::ControlModifier);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), fixed);

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(activeText(), before) << "one undo restores the text";
}

TEST_F(CodeStyleInTheWindow, TheProjectsRuleFileAndTheProjectCheck) {
    // A rule file beside the documents: only lines longer than 20 characters are reported.
    dir.write(QStringLiteral("www/phpcs.xml"),
              "<?xml version=\"1.0\"?>\n<ruleset name=\"Krotkie\">\n"
              " <rule ref=\"Generic.Files.LineLength\">\n"
              "  <properties><property name=\"lineLimit\" value=\"20\"/>"
              "<property name=\"absoluteLineLimit\" value=\"0\"/></properties>\n"
              " </rule>\n</ruleset>\n");
    const QString other =
        fileIn(QStringLiteral("www/inc/inne.php"), "<?php\n$a = 'bardzo dlugi wiersz tekstu';\n");
    openAndShow(fileIn(QStringLiteral("www/Suma.php"), kUnstyled));
    ASSERT_TRUE(check());
    EXPECT_EQ(StyleMarks::markedLines(editor()), (std::vector<int>{3}));
    EXPECT_TRUE(rows().value(0).startsWith(QStringLiteral("4\t32\tostrzeżenie\tLine exceeds 20 characters")))
        << rows().join('\n').toStdString();

    QSignalSpy shown(&wiring(), &CodeStyleWiring::checkShown);
    window->action(cmd::StyleCheckProject)->trigger();
    ASSERT_TRUE(shown.wait(kDeadlineMs));
    EXPECT_EQ(rows().size(), 2) << rows().join('\n').toStdString();
    EXPECT_TRUE(rows().value(0).startsWith(QStringLiteral("Suma.php\t4\t")));
    EXPECT_TRUE(rows().value(1).startsWith(QStringLiteral("inc/inne.php\t2\t")));
    // Activating a row opens its file at the line.
    emit wiring().panel()->list()->itemActivated(wiring().panel()->list()->topLevelItem(1), 0);
    EXPECT_EQ(ws().activePage()->document()->origin().path(), other);
    EXPECT_EQ(editor()->caretLine(), 2);
}

TEST_F(CodeStyleInTheWindow, TheCheckAfterSavingRunsWhenAskedAndIsRemembered) {
    openAndShow(fileIn(QStringLiteral("www/Suma.php"), kUnstyled));
    QAction* option = window->action(cmd::StyleCheckAfterSave);
    ASSERT_FALSE(option->isChecked());
    option->trigger();
    EXPECT_TRUE(wiring().checkAfterSave());
    typeKeys(QStringLiteral(" "));
    ASSERT_TRUE(pressAndWait(Qt::Key_S, Qt::ControlModifier));
    EXPECT_FALSE(StyleMarks::markedLines(editor()).empty());
    EXPECT_TRUE(prompts.asked().empty());

    start({});
    EXPECT_TRUE(window->action(cmd::StyleCheckAfterSave)->isChecked()) << "the option is kept";
}

TEST_F(CodeStyleInTheWindow, WithoutPhpCodeSnifferOneNoteSaysHowToInstallIt) {
    openAndShow(fileIn(QStringLiteral("www/Suma.php"), kUnstyled));
    wiring().sniffer().setTools({});
    ASSERT_TRUE(check());
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].kind, AskedPrompt::Kind::Message);
    EXPECT_TRUE(prompts.asked()[0].text.contains(QStringLiteral("sudo apt install php-codesniffer")));
    EXPECT_TRUE(StyleMarks::markedLines(editor()).empty());
    // The correction says the same, once for each time it is asked for.
    ASSERT_TRUE(fix());
    EXPECT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(activeText(), kUnstyled.toStdString());
}

// The picture of the findings in the editor and the panel for docs/screenshots; runs only when
// WERTAN_SCREENSHOT_DIR names the folder to write it to.
TEST_F(CodeStyleInTheWindow, PictureForTheDocumentation) {
    const QString folder = qEnvironmentVariable("WERTAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set WERTAN_SCREENSHOT_DIR to write the picture";
    window->resize(1280, 720);
    openAndShow(fileIn(QStringLiteral("www/Suma.php"), kUnstyled));
    ASSERT_TRUE(check());
    window->mainSplitter()->setSizes({560, 720});
    press(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down);
    settle();
    EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("code-style-findings.png"))));
}

} // namespace

namespace {

// The panel's count of findings in Polish, with the plural forms of both words.
TEST(StylePanelCount, PolishPluralsOfErrorsAndWarnings) {
    const struct {
        int errors, warnings;
        const char* text;
    } cases[] = {
        {0, 0, "brak uwag"},     {1, 0, "1 błąd"},
        {2, 0, "2 błędy"},       {5, 0, "5 błędów"},
        {12, 0, "12 błędów"},    {22, 0, "22 błędy"},
        {0, 3, "3 ostrzeżenia"}, {0, 5, "5 ostrzeżeń"},
        {0, 1, "1 ostrzeżenie"}, {1, 1, "1 błąd i 1 ostrzeżenie"},
    };
    for (const auto& c : cases) {
        std::vector<codestyle::StyleFinding> findings(std::size_t(c.errors + c.warnings));
        for (std::size_t i = std::size_t(c.errors); i < findings.size(); ++i)
            findings[i].error = false;
        EXPECT_EQ(codestyle::StylePanel::countText(findings), QString::fromUtf8(c.text))
            << c.errors << " " << c.warnings;
    }
}

} // namespace
