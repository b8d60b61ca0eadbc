/*
 * Checks the pure text rules of documents: line ends turned into CRLF, the document kind chosen
 * from an extension in any letter case, remote and untitled names, the cap on files taken from the
 * open dialog, and the path a selected text names. No file is touched; each case compares a
 * function's result with a fixed value.
 */
#include "text/document_text.h"

#include <gtest/gtest.h>

using namespace wertan;

// A lone CR, a lone LF and CRLF each end one line, so "x\r\r\ny" is three lines (x, empty, y) and
// becomes "x\r\n\r\ny\r\n". An embedded NUL byte passes through as a plain character.
TEST(CrLfLines, JoinsLinesWithCrLfAndEndsTheLastLine) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"a\r\nb\r\n", "a\r\nb\r\n"}, // already in form: unchanged
        {"a\nb", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\r\n\r\n", "a\r\n\r\n"},
        {"\n", "\r\n"},
        {"x\r\r\ny", "x\r\n\r\ny\r\n"},
        {std::string("n\0ul", 4), std::string("n\0ul\r\n", 6)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toCrLfLines(c.in), c.out);
}

TEST(DocumentKinds, FollowTheExtensionInAnyCase) {
    const struct {
        const char* ext;
        DocumentKind kind;
    } cases[] = {{".php3", DocumentKind::Php},  {".PHP3", DocumentKind::Php},  {".inc", DocumentKind::Php},
                 {".sql", DocumentKind::Sql},   {".SQL", DocumentKind::Sql},   {".htm", DocumentKind::Html},
                 {".HTML", DocumentKind::Html}, {".php", DocumentKind::Php},   {".PHP", DocumentKind::Php},
                 {".php4", DocumentKind::Php},  {".phtml", DocumentKind::Php}, {".phps", DocumentKind::Other},
                 {".txt", DocumentKind::Other}, {"", DocumentKind::Other}};
    for (const auto& c : cases)
        EXPECT_EQ(documentKindForExtension(QString::fromLatin1(c.ext)), c.kind) << c.ext;
    // Only the last path component counts: the dot in the folder "b.c" is ignored, and a name
    // without a dot gives an empty string.
    EXPECT_EQ(upperExtension(QStringLiteral("/a/b.c/a.php3")), QStringLiteral(".PHP3"));
    EXPECT_EQ(upperExtension(QStringLiteral("/a/b.c/README")), QString());
}

TEST(DocumentRules, RemoteAndUntitledNames) {
    EXPECT_TRUE(isRemotePath(QStringLiteral("[ftp]/www/a.php")));
    EXPECT_TRUE(isRemotePath(QStringLiteral("[FTP]/www/a.php")));
    // The bracketed prefix counts only at the very start and in any case; an unclosed "[ftp" is
    // not remote.
    EXPECT_FALSE(isRemotePath(QStringLiteral("/home/[ftp]/a.php")));
    EXPECT_FALSE(isRemotePath(QStringLiteral("[ftp")));
    EXPECT_EQ(untitledName(1), QStringLiteral("Bez nazwy1"));
}

TEST(DocumentRules, OpenDialogCountIsKeptInEightBits) {
    auto names = [](int n) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << QString::number(i);
        return l;
    };
    // 256 names still pass whole, but 257 leave only the first name.
    EXPECT_EQ(filesToOpen(names(0)).size(), 0);
    EXPECT_EQ(filesToOpen(names(3)).size(), 3);
    EXPECT_EQ(filesToOpen(names(255)).size(), 255);
    EXPECT_EQ(filesToOpen(names(256)).size(), 256);
    EXPECT_EQ(filesToOpen(names(257)), QStringList{QStringLiteral("0")});
}

TEST(DocumentRules, SelectionNamesAFileBesideTheActiveDocument) {
    EXPECT_EQ(pathNamedBySelection(QStringLiteral("/etc/hosts"), QStringLiteral("/w/a.php")),
              QStringLiteral("/etc/hosts"));
    // A relative selection is joined to the active document's folder with a doubled slash. An
    // untitled document has no folder, so the result starts at "/".
    EXPECT_EQ(pathNamedBySelection(QStringLiteral("inc/menu.inc"), QStringLiteral("/w/a.php")),
              QStringLiteral("/w//inc/menu.inc"));
    EXPECT_EQ(pathNamedBySelection(QStringLiteral("menu.inc"), QStringLiteral("Beznazwy1")),
              QStringLiteral("/menu.inc"));
}
