// The links of PHP's errors: the place a link names, and addresses that are no such link.
#include "browser/php_error_links.h"

#include <gtest/gtest.h>

using namespace wertan;

TEST(PhpErrorLinks, ALinkNamesItsPlaceAndNothingElseIsTakenForOne) {
    const SourcePlace place{QStringLiteral("/home/ala/public_html/zażółć gęślą/strona.php"), 12};
    const QUrl link = sourceLink(QStringLiteral("http://localhost:8000"), place);
    EXPECT_EQ(link.host(), QStringLiteral("localhost"));
    EXPECT_EQ(sourcePlaceOfLink(link), place);
    EXPECT_EQ(sourcePlaceOfLink(QUrl(link.toString(QUrl::FullyEncoded))), place);
    const char* others[] = {
        "http://localhost:8000/strona.php",
        "http://localhost:8000/.wertan-php/zrodlo?plik=strona.php&linia=3", // not an absolute path
        "http://localhost:8000/.wertan-php/zrodlo?plik=%2Fa.php&linia=0",   // no line 0
        "http://localhost:8000/.wertan-php/zrodlo?plik=%2Fa.php&linia=trzy",
        "file:///.wertan-php/zrodlo?plik=%2Fa.php&linia=3",
    };
    for (const char* other : others)
        EXPECT_FALSE(sourcePlaceOfLink(QUrl(QString::fromLatin1(other))).has_value()) << other;
    EXPECT_TRUE(phpErrorLinkScript().contains(QStringLiteral("/.wertan-php/zrodlo")));
}
