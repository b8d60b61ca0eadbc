/*
 * Checks that shortHint and longHint split a hint at its first bar, and that the QString and
 * std::string_view overloads give the same parts.
 */
#include "text/hint_text.h"

#include <gtest/gtest.h>

using namespace wertan;

TEST(HintText, TheFirstBarDividesTheShortPartFromTheLongOne) {
    // A hint with no bar is both parts. Later bars stay in the long part, as in "<A|B>". A bar at
    // either end leaves that side empty.
    const struct {
        const char* hint;
        const char* shortPart;
        const char* longPart;
    } cases[] = {
        {"Zapisz|Zapisuje aktualnie edytowany plik.", "Zapisz", "Zapisuje aktualnie edytowany plik."},
        {"Przerywa przesyłanie pliku.", "Przerywa przesyłanie pliku.", "Przerywa przesyłanie pliku."},
        {"<A|B>|Wstawia <A|B> do aktualnego dokumentu", "<A", "B>|Wstawia <A|B> do aktualnego dokumentu"},
        {"|tylko długi", "", "tylko długi"},
        {"tylko krótki|", "tylko krótki", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const QString hint = QString::fromUtf8(c.hint);
        EXPECT_EQ(shortHint(hint), QString::fromUtf8(c.shortPart)) << c.hint;
        EXPECT_EQ(longHint(hint), QString::fromUtf8(c.longPart)) << c.hint;
        EXPECT_EQ(shortHint(std::string_view(c.hint)), c.shortPart) << c.hint;
        EXPECT_EQ(longHint(std::string_view(c.hint)), c.longPart) << c.hint;
    }
}
