// The small rules under the debugger's views: the expression under the mouse, the line moves of an
// edit, the folder a run serves, where the breakpoints are kept.
#include "debugger/debug_launcher.h"
#include "debugger/debug_places.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace wertan;

// Positions count from zero: 0 to 3 on "$sum" all give "$sum". In "echo $this->name->first;"
// position 14 is inside "name", so the chain is cut there to "$this->name". A function name, a
// name starting with a digit, and a position past the end all give nothing.
TEST(DebugPlaces, HoverExpressionIsTheVariableWithItsPropertiesUpToTheMouse) {
    const struct {
        const char* line;
        long position;
        const char* expected;
    } cases[] = {
        {"$sum += twice($i);", 1, "$sum"},
        {"$sum += twice($i);", 0, "$sum"},
        {"$sum += twice($i);", 3, "$sum"},
        {"$sum += twice($i);", 15, "$i"},
        {"$sum += twice($i);", 9, ""}, // a function
        {"echo $this->name->first;", 14, "$this->name"},
        {"echo $this->name->first;", 20, "$this->name->first"},
        {"echo $this->name;", 7, "$this"},
        {"$żółw = 1;", 2, "$żółw"},
        {"  x = $ ;", 6, ""},
        {"$1abc", 1, ""},
        {"", 0, ""},
        {"$a", 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hoverExpressionAt(c.line, c.position), QString::fromUtf8(c.expected))
            << c.line << " @" << c.position;
}

TEST(DebugPlaces, LineShiftOfAnEdit) {
    const struct {
        const char* what;
        int before, after, line;
        bool atLineStart;
        std::optional<LineShift> expected;
    } cases[] = {
        {"typing on a line", 10, 10, 3, false, std::nullopt},
        {"Enter inside line 4", 10, 11, 3, false, LineShift{5, 1}},
        {"Enter at the start of line 4", 10, 11, 3, true, LineShift{4, 1}},
        {"three lines pasted inside line 1", 10, 13, 0, false, LineShift{2, 3}},
        {"line 5 joined to line 4", 10, 9, 3, false, LineShift{4, -1}},
        {"lines 4 and 5 deleted whole", 10, 8, 3, true, LineShift{4, -2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lineShiftOfEdit(c.before, c.after, c.line, c.atLineStart), c.expected) << c.what;
}

// A trailing slash on the root still matches. "/srv/wwwold" is not under "/srv/www" despite the
// shared prefix, so the file's own folder is served.
TEST(DebugPlaces, ServedFolderAndBreakpointFile) {
    EXPECT_EQ(debugServedFolder("/srv/www/a/b.php", "/srv/www/", "/srv/www/a"), QStringLiteral("/srv/www"));
    EXPECT_EQ(debugServedFolder("/home/u/proj/b.php", "/srv/www", "/home/u/proj"),
              QStringLiteral("/home/u/proj"));
    EXPECT_EQ(debugServedFolder("/home/u/x/b.php", "/srv/www", ""), QStringLiteral("/home/u/x"));
    EXPECT_EQ(debugServedFolder("/srv/wwwold/b.php", "/srv/www", ""), QStringLiteral("/srv/wwwold"));

    // The project folder and its name give "<folder>/<name>.phb"; without either, the breakpoints
    // go to the given fallback file.
    EXPECT_EQ(breakpointFileFor("/home/u/proj", "sklep", "/cfg/breakpoints.txt"),
              QStringLiteral("/home/u/proj/sklep.phb"));
    EXPECT_EQ(breakpointFileFor("", "", "/cfg/breakpoints.txt"), QStringLiteral("/cfg/breakpoints.txt"));

    // The path is taken relative to the root, with the space and "ż" kept as they are. The host is
    // always the loopback address, and the query carries only the trigger.
    const QUrl url = DebugLauncher::pageAddress("/srv/www/a b/ż.php", "/srv/www", 8123);
    EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(url.port(), 8123);
    EXPECT_EQ(url.path(), QStringLiteral("/a b/ż.php"));
    EXPECT_EQ(url.query(), QStringLiteral("XDEBUG_TRIGGER=wertan"));
}
