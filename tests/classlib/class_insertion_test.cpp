// Where an inserted class's object lines go: the PHP state at the end of the page, and the block
// the lines get when the page ends in HTML.
#include "classlib/class_insertion.h"

#include <gtest/gtest.h>

using namespace wertan;

TEST(ClassInsertion, EndOfTheTextInsideOrOutsidePhp) {
    struct Case {
        const char* text;
        bool inside;
    } cases[] = {
        {"", false},
        {"<HTML><BODY><CENTER>x</CENTER>", false},
        {"<?php echo 1;", true},
        {"<?php echo 1; ?>\n<CENTER>x</CENTER>\n", false},
        {"<?php\n$a = 1;\n?>\n<?PHP\n$b = 2;\n", true},
        {"<?= $a ?>", false},
        {"<?=$a", true},
        {"<? echo 1;", true},                     // short mark
        {"<?xml version=\"1.0\"?>\n<a/>", false}, // an XML declaration opens nothing
        {"<?php echo '?>'; ", true},              // a mark inside a string closes nothing
        {"<?php echo \"a\\\"?>\"; ", true},       // nor after an escaped quote
        {"<?php /* ?> */ $a = 1;", true},         // nor inside a block comment
        {"<?php // comment ?> <b>", false},       // a line comment ends at the mark
        {"<?php # comment ?> <b>", false},
        {"<?php #[Attr] ?> <b>", false},
        {"<?php $t = <<<TXT\n?>\nTXT;\n", true},         // nor inside a heredoc
        {"<?php $t = <<<'N'\n?>\n  N;\n?>\n<p>", false}, // nowdoc with an indented end
        {"<?php $t = <<<TXT\n?>\n", true},               // the text ends inside the heredoc
        {"<?php echo 'open", true},
        {"<?phpx ?>", false},
        {"<p>a ? b > c</p>", false},
        {"<?php $a = 1 << 2; ?><p>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(endsInsidePhp(c.text), c.inside);
    }
}

TEST(ClassInsertion, ObjectLinesGetTheirOwnBlockOutsidePhp) {
    const std::vector<std::string> lines{"$o = new k;", "$o->a='x';"};
    EXPECT_EQ(objectBlock(lines, true), lines);
    EXPECT_EQ(objectBlock(lines, false),
              (std::vector<std::string>{"<?php", "$o = new k;", "$o->a='x';", "?>"}));
    EXPECT_TRUE(objectBlock({}, false).empty());
}
