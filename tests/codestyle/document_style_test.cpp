// One document's style check and correction: after saves when asked, and a correction not offered
// for a text typed into while it ran.
#include "codestyle/document_style.h"
#include "support/temp_dir.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace wertan::codestyle {
namespace {

// Sixty-second limit for each wait on a signal; the check and the correction finish later, through
// the event loop, not inside the call that starts them.
constexpr int kDeadlineMs = 60000;

// Fields are built in declaration order (text, sniffer, document, style), so style is built last
// and gets pointers to the document and sniffer plus a lambda that reads text. Putting style
// earlier could hand it objects not yet built.
struct OpenDocument {
    explicit OpenDocument(const QString& path, QByteArray initial)
        : text(std::move(initial)), document(QStringLiteral("a.php"), DocumentOrigin::local(path)),
          style(&document, &sniffer, [this] { return text; }) {
        document.setFormat({TextEncoding::Utf8, false, LineEnd::Lf});
    }
    // Stores the new text that the style's lambda returns, then tells the document it changed. The
    // tests use this to make findings stale and to make a running correction be refused.
    void type(const QByteArray& newText) {
        text = newText;
        document.noteTextChanged();
    }
    QByteArray text;
    CodeSniffer sniffer;
    Document document;
    DocumentStyle style;
};

TEST(DocumentStyle, ChecksAfterSaveOnlyWhenAsked) {
    wertan::test::TempDir dir;
    // The spacing in "echo 1 ;" and "if(1){}" gives the check something to find.
    OpenDocument open(dir.file(QStringLiteral("a.php")), "<?php\necho 1 ;\nif(1){}\n");
    QSignalSpy changed(&open.style, &DocumentStyle::findingsChanged);
    // Check-after-save is still off here, so this save starts nothing.
    open.document.markSaved();
    EXPECT_FALSE(open.style.isChecking());

    open.style.setCheckAfterSave(true);
    open.document.markSaved();
    EXPECT_TRUE(open.style.isChecking());
    ASSERT_TRUE(changed.wait(kDeadlineMs));
    EXPECT_TRUE(open.style.checkError().isEmpty()) << open.style.checkError().toStdString();
    EXPECT_FALSE(open.style.findings().empty());
    EXPECT_TRUE(open.style.findingsCurrent());
    // Changing the text after the check makes its findings stale.
    open.type("<?php\n\necho 1;\n");
    EXPECT_FALSE(open.style.findingsCurrent());
}

TEST(DocumentStyle, OffersTheCorrectionOnlyForTheTextItCorrected) {
    wertan::test::TempDir dir;
    OpenDocument open(dir.file(QStringLiteral("a.php")), "<?php\nif(1){echo 1;}\n");
    QSignalSpy ready(&open.style, &DocumentStyle::fixReady);
    QSignalSpy failed(&open.style, &DocumentStyle::fixFailed);
    open.style.fix();
    ASSERT_TRUE(ready.wait(kDeadlineMs));
    EXPECT_EQ(ready.at(0).at(0).toByteArray(), QByteArray("<?php\n\nif (1) {\n    echo 1;\n}\n"));
    EXPECT_TRUE(ready.at(0).at(1).toBool());

    // The second correction is started and the text is changed before it can finish. It must then
    // end in fixFailed, and ready keeps only the first run's signal.
    open.style.fix();
    open.type("<?php\nif(2){echo 2;}\n");
    ASSERT_TRUE(failed.wait(kDeadlineMs));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(QStringLiteral("zmienił się")));
}

} // namespace
} // namespace wertan::codestyle
