// Reading PHP_CodeSniffer's JSON report, the Polish wording of a finding, the standard of a
// project and the text handed to the tools.
#include "codestyle/code_sniffer.h"
#include "codestyle/style_findings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace wertan::codestyle {
namespace {

TEST(JsonReport, ReadsEveryFilesFindingsInLineOrder) {
    const QByteArray json = R"({"totals":{"errors":2,"warnings":1,"fixable":1},"files":{
        "\/w\/b.php":{"errors":1,"warnings":1,"messages":[
            {"message":"Line exceeds 120 characters; contains 130 characters","source":"Generic.Files.LineLength.TooLong","severity":5,"fixable":false,"type":"WARNING","line":9,"column":131},
            {"message":"Expected 1 space after FUNCTION keyword; 2 found","source":"Squiz.Functions.MultiLineFunctionDeclaration.SpaceAfterFunction","severity":5,"fixable":true,"type":"ERROR","line":2,"column":1}]},
        "\/w\/a.php":{"errors":1,"warnings":0,"messages":[
            {"message":"Missing \"ł\" in \"zażółć\"","source":"X.Y.Z","severity":4,"fixable":false,"type":"ERROR","line":1,"column":7}]}}})";
    std::vector<StyleFinding> findings;
    QString error;
    ASSERT_TRUE(parseJsonReport(json, &findings, &error)) << error.toStdString();
    const std::vector<StyleFinding> expected = {
        {"/w/a.php", 1, 7, QStringLiteral("Missing \"ł\" in \"zażółć\""), "X.Y.Z", 4, true, false},
        {"/w/b.php", 2, 1, "Expected 1 space after FUNCTION keyword; 2 found",
         "Squiz.Functions.MultiLineFunctionDeclaration.SpaceAfterFunction", 5, true, true},
        {"/w/b.php", 9, 131, "Line exceeds 120 characters; contains 130 characters",
         "Generic.Files.LineLength.TooLong", 5, false, false},
    };
    EXPECT_EQ(findings, expected);
}

// Three inputs are refused: plain tool output that is not JSON, an object without "files", and
// JSON cut off mid-value. Each gets the same Polish lead.
TEST(JsonReport, RefusesWhatIsNoReport) {
    for (const QByteArray& text : {QByteArray("ERROR: the \"X\" coding standard is not installed."),
                                   QByteArray("{}"), QByteArray("{\"files\":")}) {
        std::vector<StyleFinding> findings;
        QString error;
        EXPECT_FALSE(parseJsonReport(text, &findings, &error)) << text.toStdString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("PHP_CodeSniffer nie podał wyników")))
            << error.toStdString();
    }
}

// The text is built as line, column and a label, then the tool's message in „…” quotes, then the
// source in brackets. Only the error flag picks the label.
TEST(StyleFinding, QuotesTheToolsMessageInAPolishFrame) {
    const StyleFinding error{"a.php",
                             3,
                             1,
                             "Line indented incorrectly; expected 4 spaces, found 0",
                             "Generic.WhiteSpace.ScopeIndent.IncorrectExact",
                             5,
                             true,
                             true};
    EXPECT_EQ(error.polishText(),
              QStringLiteral("Wiersz 3, kolumna 1: błąd stylu: „Line indented incorrectly; "
                             "expected 4 spaces, found 0” (Generic.WhiteSpace.ScopeIndent."
                             "IncorrectExact)"));
    StyleFinding warning = error;
    warning.error = false;
    EXPECT_TRUE(warning.polishText().contains(QStringLiteral(": uwaga do stylu: „")));
}

// With no directory, or none of the rule files, the standard is the name PSR12. Otherwise it is
// the path of the file found. phpcs.xml outranks phpcs.xml.dist, and .phpcs.xml outranks both, as
// each added file takes over.
TEST(ProjectStandard, IsTheProjectsRuleFileOrPsr12) {
    wertan::test::TempDir dir;
    EXPECT_EQ(standardForProject(QString()), QStringLiteral("PSR12"));
    EXPECT_EQ(standardForProject(dir.path()), QStringLiteral("PSR12"));
    const QString dist = dir.write(QStringLiteral("phpcs.xml.dist"), "<ruleset/>");
    EXPECT_EQ(standardForProject(dir.path()), dist);
    const QString own = dir.write(QStringLiteral("phpcs.xml"), "<ruleset/>");
    EXPECT_EQ(standardForProject(dir.path()), own);
    const QString hidden = dir.write(QStringLiteral(".phpcs.xml"), "<ruleset/>");
    EXPECT_EQ(standardForProject(dir.path()), hidden);
}

// One case: the document's stored bytes, their format, and the UTF-8 LF text the tools receive.
struct TextCase {
    const char* name;
    std::string document;
    TextFormat format;
    std::string toolText;
};

class ToolText : public ::testing::TestWithParam<TextCase> {};

// Both directions are checked: converting to the tool text and back must give the stored bytes
// exactly.
TEST_P(ToolText, IsUtf8WithLfAndComesBackAsTheDocumentWasStored) {
    const auto& c = GetParam();
    EXPECT_EQ(toolTextOf(c.document, c.format), c.toolText);
    std::string back;
    ASSERT_TRUE(documentBytesOf(c.toolText, c.format, &back));
    EXPECT_EQ(back, c.document);
}

// The cases cover a plain document, a byte-order mark dropped with CR LF turned to LF,
// Windows-1250 bytes turned to UTF-8, and lone CR line ends. In the Windows-1250 case, the final
// single byte becomes the two bytes shown and still comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolText,
    ::testing::Values(
        TextCase{"Utf8Lf", "<?php\n// żółw\n", {TextEncoding::Utf8, false, LineEnd::Lf}, "<?php\n// żółw\n"},
        TextCase{"Utf8MarkCrLf",
                 "\xEF\xBB\xBF<?php\r\n// żółw\r\n",
                 {TextEncoding::Utf8, true, LineEnd::CrLf},
                 "<?php\n// żółw\n"},
        TextCase{"Windows1250CrLf",
                 "<?php\r\n// \xBF\xF3\xB3w \x81\r\n",
                 {TextEncoding::Windows1250, false, LineEnd::CrLf},
                 "<?php\n// żółw \xC2\x81\n"},
        TextCase{"ClassicMacCr", "<?php\r$a;\r", {TextEncoding::Utf8, false, LineEnd::Cr}, "<?php\n$a;\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The snowman has no Windows-1250 byte, so the call returns false and leaves the output string
// untouched.
TEST(ToolText, ACharacterWithoutAWindows1250ByteIsRefused) {
    std::string bytes = "unchanged";
    EXPECT_FALSE(documentBytesOf("<?php\n// ☃\n", {TextEncoding::Windows1250, false, LineEnd::CrLf}, &bytes));
    EXPECT_EQ(bytes, "unchanged");
}

} // namespace
} // namespace wertan::codestyle
