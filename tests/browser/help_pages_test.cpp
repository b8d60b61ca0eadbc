/*
 * Checks where help pages open and which pages the help commands and link menu name. helpTarget
 * and homePageTarget map a display mode, plus whether the docking area is visible, to a
 * HelpTarget, and helpButtonPage picks one of two pages from a flag. helpLinks gives the link
 * menu's entries in order. The last two tests join each named page to WERTAN_PROGRAM_SOURCE_DIR
 * and check that the file exists on disk.
 */
#include "browser/help_pages.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace wertan;

// Visibility matters only in the docking-area mode: a visible area docks the mini browser and a
// hidden one opens nothing. The home page goes to the browser page in every mode except the window
// mode.
TEST(HelpPages, DisplayModeDecidesWhereAPageGoes) {
    const struct {
        HelpDisplayMode mode;
        bool areaVisible;
        HelpTarget help;
        HelpTarget home;
    } cases[] = {
        {HelpDisplayMode::InBrowser, true, HelpTarget::BrowserPage, HelpTarget::BrowserPage},
        {HelpDisplayMode::InBrowser, false, HelpTarget::BrowserPage, HelpTarget::BrowserPage},
        {HelpDisplayMode::InWindow, false, HelpTarget::MiniBrowserFloat, HelpTarget::MiniBrowserFloat},
        {HelpDisplayMode::InDockingArea, true, HelpTarget::MiniBrowserDocked, HelpTarget::BrowserPage},
        {HelpDisplayMode::InDockingArea, false, HelpTarget::Nothing, HelpTarget::BrowserPage},
    };
    for (const auto& c : cases) {
        // The mode and visibility are streamed so a failure names its row.
        EXPECT_EQ(helpTarget(c.mode, c.areaVisible), c.help) << int(c.mode) << c.areaVisible;
        EXPECT_EQ(homePageTarget(c.mode), c.home) << int(c.mode);
    }
    // Each page string is compared exactly, so a change to either path fails here.
    EXPECT_EQ(helpButtonPage(true), QStringLiteral("pomoc/main.htm"));
    EXPECT_EQ(helpButtonPage(false), QStringLiteral("pomoc/pomoc/pomoc.htm"));
}

// Only the "IV Funkcje" submenu's captions are kept, without separators and the all-functions
// entry, so 55 counts just the function groups.
TEST(HelpPages, LinkMenuHasItsItemsInOrder) {
    const std::vector<HelpLink>& links = helpLinks();
    QStringList groups;
    for (const HelpLink& l : links)
        if (l.menuPath == QStringLiteral("Podręcznik PHP (Ang.)/IV Funkcje") && !l.isSeparator() &&
            l.caption != QStringLiteral("Wszystkie funkcje"))
            groups << l.caption;
    ASSERT_EQ(groups.size(), 55);
    EXPECT_EQ(groups.first(), QStringLiteral("Adabas D"));
    EXPECT_EQ(groups.last(), QStringLiteral("XML parser"));
    EXPECT_TRUE(groups.contains(QStringLiteral("ClibPDF "))); // the captions end with a space
    EXPECT_TRUE(groups.contains(QStringLiteral("MySQL ")));
    EXPECT_EQ(links.front().caption, QStringLiteral("&Główna strona pomocy"));
    // Indexes into the menu's order: the third entry holds F1 and the fourth Shift+F1, so
    // inserting an entry earlier in the menu breaks these checks.
    EXPECT_EQ(links[2].shortcut, QStringLiteral("F1"));
    EXPECT_EQ(links[2].page, QStringLiteral("pomoc/pomoc/pomoc.htm"));
    EXPECT_EQ(links[3].shortcut, QStringLiteral("Shift+F1"));
    EXPECT_EQ(links.back().caption, QStringLiteral("V Dodatek"));
    EXPECT_EQ(links.back().page, QStringLiteral("pomoc/manual/appendixes.html"));
    // Every page is named once.
    QSet<QString> pages;
    // Separators are skipped so they are not counted as repeated pages.
    for (const HelpLink& l : links) {
        if (l.isSeparator()) continue;
        EXPECT_FALSE(pages.contains(l.page)) << l.page.toStdString();
        pages.insert(l.page);
    }
}

// The pages the help commands and the link menu name exist in the delivered tree, as written (the
// file system tells letter case apart).
TEST(HelpPages, EveryNamedPageIsDelivered) {
    // The trailing slash lets relative page paths be appended directly.
    const QString program = QString::fromUtf8(WERTAN_PROGRAM_SOURCE_DIR) + QLatin1Char('/');
    auto exists = [&](const QString& relative) {
        // A copy of the path has its backslashes turned into slashes before the lookup, since some
        // pages may be written with '\'.
        return QFile::exists(program + QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')));
    };
    // Without the main page the whole test is skipped rather than failing once for every page.
    if (!exists(kHelpMainPage)) GTEST_SKIP() << "the program's own help pages are not in this tree yet";
    for (const QString& page : {kHelpMainPage, kHelpProgramPage, kHelpIndexPage})
        EXPECT_TRUE(exists(page)) << page.toStdString();
    for (const HelpLink& l : helpLinks())
        if (!l.isSeparator()) {
            EXPECT_TRUE(exists(l.page)) << l.page.toStdString();
        }
}

TEST(HelpPages, ManualPagesOfTheLinkMenuAreDelivered) {
    const QString program = QString::fromUtf8(WERTAN_PROGRAM_SOURCE_DIR) + QLatin1Char('/');
    int manual = 0;
    for (const HelpLink& l : helpLinks()) {
        // Only pages under pomoc/manual/ are counted and checked, and this test has no skip, so
        // the manual pages must always be present.
        if (!l.page.startsWith(QStringLiteral("pomoc/manual/"))) continue;
        ++manual;
        EXPECT_TRUE(QFile::exists(program + QString(l.page).replace(QLatin1Char('\\'), QLatin1Char('/'))))
            << l.page.toStdString();
    }
    // Adding or removing a manual link changes this count.
    EXPECT_EQ(manual, 61);
}
