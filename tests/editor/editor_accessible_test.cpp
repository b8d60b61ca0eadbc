// The page editor as assistive technology sees it while accessibility is on: edits announced with
// only their own text and offset, and the text answered in pieces (a line, a range, a character) in
// UTF-16 offsets, for Polish letters, a character outside the basic plane and CRLF lines.
#include "editor/ui/code_editor.h"
#include "editor/ui/editor_accessible.h"
#include "editor_test_support.h"

#include <QAccessible>
#include <gtest/gtest.h>
#include <vector>

namespace wertan {
namespace {

using test::settle;

// One accessibility event reduced to its type, an offset and a text. For a selection change the
// text holds the selection end as a decimal number, so one struct fits every kind. For a caret
// move the text stays empty. For any other kind the offset is -1.
struct Heard {
    QAccessible::Event type;
    int position;
    QString text;
};
// Every event the sink has received, in order of arrival. SetUp empties it after loading the text,
// and the edit cases empty it again just before the action they measure, so only that action's
// events are compared.
std::vector<Heard> heard;

// The sink installed in SetUp. Each static_cast relies on the event's type matching its event
// class; every type not listed below is still recorded, so tests can see that something else
// arrived.
void hear(QAccessibleEvent* event) {
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        heard.push_back({e->type(), e->changePosition(), e->textInserted()});
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        heard.push_back({e->type(), e->changePosition(), e->textRemoved()});
        break;
    }
    case QAccessible::TextCaretMoved:
        heard.push_back(
            {event->type(), static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition(), {}});
        break;
    case QAccessible::TextSelectionChanged: {
        auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        // The start goes into the offset field and the end into the text, e.g. start 18 and text
        // "21" for the selected "gęś".
        heard.push_back({e->type(), e->selectionStart(), QString::number(e->selectionEnd())});
        break;
    }
    default:
        heard.push_back({event->type(), -1, {}});
    }
}

// Accessibility on for the test, every event the editor sends heard.
class EditorAccessibleTest : public ::testing::Test {
protected:
    // Accessibility is switched on and the sink installed before the text is loaded, and settle()
    // runs before heard is cleared. This keeps events caused by loading the text out of what every
    // test examines.
    void SetUp() override {
        QAccessible::setActive(true);
        EditorAccessibilityReporter::setEventSink(&hear);
        page.editor->setAccessibleName(QStringLiteral("Edytor: index.php"));
        page.editor->setLineEnd(LineEnd::CrLf);
        page.editor->setDocumentText(kText.toStdString(), TextEncoding::Utf8);
        settle();
        heard.clear();
    }
    // The sink is removed so that later tests, which have accessibility off, no longer push into
    // the shared heard.
    void TearDown() override {
        EditorAccessibilityReporter::setEventSink(nullptr);
        QAccessible::setActive(false);
    }
    // Returns null when the editor has no accessible interface or that interface offers no text;
    // callers assert on the result before using it.
    QAccessibleTextInterface* text() {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(page.editor);
        return iface ? iface->textInterface() : nullptr;
    }

    // Polish letters (two bytes in UTF-8, one UTF-16 unit), a character outside the basic plane (four
    // bytes, two units), CRLF line ends, an empty line and a last line without a break.
    inline static const QString kText =
        QString::fromUtf8("<?php // Zażółć\r\n$gęś = 'jaźń 😀 ok';\r\n\r\nŁódź");
    test::EditorWindow page;
};

TEST_F(EditorAccessibleTest, KeepsItsNameAndOffersItsText) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(page.editor);
    ASSERT_NE(iface, nullptr);
    // The editor's own description, not the control's (which counts the text from its start).
    EXPECT_NE(dynamic_cast<EditorAccessible*>(iface), nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Edytor: index.php"));
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().multiLine);
    EXPECT_TRUE(iface->state().editable);
    ASSERT_NE(iface->textInterface(), nullptr);
    EXPECT_NE(iface->editableTextInterface(), nullptr);
    // characterCount counts UTF-16 units, as QString::size does, so the smiley counts twice.
    EXPECT_EQ(iface->textInterface()->characterCount(), kText.size());
}

TEST_F(EditorAccessibleTest, EditsAreAnnouncedWithOnlyTheirTextAndOffset) {
    QAccessibleTextInterface* iface = text();
    ASSERT_NE(iface, nullptr);
    // UTF-16 offset just after the smiley, where " ok" begins: 17 for the first line with its
    // CRLF, plus 13 up to the smiley, plus 2 for its two units, which gives 32.
    const int afterSmiley = int(kText.indexOf(QStringLiteral(" ok")));
    struct Case {
        const char* name;
        std::function<void(CodeEditor*)> edit;
        std::vector<Heard> expected;
    };
    // The same place in UTF-8 bytes, because selectBytes takes byte offsets. The Polish letters
    // before it take two bytes each and the smiley takes four, so this byte offset is larger than
    // afterSmiley.
    const long smileyEnd = long(kText.left(afterSmiley).toUtf8().size());
    const std::vector<Case> cases = {
        {"typed after the smiley",
         [&](CodeEditor* e) {
             e->selectBytes(smileyEnd, smileyEnd);
             settle();
             // Clearing after settle() drops the caret event caused by selectBytes, so only the
             // typed text is compared.
             heard.clear();
             // Key_unknown with a text makes the editor insert only that text. One letter is
             // expected, announced at the UTF-16 offset of the caret.
             QTest::sendKeyEvent(QTest::Press, e, Qt::Key_unknown, QString::fromUtf8("ę"), Qt::NoModifier);
             QTest::sendKeyEvent(QTest::Release, e, Qt::Key_unknown, QString::fromUtf8("ę"), Qt::NoModifier);
         },
         {{QAccessible::TextInserted, afterSmiley, QString::fromUtf8("ę")}}},
        {"removed before the caret",
         [&](CodeEditor* e) {
             e->selectBytes(smileyEnd, smileyEnd);
             settle();
             heard.clear();
             // Deletes the four UTF-8 bytes of the smiley. It is announced as a removal at
             // afterSmiley - 2, because the smiley is two UTF-16 units long.
             e->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(smileyEnd - 4),
                              4L);
         },
         {{QAccessible::TextRemoved, afterSmiley - 2, QString::fromUtf8("😀")}}},
        {"a selection replaced",
         [&](CodeEditor* e) {
             // "Łódź" takes 7 bytes (Ł 2, ó 2, d 1, ź 2), so the selection covers exactly the last
             // line, which has no line break after it.
             const long lodz = long(kText.toUtf8().indexOf("Łódź"));
             e->selectBytes(lodz, lodz + 7);
             settle();
             heard.clear();
             // The replacement is expected as two events at the same UTF-16 offset: the removal of
             // the old word, then the insertion of the new text including its CRLF.
             e->replaceSelectedText(QString::fromUtf8("Gdańsk\r\n"));
         },
         {{QAccessible::TextRemoved, int(kText.indexOf(QString::fromUtf8("Łódź"))),
           QString::fromUtf8("Łódź")},
          {QAccessible::TextInserted, int(kText.indexOf(QString::fromUtf8("Łódź"))),
           QString::fromUtf8("Gdańsk\r\n")}}},
    };
    // Each case reloads kText, so that the offsets computed from it above stay valid whatever the
    // previous case did.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.editor->setDocumentText(kText.toStdString(), TextEncoding::Utf8);
        settle();
        c.edit(page.editor);
        settle();
        std::vector<Heard> edits;
        // Only insertions and removals are compared; caret and selection events sent by the same
        // action are ignored.
        for (const Heard& h : heard)
            if (h.type == QAccessible::TextInserted || h.type == QAccessible::TextRemoved) edits.push_back(h);
        ASSERT_EQ(edits.size(), c.expected.size());
        for (std::size_t i = 0; i < edits.size(); ++i) {
            EXPECT_EQ(edits[i].type, c.expected[i].type) << i;
            EXPECT_EQ(edits[i].position, c.expected[i].position) << i;
            EXPECT_EQ(edits[i].text, c.expected[i].text) << i;
        }
        // What the interface answers afterwards agrees with the editor's text.
        EXPECT_EQ(iface->characterCount(), page.editor->text().size());
    }
}

TEST_F(EditorAccessibleTest, CaretMovesAndSelectionsAreAnnouncedInUtf16Offsets) {
    const QByteArray utf8 = kText.toUtf8();
    // "gęś" starts at byte 22 but at UTF-16 offset 18. The four two-byte letters of "Zażółć"
    // before it account for the difference.
    const long gesBytes = long(utf8.indexOf("gęś"));
    page.editor->selectBytes(gesBytes, gesBytes);
    settle();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().type, QAccessible::TextCaretMoved);
    EXPECT_EQ(heard.back().position, kText.indexOf(QStringLiteral("gęś")));
    heard.clear();
    // "gęś" takes 5 bytes (g 1, ę 2, ś 2) but 3 UTF-16 units, so the selection is announced as
    // running from 18 to "21".
    page.editor->selectBytes(gesBytes, gesBytes + long(QByteArray("gęś").size()));
    settle();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().type, QAccessible::TextSelectionChanged);
    EXPECT_EQ(heard.back().position, kText.indexOf(QStringLiteral("gęś")));
    EXPECT_EQ(heard.back().text, QString::number(kText.indexOf(QStringLiteral("gęś")) + 3));
    int start = 0, end = 0;
    text()->selection(0, &start, &end);
    EXPECT_EQ(kText.mid(start, end - start), QStringLiteral("gęś"));
    // After selectBytes(start, end) the caret sits at the end of the selection.
    EXPECT_EQ(text()->cursorPosition(), end);
}

TEST_F(EditorAccessibleTest, AnswersTheTextAroundAnyOffset) {
    QAccessibleTextInterface* iface = text();
    ASSERT_NE(iface, nullptr);
    // The lines of the text with their breaks, as offsets.
    std::vector<std::pair<int, int>> lines;
    // Each line includes its CRLF, and the last line runs to the end of the text. For kText the
    // lines are [0,17), [17,39), [39,41) for the empty line, and [41,45).
    for (int from = 0; from <= kText.size();) {
        const int br = int(kText.indexOf(QStringLiteral("\r\n"), from));
        const int end = br < 0 ? int(kText.size()) : br + 2;
        lines.push_back({from, end});
        if (br < 0) break;
        from = end;
    }
    ASSERT_EQ(lines.size(), 4u);
    for (int offset = 0; offset <= kText.size(); ++offset) {
        SCOPED_TRACE(offset);
        // The caret between the halves of a surrogate pair or of CRLF is not a place in the text.
        if (offset > 0 && offset < kText.size() &&
            (kText[offset].isLowSurrogate() || (kText[offset] == '\n' && kText[offset - 1] == '\r')))
            continue;
        std::size_t i = 0;
        // An offset equal to a line's end belongs to the next line; the bound i + 1 < size puts
        // offset 45, the end of the text, on the last line.
        while (i + 1 < lines.size() && offset >= lines[i].second)
            ++i;
        int start = -1, end = -1;
        const QString line = iface->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        EXPECT_EQ(start, lines[i].first);
        EXPECT_EQ(end, lines[i].second);
        EXPECT_EQ(line, kText.mid(start, end - start));
        // The caret must be able to stand at every offset that is a place in the text and report
        // exactly that offset back.
        iface->setCursorPosition(offset);
        EXPECT_EQ(iface->cursorPosition(), offset);
        if (i > 0) {
            EXPECT_EQ(iface->textBeforeOffset(offset, QAccessible::LineBoundary, &start, &end),
                      kText.mid(lines[i - 1].first, lines[i - 1].second - lines[i - 1].first));
        }
        if (i + 1 < lines.size()) {
            EXPECT_EQ(iface->textAfterOffset(offset, QAccessible::LineBoundary, &start, &end),
                      kText.mid(lines[i + 1].first, lines[i + 1].second - lines[i + 1].first));
        }
    }
    // The ranges are "<?php", "Zażółć", a range from inside "Zażółć" across the first CRLF up to
    // "$gęś = '", the whole text, and "Łódź".
    const struct {
        int start, end;
    } ranges[] = {
        {0, 5}, {9, 15}, {13, 25}, {0, int(kText.size())}, {int(kText.size()) - 4, int(kText.size())}};
    for (const auto& r : ranges)
        EXPECT_EQ(iface->text(r.start, r.end), kText.mid(r.start, r.end - r.start))
            << r.start << "-" << r.end;
    // A character outside the basic plane is one character of two units; a word is a word.
    const int smiley = int(kText.indexOf(QString::fromUtf8("😀")));
    int start = -1, end = -1;
    EXPECT_EQ(iface->textAtOffset(smiley, QAccessible::CharBoundary, &start, &end), QString::fromUtf8("😀"));
    // The smiley starts at offset 30 and its character is two units long.
    EXPECT_EQ(end - start, 2);
    const int jazn = int(kText.indexOf(QString::fromUtf8("jaźń")));
    // jazn + 2 points at "ź" inside the word; the whole word comes back, and start is where the
    // word begins.
    EXPECT_EQ(iface->textAtOffset(jazn + 2, QAccessible::WordBoundary, &start, &end),
              QString::fromUtf8("jaźń"));
    EXPECT_EQ(start, jazn);
    EXPECT_EQ(iface->characterCount(), kText.size());
    // An offset past the end gives an empty string and leaves start at -1.
    EXPECT_EQ(iface->textAtOffset(int(kText.size()) + 1, QAccessible::LineBoundary, &start, &end), QString());
    EXPECT_EQ(start, -1);
}

TEST_F(EditorAccessibleTest, EditsThroughTheInterfaceChangeTheText) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(page.editor);
    ASSERT_NE(iface, nullptr);
    QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    const int lodz = int(kText.indexOf(QString::fromUtf8("Łódź")));
    // Offsets are UTF-16 units, so 4 covers all of "Łódź". The replacement comes first so that
    // lodz is still valid. After the insertion the text starts "ą<?php", and deleting [1,3)
    // removes "<?".
    editable->replaceText(lodz, lodz + 4, QString::fromUtf8("Kraków"));
    editable->insertText(0, QString::fromUtf8("ą"));
    editable->deleteText(1, 3);
    // The expected text replays the same three edits in the same order on a copy of kText.
    QString expected = kText;
    expected.replace(lodz, 4, QString::fromUtf8("Kraków"));
    expected.insert(0, QString::fromUtf8("ą"));
    expected.remove(1, 2);
    EXPECT_EQ(page.editor->text(), expected);
    // A read-only editor keeps its text.
    page.editor->setReadOnly(true);
    editable->insertText(0, QStringLiteral("x"));
    EXPECT_EQ(page.editor->text(), expected);
    EXPECT_TRUE(iface->state().readOnly);
}

} // namespace
} // namespace wertan
