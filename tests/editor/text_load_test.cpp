// A text loaded into the editor with room for typing after its end: it reads back byte for byte,
// the first edits land where they are made, and undoing them gives back the exact bytes loaded
// with the changed mark cleared. Also the gutter's number texts, which move with their lines.
#include "documents/document.h"
#include "editor/ui/code_editor.h"
#include "editor/ui/editor_text_buffer.h"
#include "editor_test_support.h"
#include "text/win1250.h"

#include <QClipboard>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <string>

namespace wertan {
namespace {

using test::settle;

// Texts of the sizes that matter around the room left after a load (a 4 KB floor, a sixteenth of
// the text, at most 1 MB), with NULs, Polish letters and both line ends.
std::string sampleText(std::size_t bytes) {
    static const std::string piece = std::string("<?php $ą = \"zażółć\";\r\n") + std::string("\0x\n", 3);
    std::string text;
    while (text.size() < bytes)
        text += piece;
    text.resize(bytes);
    return text;
}

const std::size_t kSizes[] = {0, 1, 4095, 4096, 70000, 3u << 20};

TEST(TextLoad, EditorReadsBackTheLoadedBytesAndUndoesTheFirstEditsExactly) {
    test::EditorWindow page;
    // A longer text first: the control's buffer is larger than the shorter texts loaded after it.
    page.editor->setDocumentText(sampleText(5u << 20), TextEncoding::Utf8);
    for (const std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        const std::string text = sampleText(size);
        page.editor->setDocumentText(text, TextEncoding::Utf8);
        page.editor->setModified(false);
        settle();
        ASSERT_EQ(page.editor->documentUtf8(), text);
        // Keys at the end, then at the start: the text moves within the buffer for the second.
        const long end = long(text.size());
        page.editor->selectBytes(end, end);
        QTest::keyClicks(page.editor, QStringLiteral("ab"));
        page.editor->selectBytes(0, 0);
        QTest::keyClick(page.editor, Qt::Key_X);
        settle();
        const std::string_view now = page.editor->documentUtf8();
        ASSERT_EQ(now.size(), text.size() + 3);
        EXPECT_EQ(now.substr(0, 1), "x");
        EXPECT_EQ(now.substr(1, text.size()), text);
        EXPECT_EQ(now.substr(1 + text.size(), 2), "ab");
        EXPECT_TRUE(page.editor->isModified());
        while (page.editor->isUndoAvailable())
            page.editor->undo();
        settle();
        EXPECT_EQ(page.editor->documentUtf8(), text);
        EXPECT_FALSE(page.editor->isModified());
        page.editor->redo();
        EXPECT_TRUE(page.editor->isModified());
    }
}

TEST(TextLoad, AnInsertionLargerThanTheRoomLeftKeepsEveryByte) {
    test::EditorWindow page;
    const std::string text = sampleText(200000);
    page.editor->setDocumentText(text, TextEncoding::Utf8);
    page.editor->setModified(false);
    // Far more than the room after a 200 KB text, pasted in the middle.
    const std::string pasted = sampleText(1u << 20);
    page.editor->replaceBytes(100000, 100000, pasted);
    const std::string_view now = page.editor->documentUtf8();
    ASSERT_EQ(now.size(), text.size() + pasted.size());
    EXPECT_EQ(now.substr(0, 100000), std::string_view(text).substr(0, 100000));
    EXPECT_EQ(now.substr(100000, pasted.size()), pasted);
    EXPECT_EQ(now.substr(100000 + pasted.size()), std::string_view(text).substr(100000));
    page.editor->undo();
    EXPECT_EQ(page.editor->documentUtf8(), text);
    EXPECT_FALSE(page.editor->isModified());
}

TEST(TextLoad, TextBufferReadsBackTheLoadedBytesAndItsEditsReachItsViews) {
    EditorTextBuffer buffer;
    test::EditorWindow page;
    page.editor->showText(buffer);
    buffer.reset(sampleText(5u << 20));
    for (const std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        const std::string text = sampleText(size);
        buffer.reset(text);
        ASSERT_EQ(buffer.utf8(), text);
        EXPECT_EQ(page.editor->documentUtf8(), text);
        buffer.replace(long(text.size()), 0, "ab");
        buffer.replace(0, 0, "ź");
        EXPECT_EQ(buffer.utf8(), "ź" + text + "ab");
        EXPECT_EQ(page.editor->documentUtf8(), "ź" + text + "ab");
        page.editor->undo();
        page.editor->undo();
        EXPECT_EQ(buffer.utf8(), text);
    }
}

// A Windows-1250 text is converted into the control a piece at a time: every byte value, cuts
// between pieces included, comes out as the whole text's conversion.
TEST(TextLoad, AWindows1250TextLoadsAsItsWholeConversion) {
    test::EditorWindow page;
    for (const std::size_t size :
         {std::size_t(0), std::size_t(255), (std::size_t(1) << 20) + 7, std::size_t(3) << 20}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 256) % 256);
        page.editor->setDocumentText(bytes, TextEncoding::Windows1250);
        EXPECT_EQ(page.editor->documentUtf8(), win1250ToUtf8(bytes));
    }
}

// The buffer hears of an edit before the control makes it and reports it once made: typed keys
// and programmatic edits reach the document with their places, and the document's revision and
// text copy are those of the text after the edit even before the report's turn comes.
TEST(TextLoad, EditsOfAViewReachTheDocumentOnceMade) {
    auto owned = std::make_unique<EditorTextBuffer>();
    EditorTextBuffer& buffer = *owned;
    Document document(QStringLiteral("a.php"), DocumentOrigin::local(QStringLiteral("/a.php")),
                      std::move(owned));
    test::EditorWindow page;
    page.editor->showText(buffer);
    buffer.reset("<?php\necho 1;\n");
    settle();
    QSignalSpy changes(&document, &Document::contentsChanged);
    struct Step {
        const char* what;
        std::function<void()> edit;
        long position, removed, added;
        const char* text;
    };
    const Step steps[] = {
        {"a key at the end",
         [&] {
             page.editor->selectBytes(14, 14);
             QTest::sendKeyEvent(QTest::Click, page.editor, Qt::Key_unknown, QStringLiteral("ż"),
                                 Qt::NoModifier);
         },
         14, 0, 2, "<?php\necho 1;\nż"},
        {"a deletion by the view", [&] { page.editor->replaceBytes(6, 11, {}); }, 6, 5, 0, "<?php\n1;\nż"},
        {"an insertion by the buffer", [&] { buffer.replace(0, 0, "x"); }, 0, 0, 1, "x<?php\n1;\nż"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        changes.clear();
        const quint64 revision = document.revision();
        const auto before = document.textCopy();
        step.edit();
        // Asked at once, before the events of the moment are handled.
        EXPECT_GT(document.revision(), revision);
        EXPECT_EQ(*document.textCopy(), step.text);
        EXPECT_NE(document.textCopy(), before);
        settle();
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes[0][0].toLongLong(), step.position);
        EXPECT_EQ(changes[0][1].toLongLong(), step.removed);
        EXPECT_EQ(changes[0][2].toLongLong(), step.added);
        // Readers of one revision share one copy.
        EXPECT_EQ(document.textCopy(), document.textCopy());
    }
}

TEST(TextLoad, GutterNumberTextsFollowLinesThatComeAndGo) {
    const struct { bool zeros, zeroStart; } cases[] = {{true, false}, {false, true}, {true, true}};
    test::EditorWindow page;
    for (const auto& c : cases) {
        EditorOptions o = page.editor->options();
        o.gutter.showLineNumbers = true;
        o.gutter.leadingZeros = c.zeros;
        o.gutter.zeroStart = c.zeroStart;
        page.editor->setOptions(o);
        page.setText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11");
        // Lines added above and taken away again: every line on screen shows its own number.
        page.editor->replaceBytes(0, 0, "a\nb\nc\n");
        settle();
        page.editor->replaceBytes(0, 2, {});
        settle();
        for (int line = 0; line < 13; ++line) {
            SCOPED_TRACE(line);
            char buffer[16] = {};
            page.editor->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<unsigned long>(line),
                                       buffer);
            EXPECT_EQ(QString::fromLatin1(buffer), page.editor->gutterText(line));
        }
    }
}

} // namespace
} // namespace wertan
