// Breakpoints: set, toggled, moved with edited lines, kept in their list file.
#include "debugger/breakpoints.h"
#include "support/temp_dir.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace wertan;
using namespace wertan::test;

namespace {

// Collects the line of each breakpoint in one file, in the order breakpointsIn returns them; the
// tests expect ascending lines.
QList<int> linesOf(const BreakpointModel& m, const QString& path) {
    QList<int> lines;
    for (const Breakpoint& b : m.breakpointsIn(path))
        lines << b.line;
    return lines;
}

// Breakpoints are kept in two files so that edits in a.php can be shown to leave b.php's alone.
const QString kA = QStringLiteral("/w/a.php");
const QString kB = QStringLiteral("/w/b.php");

} // namespace

TEST(Breakpoints, SetToggleAndConditions) {
    BreakpointModel m;
    QSignalSpy changed(&m, &BreakpointModel::changed);
    EXPECT_TRUE(m.toggle(kA, 5));
    m.set(kA, 2, QStringLiteral("  $i > 3 "));
    m.set(QStringLiteral("/w/x/../a.php"), 2, QStringLiteral("$i > 3")); // the same place, unchanged
    EXPECT_EQ(linesOf(m, kA), (QList<int>{2, 5}));
    ASSERT_NE(m.find(kA, 2), nullptr);
    EXPECT_EQ(m.find(kA, 2)->condition, QStringLiteral("$i > 3"));
    EXPECT_FALSE(m.toggle(kA, 5));
    m.set(kA, 0); // no line 0
    EXPECT_EQ(linesOf(m, kA), (QList<int>{2}));
    EXPECT_EQ(changed.count(), 3);
}

// Lines inserted above move breakpoints down; lines removed move them up, and those on removed
// lines go to the first line left, merging with one there.
TEST(Breakpoints, MoveWithEditedLines) {
    const struct {
        const char* name;
        int first;
        int count;
        QList<int> expected;
    } cases[] = {
        {"two inserted above all", 1, 2, {4, 7, 12, 22}},
        {"inserted below all", 21, 3, {2, 5, 10, 20}},
        {"inserted at a breakpoint's line", 5, 1, {2, 6, 11, 21}},
        {"one removed between", 6, -1, {2, 5, 9, 19}},
        {"removed across two", 4, -7, {2, 4, 13}},
        {"removed at a breakpoint, merging", 2, -3, {2, 7, 17}},
        {"nothing", 3, 0, {2, 5, 10, 20}},
    };
    for (const auto& c : cases) {
        BreakpointModel m;
        for (int line : {2, 5, 10, 20})
            m.set(kA, line);
        m.set(kB, 5);
        m.linesChanged(kA, c.first, c.count);
        EXPECT_EQ(linesOf(m, kA), c.expected) << c.name;
        EXPECT_EQ(linesOf(m, kB), QList<int>{5}) << c.name;
    }
    // The one already on the joined line keeps its condition.
    BreakpointModel m;
    m.set(kA, 3, QStringLiteral("$a"));
    m.set(kA, 4, QStringLiteral("$b"));
    m.linesChanged(kA, 3, -2);
    ASSERT_EQ(m.breakpoints().size(), 1);
    EXPECT_EQ(m.breakpoints()[0].condition, QStringLiteral("$a"));
}

// Paths under base are saved relative to it and others in full. Each line reads break=line, a tab,
// the path, and optionally a tab and the condition. A tab in a file name and quotes in a condition
// must survive the round trip.
TEST(Breakpoints, ListFileRoundTripsAndReadsTolerantly) {
    TempDir dir;
    const QString base = dir.path() + QStringLiteral("/projekt");
    BreakpointModel m;
    m.set(base + QStringLiteral("/index.php"), 12);
    m.set(base + QStringLiteral("/lib/zółw\tx.inc"), 3, QStringLiteral("$a['x'] == \"\\t\""));
    m.set(QStringLiteral("/elsewhere/b.php"), 7);
    m.setStopOnExceptions(true);
    QString error;
    const QString file = dir.file(QStringLiteral("breakpoints.txt"));
    ASSERT_TRUE(m.save(file, base, &error)) << error.toStdString();
    const QByteArray text = readAll(file);
    EXPECT_TRUE(text.contains("break=12\tindex.php\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("break=7\t/elsewhere/b.php\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("exceptions=1\n"));

    BreakpointModel back;
    QString note;
    ASSERT_TRUE(back.load(file, base, &error, &note)) << error.toStdString();
    EXPECT_TRUE(note.isEmpty());
    EXPECT_EQ(back.breakpoints(), m.breakpoints());
    EXPECT_TRUE(back.stopOnExceptions());

    // Comments, blank lines, CR LF, unknown keys and broken lines.
    const BreakpointList read =
        readBreakpointList("# uwaga\r\n\r\nexceptions=0\r\nbreak=4\ta.php\r\nbreak=x\tb.php\n"
                           "break=0\tc.php\nbreak=9\nkolor=zielony\nbreak=4\ta.php\t$z\n",
                           QStringLiteral("/p"));
    // Four lines are skipped: break=x, break=0, break=9 without a path, and the unknown key.
    // Comments and blank lines are not counted. The repeated break at a.php:4 is not skipped
    // either; the later one's condition $z stays.
    ASSERT_EQ(read.breakpoints.size(), 1);
    EXPECT_EQ(read.breakpoints[0], (Breakpoint{QStringLiteral("/p/a.php"), 4, QStringLiteral("$z")}));
    EXPECT_FALSE(read.stopOnExceptions);
    EXPECT_EQ(read.skippedLines, 4);

    // A missing file is an empty list; an unreadable one is a Polish error.
    ASSERT_TRUE(back.load(dir.file(QStringLiteral("brak.txt")), base, &error));
    EXPECT_TRUE(back.breakpoints().isEmpty());
    // Saving into a directory that does not exist fails with a Polish message.
    EXPECT_FALSE(m.save(dir.file(QStringLiteral("brak/x.txt")), base, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie można zapisać punktów przerwania")))
        << error.toStdString();
}
