// The real PHP_CodeSniffer run in the background on documents' texts: findings on the right
// lines, corrected text that passes PSR-12 in the document's encoding and line ends, the project's
// own rules, and the notes when a tool is missing, fails or hangs.
#include "codestyle/code_sniffer.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <set>

namespace wertan::codestyle {
namespace {

constexpr int kDeadlineMs = 60000;

// Faults of PSR-12 on lines 1 (no blank line after the opening tag), 2 (two spaces after
// "function", spaces inside the parentheses, the brace) and 3 (indentation, "if(").
const QByteArray kFaulty = "<?php\nfunction  zapisz( $a ){\nif($a){return 'zażółć';}\n}\n";

CheckResult checkNow(CodeSniffer& sniffer, const QString& path, const QByteArray& bytes,
                     const TextFormat& format, const QString& standard = kDefaultStandard) {
    QSignalSpy done(&sniffer, &CodeSniffer::checkFinished);
    const int id = sniffer.check(path, bytes, format, standard);
    EXPECT_TRUE(done.wait(kDeadlineMs));
    if (done.isEmpty()) return {};
    EXPECT_EQ(done.at(0).at(0).toInt(), id);
    return done.at(0).at(1).value<CheckResult>();
}

FixResult fixNow(CodeSniffer& sniffer, const QString& path, const QByteArray& bytes,
                 const TextFormat& format) {
    QSignalSpy done(&sniffer, &CodeSniffer::fixFinished);
    const int id = sniffer.fix(path, bytes, format);
    EXPECT_TRUE(done.wait(kDeadlineMs));
    if (done.isEmpty()) return {};
    EXPECT_EQ(done.at(0).at(0).toInt(), id);
    return done.at(0).at(1).value<FixResult>();
}

std::set<std::pair<int, QString>> linesAndRules(const CheckResult& result) {
    std::set<std::pair<int, QString>> found;
    for (const auto& finding : result.findings)
        found.insert({finding.line, finding.source});
    return found;
}

// phpcs itself on a file's bytes as they are stored, with the encoding named; the line-end rule
// is left out for a CR LF file, whose line ends the program keeps on purpose.
QByteArray phpcsOnFile(const QString& file, const TextFormat& format) {
    QStringList arguments = {"-dxdebug.mode=off",
                             CodeStyleTools::find().phpcs,
                             "--standard=PSR12",
                             "--no-cache",
                             "-q",
                             format.encoding == TextEncoding::Windows1250 ? "--encoding=windows-1250"
                                                                          : "--encoding=utf-8"};
    if (format.lineEnd != LineEnd::Lf) arguments << "--exclude=Generic.Files.LineEndings";
    QProcess phpcs;
    phpcs.start(QStringLiteral("php"), arguments << file);
    EXPECT_TRUE(phpcs.waitForFinished(kDeadlineMs));
    EXPECT_EQ(phpcs.exitCode(), 0);
    return phpcs.readAllStandardOutput();
}

TEST(CodeSniffer, FindsPsr12FaultsOnTheirLines) {
    wertan::test::TempDir dir;
    CodeSniffer sniffer;
    const CheckResult result = checkNow(sniffer, dir.file(QStringLiteral("zapisz.php")), kFaulty,
                                        {TextEncoding::Utf8, false, LineEnd::Lf});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const auto found = linesAndRules(result);
    for (const auto& expected : std::set<std::pair<int, QString>>{
             {1, "PSR12.Files.FileHeader.SpacingAfterBlock"},
             {2, "Squiz.Functions.MultiLineFunctionDeclaration.SpaceAfterFunction"},
             {2, "Squiz.Functions.FunctionDeclarationArgumentSpacing.SpacingAfterOpen"},
             {2, "Squiz.Functions.MultiLineFunctionDeclaration.BraceOnSameLine"},
             {3, "Generic.WhiteSpace.ScopeIndent.IncorrectExact"},
             {3, "Squiz.ControlStructures.ControlSignature.SpaceAfterKeyword"}})
        EXPECT_TRUE(found.count(expected)) << expected.first << " " << expected.second.toStdString();
    for (const auto& finding : result.findings) {
        EXPECT_GE(finding.line, 1);
        EXPECT_LE(finding.line, 3);
        EXPECT_EQ(finding.filePath, dir.file(QStringLiteral("zapisz.php")));
    }
    // A clean text has none; an untitled document is checked too.
    const CheckResult clean =
        checkNow(sniffer, QString(), "<?php\n\necho 'x';\n", {TextEncoding::Utf8, false, LineEnd::Lf});
    ASSERT_TRUE(clean.ok) << clean.error.toStdString();
    EXPECT_TRUE(clean.findings.empty());
}

// A byte order mark is the document's encoding, but PSR-12 asks for none: the check tells.
TEST(CodeSniffer, ReportsAByteOrderMark) {
    CodeSniffer sniffer;
    const CheckResult result = checkNow(sniffer, QString(), "\xEF\xBB\xBF<?php\n\necho 1;\n",
                                        {TextEncoding::Utf8, true, LineEnd::Lf});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(linesAndRules(result).count({1, "Generic.Files.ByteOrderMark.Found"}));
}

// The same faults in a Windows-1250 CR LF document: the same lines, no finding about the line ends
// or the encoding the document keeps.
TEST(CodeSniffer, ChecksAWindows1250CrLfDocumentAsItsText) {
    CodeSniffer sniffer;
    const CheckResult utf8 = checkNow(sniffer, QString(), kFaulty, {TextEncoding::Utf8, false, LineEnd::Lf});
    QByteArray windows = kFaulty;
    windows.replace("\n", "\r\n").replace("zażółć", "za\xBF\xF3\xB3\xE6");
    const CheckResult win =
        checkNow(sniffer, QString(), windows, {TextEncoding::Windows1250, false, LineEnd::CrLf});
    ASSERT_TRUE(win.ok) << win.error.toStdString();
    EXPECT_EQ(linesAndRules(win), linesAndRules(utf8));
}

struct FixCase {
    const char* name;
    TextFormat format;
};

class CodeSnifferFix : public ::testing::TestWithParam<FixCase> {};

// "Popraw styl": the corrected text keeps the document's encoding and line ends, and PHP_CodeSniffer
// finds nothing more in it, stored as the document would store it.
TEST_P(CodeSnifferFix, CorrectedTextPassesPsr12InTheDocumentsEncodingAndLineEnds) {
    const TextFormat format = GetParam().format;
    std::string document;
    ASSERT_TRUE(documentBytesOf(kFaulty.toStdString(), format, &document));
    wertan::test::TempDir dir;
    CodeSniffer sniffer;
    const FixResult fixed =
        fixNow(sniffer, dir.file(QStringLiteral("zapisz.php")), QByteArray::fromStdString(document), format);
    ASSERT_TRUE(fixed.ok) << fixed.error.toStdString();
    EXPECT_TRUE(fixed.changed);
    const std::string bytes = fixed.bytes.toStdString();
    EXPECT_EQ(detectTextFormat(bytes, LineEnd::Lf, format.encoding), format);
    const std::string lineEnd(lineEndBytes(format.lineEnd));
    EXPECT_EQ(withLineEnds(bytes, format.lineEnd), bytes) << "mixed line ends";
    const std::string expectedText =
        "<?php\n\nfunction zapisz($a)\n{\n    if ($a) {\n        return 'zażółć';\n    }\n}\n";
    std::string expected;
    ASSERT_TRUE(documentBytesOf(expectedText, format, &expected));
    EXPECT_EQ(bytes, expected);
    // The mark a UTF-8 document keeps is its encoding's, outside the text that is checked.
    const QString file = dir.write(QStringLiteral("poprawiony.php"),
                                   QByteArray::fromStdString(std::string(withoutUtf8Mark(bytes))));
    EXPECT_EQ(phpcsOnFile(file, format), QByteArray());
    // Correcting again changes nothing.
    const FixResult again = fixNow(sniffer, file, fixed.bytes, format);
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(again.bytes, fixed.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodeSnifferFix,
    ::testing::Values(FixCase{"Utf8Lf", {TextEncoding::Utf8, false, LineEnd::Lf}},
                      FixCase{"Windows1250CrLf", {TextEncoding::Windows1250, false, LineEnd::CrLf}},
                      FixCase{"Utf8MarkCrLf", {TextEncoding::Utf8, true, LineEnd::CrLf}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodeSniffer, UsesTheProjectsRulesAndChecksItsFiles) {
    wertan::test::TempDir dir;
    dir.write(QStringLiteral("projekt/phpcs.xml"),
              "<?xml version=\"1.0\"?>\n<ruleset name=\"projekt\">\n <rule ref=\"PSR12\">\n"
              "  <exclude name=\"PSR12.Files.FileHeader\"/>\n </rule>\n</ruleset>\n");
    const QString a = dir.write(QStringLiteral("projekt/a.php"), kFaulty);
    const QString b = dir.write(QStringLiteral("projekt/lib/b.php3"), "<?php\necho 1;\n");
    dir.write(QStringLiteral("projekt/notatki.txt"), "if(x){}\n");
    const QString standard = standardForProject(dir.file(QStringLiteral("projekt")));
    CodeSniffer sniffer;
    const CheckResult own = checkNow(sniffer, a, kFaulty, {TextEncoding::Utf8, false, LineEnd::Lf}, standard);
    ASSERT_TRUE(own.ok) << own.error.toStdString();
    EXPECT_FALSE(own.findings.empty());
    EXPECT_FALSE(linesAndRules(own).count({1, "PSR12.Files.FileHeader.SpacingAfterBlock"}));

    QSignalSpy done(&sniffer, &CodeSniffer::checkFinished);
    sniffer.checkFiles({dir.file(QStringLiteral("projekt"))});
    ASSERT_TRUE(done.wait(kDeadlineMs));
    const auto project = done.at(0).at(1).value<CheckResult>();
    ASSERT_TRUE(project.ok) << project.error.toStdString();
    std::set<QString> files;
    for (const auto& finding : project.findings)
        files.insert(finding.filePath);
    EXPECT_EQ(files, (std::set<QString>{a, b}));
}

TEST(CodeSniffer, ReportsTheToolsOwnErrorInPolish) {
    CodeSniffer sniffer;
    const CheckResult result = checkNow(sniffer, QString(), kFaulty, {}, QStringLiteral("NieMaTakiego"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("PHP_CodeSniffer (phpcs) zgłosił błąd:\n")))
        << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(QStringLiteral("\"NieMaTakiego\" coding standard is not installed")))
        << result.error.toStdString();
}

// A PATH without PHP_CodeSniffer (or without PHP): one note with the line that installs it, for
// both commands.
TEST(CodeSniffer, MissingToolsGetTheInstallNote) {
    wertan::test::TempDir dir;
    QDir().mkpath(dir.file(QStringLiteral("pusty")));
    QDir().mkpath(dir.file(QStringLiteral("tylko-php")));
    QDir().mkpath(dir.file(QStringLiteral("bez-php")));
    QFile::link(CodeStyleTools::find().php, dir.file(QStringLiteral("tylko-php/php")));
    QFile::link(CodeStyleTools::find().phpcs, dir.file(QStringLiteral("bez-php/phpcs")));
    QFile::link(CodeStyleTools::find().phpcbf, dir.file(QStringLiteral("bez-php/phpcbf")));
    const struct {
        const char* folder;
        const char* install;
    } cases[] = {{"pusty", "sudo apt install php-codesniffer"},
                 {"tylko-php", "sudo apt install php-codesniffer"},
                 {"bez-php", "sudo apt install php-cli"}};
    for (const auto& c : cases) {
        CodeSniffer sniffer;
        sniffer.setTools(CodeStyleTools::find({dir.file(QString::fromLatin1(c.folder))}));
        const CheckResult check = checkNow(sniffer, QString(), kFaulty, {});
        EXPECT_FALSE(check.ok);
        EXPECT_TRUE(check.error.endsWith(QString::fromLatin1(c.install))) << check.error.toStdString();
        const FixResult fix = fixNow(sniffer, QString(), kFaulty, {});
        EXPECT_FALSE(fix.ok);
        EXPECT_EQ(fix.error, check.error);
    }
    EXPECT_TRUE(
        CodeSniffer::missingToolNote().contains(QStringLiteral("PHP_CodeSniffer nie jest zainstalowany")));
}

// A tool that never ends is stopped after the time allowed, with a message.
TEST(CodeSniffer, AHangingToolIsStopped) {
    wertan::test::TempDir dir;
    const QString php = dir.write(QStringLiteral("php"), "#!/bin/sh\nexec sleep 600\n");
    QFile::setPermissions(php, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    CodeSniffer sniffer;
    sniffer.setTools({php, CodeStyleTools::find().phpcs, CodeStyleTools::find().phpcbf});
    sniffer.setTimeout(300);
    const CheckResult result = checkNow(sniffer, QString(), kFaulty, {});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("nie skończył pracy"))) << result.error.toStdString();
    EXPECT_FALSE(sniffer.isRunning());
}

} // namespace
} // namespace wertan::codestyle

namespace wertan::codestyle {
namespace {

// Documents whose extension PHP_CodeSniffer does not read as PHP by itself (the program's .php3
// pages, a page the user asks about) are checked and corrected as PHP; a path the project's rules
// leave out is neither reported nor changed: phpcbf's note about it never becomes the text.
TEST(CodeSniffer, ChecksEveryDocumentAsPhpAndLeavesExcludedPathsAsTheyAre) {
    wertan::test::TempDir dir;
    const TextFormat format{TextEncoding::Utf8, false, LineEnd::Lf};
    CodeSniffer sniffer;
    for (const char* name : {"strona.php3", "szablon.phtml", "widok.html", "Strona.PHP4"}) {
        const QString path = dir.file(QString::fromLatin1(name));
        const CheckResult checked = checkNow(sniffer, path, kFaulty, format);
        ASSERT_TRUE(checked.ok) << name << ": " << checked.error.toStdString();
        EXPECT_TRUE(
            linesAndRules(checked).count({2, "Squiz.Functions.MultiLineFunctionDeclaration.BraceOnSameLine"}))
            << name;
        const FixResult fixed = fixNow(sniffer, path, kFaulty, format);
        ASSERT_TRUE(fixed.ok) << name << ": " << fixed.error.toStdString();
        EXPECT_TRUE(fixed.changed) << name;
        EXPECT_TRUE(fixed.bytes.startsWith("<?php\n\nfunction zapisz($a)\n{\n"))
            << name << ": " << fixed.bytes.toStdString();
    }

    dir.write(QStringLiteral("projekt/phpcs.xml"),
              "<?xml version=\"1.0\"?>\n<ruleset name=\"projekt\">\n <rule ref=\"PSR12\"/>\n"
              " <exclude-pattern>*/obce/*</exclude-pattern>\n</ruleset>\n");
    const QString standard = standardForProject(dir.file(QStringLiteral("projekt")));
    const QString excluded = dir.file(QStringLiteral("projekt/obce/biblioteka.php"));
    const CheckResult checked = checkNow(sniffer, excluded, kFaulty, format, standard);
    ASSERT_TRUE(checked.ok) << checked.error.toStdString();
    EXPECT_TRUE(checked.findings.empty());
    QSignalSpy done(&sniffer, &CodeSniffer::fixFinished);
    sniffer.fix(excluded, kFaulty, format, standard);
    ASSERT_TRUE(done.wait(kDeadlineMs));
    const auto fixed = done.at(0).at(1).value<FixResult>();
    ASSERT_TRUE(fixed.ok) << fixed.error.toStdString();
    EXPECT_FALSE(fixed.changed);
    EXPECT_EQ(fixed.bytes, kFaulty);
}

} // namespace
} // namespace wertan::codestyle
