// A document's text read and edited through the document alone, with no editor: its lines, its
// revision and the changes it reports.
#include "documents/document.h"
#include "documents/document_manager.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <random>

using namespace wertan;

namespace {

// Builds a document named a.php with a local origin at /a.php, backed by a PlainTextBuffer holding
// the given text. Each test gets its own document by value, so no state is shared between tests.
Document localDocument(std::string_view text) {
    return Document(QStringLiteral("a.php"), DocumentOrigin::local(QStringLiteral("/a.php")),
                    std::make_unique<PlainTextBuffer>(text));
}

// Reads every line by index from 0 to lineCount() - 1. A text that ends in a line end therefore
// yields an empty string as its last element.
std::vector<std::string> linesOf(const TextBuffer& text) {
    std::vector<std::string> lines;
    for (int i = 0; i < text.lineCount(); ++i)
        lines.push_back(text.line(i));
    return lines;
}

} // namespace

TEST(DocumentText, ReadsLinesWithEveryLineEnd) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // An empty text still has one empty line, and a trailing "\n" adds an empty line. "\r", "\r\n"
    // and "\n" each end exactly one line, so "\rb\r\n\nc" gives a, b, an empty line, then c.
    // Multi-byte UTF-8 letters stay whole inside their lines.
    const Case cases[] = {
        {"", {""}},
        {"<?php", {"<?php"}},
        {"a\nb\n", {"a", "b", ""}},
        {"a\r\nb\r\nc", {"a", "b", "c"}},
        {"a\rb\r\n\nc", {"a", "b", "", "c"}},
        {"zażółć\ngęślą", {"zażółć", "gęślą"}},
    };
    for (const Case& c : cases) {
        Document document = localDocument(c.text);
        EXPECT_EQ(linesOf(document.text()), c.lines) << c.text;
        // Splitting into lines must not alter the text: utf8() returns the given bytes exactly,
        // line ends included.
        EXPECT_EQ(document.text().utf8(), c.text);
    }
}

TEST(DocumentText, EditsAreReportedAndCountedByTheRevision) {
    Document document = localDocument("<?php\necho 1;\n");
    QSignalSpy changes(&document, &Document::contentsChanged);
    const quint64 before = document.revision();
    // Offset 11 is the "1" after "<?php\necho " (5 + 1 + 5 bytes). That one byte is replaced by
    // the quoted word.
    document.text().replace(11, 1, "'zażółć'");
    EXPECT_EQ(document.text().utf8(), "<?php\necho 'zażółć';\n");
    EXPECT_EQ(document.text().line(1), "echo 'zażółć';");
    EXPECT_GT(document.revision(), before);
    ASSERT_EQ(changes.count(), 1);
    // The three signal arguments are the start, the removed length and the inserted length, all in
    // bytes. The inserted length is the UTF-8 byte size of the word, which is larger than its
    // letter count.
    EXPECT_EQ(changes[0][0].toLongLong(), 11);
    EXPECT_EQ(changes[0][1].toLongLong(), 1);
    EXPECT_EQ(changes[0][2].toLongLong(), long(std::string_view("'zażółć'").size()));
    // Resetting the whole text counts as exactly one more reported change.
    document.text().reset("nowy");
    EXPECT_EQ(document.text().utf8(), "nowy");
    EXPECT_EQ(document.text().lineCount(), 1);
    EXPECT_EQ(changes.count(), 2);
}

TEST(DocumentText, OutOfRangeEditsAreClampedToTheText) {
    Document document = localDocument("abc");
    // Start 10 is past the 3-byte text, so the insertion lands at the end and removes nothing,
    // giving "abcd". Start -3 is taken as 0, and one byte, the "a", is replaced, giving "_bcd".
    document.text().replace(10, 5, "d");
    document.text().replace(-3, 1, "_");
    EXPECT_EQ(document.text().utf8(), "_bcd");
    EXPECT_EQ(document.text().line(7), "");
    EXPECT_EQ(document.text().lineAt(100), 0);
}

// Line starts are kept up to date edit by edit; a line end split or joined by an edit ("\r" and
// "\n" meeting) must come out as a reading of the whole text would have it.
TEST(DocumentText, LineStartsFollowRandomEditsAsAFreshReadingWould) {
    // The fixed seed makes the 2000 edits the same on every run, so the step number in a failure
    // message can be reproduced.
    std::mt19937 random(7);
    // Lone "\r" and "\n" pieces let an edit join a "\r" with a following "\n" into one line end,
    // or split a "\r\n" in two. The empty piece turns an edit into a pure deletion.
    const std::string pieces[] = {"\r", "\n", "\r\n", "x", "ą", "", "ab\ncd"};
    Document document = localDocument("a\r\nb\nc\r");
    for (int step = 0; step < 2000; ++step) {
        const long length = document.text().length();
        // The start ranges over 0..length inclusive, so edits at the very end are tried too. The
        // removed length of 0..2 can cut through a "\r\n" or reach past the end, where clamping
        // applies.
        const long start = long(random() % std::uint32_t(length + 1));
        const long removed = long(random() % 3);
        document.text().replace(start, removed, pieces[random() % std::size(pieces)]);
        // A buffer freshly built from the current bytes is the reference: the incrementally
        // updated line count and every line start must match it.
        const PlainTextBuffer fresh(document.text().utf8());
        ASSERT_EQ(document.text().lineCount(), fresh.lineCount()) << "step " << step;
        for (int line = 0; line < fresh.lineCount(); ++line)
            ASSERT_EQ(document.text().lineStart(line), fresh.lineStart(line)) << "step " << step;
    }
}

TEST(DocumentText, TheManagerGivesNewDocumentsTheBuffersItIsToldTo) {
    DocumentManager manager;
    int made = 0;
    // The factory is called for each document added after it is set. The counter shows one call
    // for one add, and the document's text is the buffer the factory returned.
    manager.setTextBufferFactory([&made] {
        ++made;
        return std::make_unique<PlainTextBuffer>("<?php");
    });
    Document* document =
        manager.add(QStringLiteral("a.php"), DocumentOrigin::local(QStringLiteral("/a.php")));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(document->text().utf8(), "<?php");
}
