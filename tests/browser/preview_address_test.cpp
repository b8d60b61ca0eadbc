/*
 * Checks how preview addresses are built from files written into a TempDir. documentAddress joins
 * the test URL's scheme, host and port to the document's path relative to the server root, or
 * returns nothing and writes a reason into the error string. previewAddress applies a
 * PreviewChoice. previewTarget and livePreviewTarget pair an address with an explanatory note, and
 * notePage wraps a title and text into HTML.
 */
#include "browser/preview_address.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace wertan;
using wertan::test::TempDir;

TEST(PreviewAddress, DocumentUnderTheRootGetsItsAddress) {
    TempDir dir;
    const QString root = dir.file(QStringLiteral("public_html"));
    const QString page = dir.write(QStringLiteral("public_html/dział/kontakt.php"), "x");
    const struct {
        const char* testUrl;
        QString rootText;
        const char* expected;
    } cases[] = {
        {"http://localhost:8000/index.php3", root, "http://localhost:8000/dział/kontakt.php"},
        {"http://localhost:8000/index.php3", root + QStringLiteral("/"),
         "http://localhost:8000/dział/kontakt.php"},
        {"http://127.0.0.1/deep/index.php3", root, "http://127.0.0.1/dział/kontakt.php"},
        {"https://example.org:8443/", root, "https://example.org:8443/dział/kontakt.php"},
    };
    for (const auto& c : cases) {
        QString error;
        // The error text is printed on failure, to show why no address came back.
        const auto address = documentAddress(page, c.rootText, QString::fromUtf8(c.testUrl), &error);
        ASSERT_TRUE(address.has_value()) << c.testUrl << error.toStdString();
        EXPECT_EQ(*address, QString::fromUtf8(c.expected));
    }
    // A root reached through a link still holds the document.
    QFile::link(root, dir.file(QStringLiteral("www")));
    // "www" is a symbolic link to public_html, yet the document under public_html still matches,
    // so the root and document are compared after links are resolved. The error pointer may be
    // null.
    EXPECT_EQ(documentAddress(page, dir.file(QStringLiteral("www")), QStringLiteral("http://localhost:8000/"),
                              nullptr),
              QStringLiteral("http://localhost:8000/dział/kontakt.php"));
    // An address as the web view shows it: a space stays a space, a percent sign is escaped.
    const QString spaced = dir.write(QStringLiteral("public_html/moja strona 100%.php3"), "x");
    // For "moja strona 100%.php3" the space is kept and '%' becomes "%25".
    EXPECT_EQ(documentAddress(spaced, root, QStringLiteral("http://localhost:8000/"), nullptr),
              QStringLiteral("http://localhost:8000/moja strona 100%25.php3"));
}

// The rows cover a file outside the root, a sibling directory whose name only starts with the
// root's name (a plain prefix test would accept it), the root itself, an empty root and a relative
// test URL.
TEST(PreviewAddress, NoAddressWithAReason) {
    TempDir dir;
    const QString root = dir.file(QStringLiteral("public_html"));
    // The root must exist even though no file is written into it.
    QDir().mkpath(root);
    const QString outside = dir.write(QStringLiteral("inne/a.php"), "x");
    const QString sibling = dir.write(QStringLiteral("public_html2/a.php"), "x");
    const struct {
        QString document;
        QString root;
        const char* testUrl;
        const char* reason;
    } cases[] = {
        {outside, root, "http://localhost:8000/", "nie leży w głównym katalogu serwera"},
        {sibling, root, "http://localhost:8000/", "nie leży w głównym katalogu serwera"},
        {root, root, "http://localhost:8000/", "nie leży w głównym katalogu serwera"},
        {outside, QString(), "http://localhost:8000/", "Nie podano głównego katalogu"},
        {outside, root, "index.php3", "Adres testowy"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(documentAddress(c.document, c.root, QString::fromUtf8(c.testUrl), &error).has_value())
            << c.reason;
        // Only part of the reason is matched, so rewording the rest of the message keeps the test
        // passing.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
}

// TestAddress returns the test URL unchanged. ActiveDocument resolves the document's own address.
// Nothing gives no address and leaves the error empty, so making no choice is not an error.
TEST(PreviewAddress, ChoiceSelectsTheAddress) {
    TempDir dir;
    const QString page = dir.write(QStringLiteral("root/a.php"), "x");
    const QString test = QStringLiteral("http://localhost:8000/index.php3");
    const QString root = dir.file(QStringLiteral("root"));
    EXPECT_EQ(previewAddress(PreviewChoice::TestAddress, test, page, root, nullptr), test);
    EXPECT_EQ(previewAddress(PreviewChoice::ActiveDocument, test, page, root, nullptr),
              QStringLiteral("http://localhost:8000/a.php"));
    QString error;
    EXPECT_FALSE(previewAddress(PreviewChoice::Nothing, test, page, root, &error).has_value());
    EXPECT_TRUE(error.isEmpty());
}

// The preview's target: the document's own address under the root; otherwise the test address
// with a note saying why and how to fix it; no address only when the test address is unusable. The
// live preview's: the document's own address or a note.
TEST(PreviewAddress, TargetsOfThePreviewAndTheLivePreview) {
    // For ActiveDocument, a document outside the root or not saved falls back to the test address
    // with a note. A relative test URL gives no address at all. TestAddress never adds a note,
    // even for a document outside the root.
    TempDir dir;
    const QString root = dir.file(QStringLiteral("root"));
    const QString page = dir.write(QStringLiteral("root/sklep/index.php"), "x");
    const QString outside = dir.write(QStringLiteral("inne/a.php"), "x");
    const QString test = QStringLiteral("http://localhost:8000/index.php3");
    const struct {
        PreviewChoice choice;
        QString document;
        QString testUrl;
        QString address;
        const char* note; // a part of the note; nullptr: no note
    } cases[] = {
        {PreviewChoice::ActiveDocument, page, test, QStringLiteral("http://localhost:8000/sklep/index.php"),
         nullptr},
        {PreviewChoice::ActiveDocument, outside, test, test, "nie leży w głównym katalogu serwera"},
        {PreviewChoice::ActiveDocument, outside, test, test, "otwórz projekt"},
        {PreviewChoice::ActiveDocument, QString(), test, test, "nie jest zapisany na dysku"},
        {PreviewChoice::ActiveDocument, outside, QStringLiteral("index.php3"), QString(), "Adres testowy"},
        {PreviewChoice::TestAddress, page, test, test, nullptr},
        {PreviewChoice::TestAddress, outside, test, test, nullptr},
        {PreviewChoice::Nothing, page, test, QString(), nullptr},
    };
    for (const auto& c : cases) {
        // Two rows share the outside document, so the note part is added to tell them apart.
        SCOPED_TRACE(c.document.toStdString() + " " + (c.note ? c.note : ""));
        const PreviewTarget target = previewTarget(c.choice, c.testUrl, c.document, root);
        EXPECT_EQ(target.address, c.address);
        if (c.note)
            EXPECT_TRUE(target.note.contains(QString::fromUtf8(c.note))) << target.note.toStdString();
        else
            EXPECT_TRUE(target.note.isEmpty()) << target.note.toStdString();
    }

    // Beside the editor a document without an address of its own gets a note, never the test
    // address.
    const struct {
        QString path;
        // A remote document gets a note and no address even though it has a path.
        bool remote;
        const char* address;
        const char* note;
    } liveCases[] = {
        {page, false, "http://localhost:8000/sklep/index.php", ""},
        {QString(), false, "", "nie jest jeszcze zapisany"},
        {QStringLiteral("/www/a.php"), true, "", "z serwera FTP"},
        {outside, false, "", "nie leży w głównym katalogu serwera"},
    };
    for (const auto& c : liveCases) {
        // Unlike previewTarget, this never falls back to the test address.
        const PreviewTarget target = livePreviewTarget(test, c.path, c.remote, root);
        EXPECT_EQ(target.address, QString::fromUtf8(c.address)) << c.path.toStdString();
        // Every string contains the empty string, so for the first row only the next check asserts
        // that there is no note.
        EXPECT_TRUE(target.note.contains(QString::fromUtf8(c.note))) << target.note.toStdString();
        // Exactly one of address and note is set.
        EXPECT_EQ(target.address.isEmpty(), !target.note.isEmpty());
    }
    // The title is placed in <title> as given, while the body is escaped: "<b>a & b</b>" becomes
    // "&lt;b&gt;a &amp; b&lt;/b&gt;".
    const QString html = notePage(QStringLiteral("Tytuł"), QStringLiteral("<b>a & b</b>"));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Tytuł</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;a &amp; b&lt;/b&gt;")));
}
