// A text loaded into the editor with room for typing after its end: it reads back byte for byte,
// the first edits land where they are made, and undoing them gives back the exact bytes loaded
// with the changed mark cleared. Also the gutter's number texts, which move with their lines.
#include "editor/ui/code_editor.h"
#include "editor/ui/editor_text_buffer.h"
#include "editor_test_support.h"

#include <QClipboard>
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
