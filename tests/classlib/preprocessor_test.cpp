// The zkPHP preprocessor: the Koszyk worked example, class lists, the order of checks on a line,
// the property name that carries across blocks and files, limits, bad numbers, incomplete blocks,
// and the object and include lines.
#include "classlib/class_catalogue.h"
#include "classlib/template_preprocessor.h"
#include "text/file_bytes.h"
#include "text/win1250.h"

#include <climits>
#include <gtest/gtest.h>

using namespace wertan;

namespace {
// Converts a UTF-8 literal to Windows-1250 bytes, because the preprocessor's output and the
// fixture files are compared as Windows-1250 bytes, so Polish letters such as "ilość" must be
// encoded the same way on both sides.
std::string w(const char* utf8) {
    return utf8ToWin1250(utf8);
}

// Reads the fixture's raw bytes and splits them into lines. A failed read only records a failed
// expectation; whatever bytes were read, possibly none, are still split, so the calling test goes
// on and fails on its own checks.
std::vector<std::string> fixtureLines(const char* name) {
    std::string bytes;
    QString error;
    EXPECT_TRUE(readFileBytes(QStringLiteral(WERTAN_CLASSLIB_FIXTURES "/") + name, &bytes, &error));
    return splitTextLines(bytes);
}

// Builds an in-memory template file, one Windows-1250 line per literal, so these inline files are
// encoded like the fixtures.
std::vector<std::string> lines(std::initializer_list<const char*> texts) {
    std::vector<std::string> result;
    for (const char* t : texts)
        result.push_back(w(t));
    return result;
}

// The object lines a form writes with every input at its initial value.
std::vector<std::string> defaultObjectLines(const TemplateForm& form) {
    // Values are collected in the form's row order, so the property lines come out in that order
    // after the "new" line.
    std::vector<RowValue> values;
    for (const TemplateRow& row : form.rows) {
        std::string value;
        // Picks each row's initial value by kind. An integer takes the spin box value, which
        // spinSetup clamps into its range. A text row is quoted and escaped by textValue. Any
        // other kind takes the first entry of listItems, or an empty value when there is none.
        switch (row.item.kind) {
        case ProcessItem::Integer:
            value = integerValue(spinSetup(row.item).value);
            break;
        case ProcessItem::Text:
            value = textValue(row.item.text);
            break;
        default:
            value = listItems(row.item).empty() ? std::string() : listItems(row.item).front();
        }
        values.push_back({row.propertyName, value});
    }
    // objectNameFor("") yields "$new", as the Koszyk expectation shows with "$new = new koszyk;".
    return objectLines(objectNameFor(""), form.selectedClass, values);
}
} // namespace

TEST(TemplatePreprocessor, KoszykWorkedExample) {
    std::string property;
    // The third argument is in and out: it carries the last "#zkName" seen, and buildTemplateForm
    // updates it so the name can flow into a later call.
    const TemplateForm form = buildTemplateForm(fixtureLines("koszyk.php"), "", property);
    ASSERT_TRUE(form.classMode);
    EXPECT_TRUE(form.error.empty());
    EXPECT_EQ(form.classes, std::vector<std::string>{"koszyk"});
    EXPECT_EQ(form.selectedClass, "koszyk");
    ASSERT_EQ(form.rows.size(), 2u);
    EXPECT_EQ(form.rows[0].label, w("ilość"));
    EXPECT_EQ(form.rows[0].propertyName, "ilosc");
    EXPECT_EQ(form.rows[0].item.kind, ProcessItem::Integer);
    EXPECT_EQ(form.rows[0].item.minValue, 1);
    EXPECT_EQ(form.rows[0].item.maxValue, 10);
    EXPECT_EQ(form.rows[0].item.value, 2);
    EXPECT_EQ(form.rows[1].label, "kolor");
    EXPECT_EQ(form.rows[1].propertyName, "kolor");
    EXPECT_EQ(form.rows[1].item.kind, ProcessItem::List);
    // The "#zkItems" line has no value: an empty item, not shown.
    EXPECT_EQ(listItems(form.rows[1].item), (std::vector<std::string>{"czerwony", "zielony"}));
    // The property left behind is the name of the last block read, here "kolor".
    EXPECT_EQ(property, "kolor");

    // Traced: "ilosc" takes the spin value 2, and "kolor" takes "czerwony", the first entry
    // listItems returns, because the empty item is skipped.
    EXPECT_EQ(defaultObjectLines(form),
              (std::vector<std::string>{"$new = new koszyk;", "$new->ilosc=2;", "$new->kolor=czerwony;"}));
    EXPECT_EQ(includeLine("include", "inc", "koszyk.php"), "<?php include('inc/koszyk.php'); ?>");
    // For a class name, the object name is "$" followed by the name and then "new", so "koszyk"
    // gives "$koszyknew".
    EXPECT_EQ(objectNameFor(form.selectedClass), "$koszyknew");

    // Choosing koszyk again builds the same rows for the wanted name.
    const TemplateForm again = buildTemplateForm(fixtureLines("koszyk.php"), "koszyk", property);
    // Passing the class's own name as the wanted class must give the same rows as taking the first
    // class by default.
    EXPECT_EQ(again.rows, form.rows);
    EXPECT_EQ(again.selectedClass, "koszyk");
}

TEST(TemplatePreprocessor, PlainAndEmptyClassModes) {
    // Starts as "keep" so the test can show that a file which yields no rows leaves the carried
    // property untouched.
    std::string property = "keep";
    // A file with no zk tags at all is plain: class mode is off and there are no rows or classes.
    const TemplateForm plain = buildTemplateForm(lines({"<?php", "function f() {}"}), "", property);
    EXPECT_FALSE(plain.classMode);
    EXPECT_TRUE(plain.rows.empty());
    EXPECT_TRUE(plain.classes.empty());

    // The first line is never searched for a class start.
    const TemplateForm firstLine = buildTemplateForm(
        lines({"// #zkClassBegin #zkClassName(a) #zkPHP", "// #zkPHPBegin", "// #zkName(x)", "// #zkPHPEnd"}),
        "", property);
    // Class mode is on, but the class start sits only on line one, so no class is found, nothing
    // is selected, no rows are built, and the property is not touched.
    EXPECT_TRUE(firstLine.classMode);
    EXPECT_TRUE(firstLine.classes.empty());
    EXPECT_TRUE(firstLine.selectedClass.empty());
    EXPECT_TRUE(firstLine.rows.empty());
    EXPECT_EQ(property, "keep");
}

TEST(TemplatePreprocessor, SeveralClassesAndTheWantedOne) {
    const auto file =
        lines({"<?php // #zkPHP", "// #zkClassBegin", "// #zkClassName(Pierwsza)", "// #zkPHPBegin",
               "// #zkText(A) #zkName(a) #zkString", "// #zkPHPEnd", "// #zkClassEnd", "// #zkClassBegin",
               "// #zkClassName(DRUGA)", "// #zkPHPBegin", "// #zkText(B)", "// #zkPHPEnd", "// #zkPHPBegin",
               "// #zkName(c)", "// #zkItems(jeden)", "// #zkPHPEnd", "// #zkClassEnd"});
    std::string property;
    const TemplateForm first = buildTemplateForm(file, "", property);
    // Class names are lowercased ("Pierwsza" becomes "pierwsza", "DRUGA" becomes "druga") and
    // listed in file order. An empty wanted name selects the first class.
    EXPECT_EQ(first.classes, (std::vector<std::string>{"pierwsza", "druga"}));
    EXPECT_EQ(first.selectedClass, "pierwsza");
    ASSERT_EQ(first.rows.size(), 1u); // blocks after "#zkClassEnd" belong to the next class
    EXPECT_EQ(first.rows[0].item.kind, ProcessItem::Text);

    // Asking for "druga" builds only that class's rows, so the blocks of "pierwsza" give no rows
    // here.
    const TemplateForm second = buildTemplateForm(file, "druga", property);
    EXPECT_EQ(second.selectedClass, "druga");
    ASSERT_EQ(second.rows.size(), 2u);
    // No "#zkName" in the first block: the name of the earlier block stays.
    EXPECT_EQ(second.rows[0].propertyName, "a");
    // The label comes from "#zkText(B)" lowercased. The block has no kind tag, so it defaults to
    // an integer row.
    EXPECT_EQ(second.rows[0].label, "b");
    EXPECT_EQ(second.rows[0].item.kind, ProcessItem::Integer);
    // "#zkItems(jeden)" both makes a list and adds its value.
    EXPECT_EQ(second.rows[1].propertyName, "c");
    EXPECT_EQ(listItems(second.rows[1].item), std::vector<std::string>{"jeden"});

    // The property name carries into the next file.
    const TemplateForm next = buildTemplateForm(
        lines({"<?php", "// #zkClassBegin #zkClassName(k) #zkPHPBegin #zkPHPEnd"}), "", property);
    ASSERT_EQ(next.rows.size(), 1u);
    EXPECT_EQ(next.rows[0].propertyName, "c");
}

TEST(TemplatePreprocessor, KindTagsAndTheirValues) {
    struct Case {
        const char* name;
        std::vector<std::string> block;
        ProcessItem expected;
    };
    // Starts from a default ProcessItem and applies the lambda, so each case lists only the fields
    // that differ from the defaults.
    auto item = [](auto fill) {
        ProcessItem i;
        fill(i);
        return i;
    };
    const std::vector<Case> cases = {
        {"no kind tag is an integer", lines({"#zkIntValue(5)"}), item([](ProcessItem& i) { i.value = 5; })},
        {"limits", lines({"#zkInt", "#zkIntMinMax(-3, 40)"}), item([](ProcessItem& i) {
             i.minValue = -3;
             i.maxValue = 40;
         })},
        // "#zkIntValue" also matches "#zkInt": the block turns integer again.
        {"integer tag after a text tag", lines({"#zkString", "#zkIntValue(5)"}),
         item([](ProcessItem& i) { i.value = 5; })},
        {"item tags in a text block are ignored", lines({"#zkString", "#zkItem(a)"}),
         item([](ProcessItem& i) { i.kind = ProcessItem::Text; })},
        {"text", lines({"#zkString", "#zkStringText(Ala (ma) kota)", "#zkStringLeng(5)"}),
         item([](ProcessItem& i) {
             i.kind = ProcessItem::Text;
             // The value is lowercased and ends at the first ")", so "Ala (ma) kota" becomes "ala
             // (ma".
             i.text = "ala (ma";
             i.maxLength = 5;
         })},
        {"length clamped", lines({"#zkStringLeng(300)"}), item([](ProcessItem& i) {
             i.kind = ProcessItem::Text;
             // A length above 255 is capped at 255. The length tag alone already makes the block a
             // text row.
             i.maxLength = 255;
         })},
        {"text without closing parenthesis", lines({"#zkStringText(abc"}),
         item([](ProcessItem& i) { i.kind = ProcessItem::Text; })},
        {"first item is also an item", lines({"#zkItems", "#zkItem(A)", "#zkItemFirst(2)"}),
         item([](ProcessItem& i) {
             // Traced: "#zkItems" with no value adds an empty item, "#zkItem(A)" adds "a", and
             // "#zkItemFirst(2)" both sets firstItem to 2 and appends "2".
             i.kind = ProcessItem::List;
             i.firstItem = 2;
             i.items = {"", "a", "2"};
         })},
        {"tags in any case", lines({"#ZKSTRING", "#zkstringtext(X)"}), item([](ProcessItem& i) {
             i.kind = ProcessItem::Text;
             // Tag names match in any case, and the value is lowercased like every other value.
             i.text = "x";
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wraps each case in a one-class, one-block file so exactly one row is expected.
        std::vector<std::string> file = lines({"<?php", "#zkClassBegin #zkClassName(k)", "#zkPHPBegin"});
        file.insert(file.end(), c.block.begin(), c.block.end());
        file.push_back("#zkPHPEnd");
        // A fresh property for each case, so no name carries over from one case to the next.
        std::string property;
        const TemplateForm form = buildTemplateForm(file, "", property);
        ASSERT_EQ(form.rows.size(), 1u);
        EXPECT_EQ(form.rows[0].item, c.expected);
    }
}

TEST(TemplatePreprocessor, ItemsBeyondTheLimitAreIgnored) {
    std::vector<std::string> file =
        lines({"<?php", "#zkClassBegin #zkClassName(k)", "#zkPHPBegin #zkItems(x)"});
    // The list starts with "x" from "#zkItems(x)", followed by "#zkItem(0)" onward. A last entry
    // of "254" when the size equals kMaxProcessItems means the list holds 256 entries, and every
    // later item is dropped.
    for (int i = 0; i < 300; ++i)
        file.push_back("#zkItem(" + std::to_string(i) + ")");
    file.push_back("#zkPHPEnd");
    std::string property;
    const TemplateForm form = buildTemplateForm(file, "", property);
    ASSERT_EQ(form.rows.size(), 1u);
    ASSERT_EQ(form.rows[0].item.items.size(), kMaxProcessItems);
    EXPECT_EQ(form.rows[0].item.items.back(), "254");
}

TEST(TemplatePreprocessor, BlockWithoutEndLineCreatesNoRowAndEndsParsing) {
    // Block "b" is still open when "#zkClassEnd" comes, and block "c" never ends. Neither becomes
    // a row, and this is not reported as an error.
    const auto file = lines({"<?php", "#zkClassBegin #zkClassName(k)", "#zkPHPBegin #zkName(a)", "#zkPHPEnd",
                             "#zkPHPBegin #zkName(b)", "#zkClassEnd", "#zkPHPBegin #zkName(c)"});
    std::string property;
    const TemplateForm form = buildTemplateForm(file, "", property);
    // Only the finished block "a" remains.
    ASSERT_EQ(form.rows.size(), 1u);
    EXPECT_EQ(form.rows[0].propertyName, "a");
    EXPECT_TRUE(form.error.empty());
}

TEST(TemplatePreprocessor, NumberThatIsNotAnIntegerKeepsEarlierRows) {
    // Each line puts a non-number where a number is expected: the maximum, the value, the length,
    // and the first item.
    const char* bad[] = {"#zkIntMinMax(1,x)", "#zkIntValue(dwa)", "#zkStringLeng(5a) #zkString",
                         "#zkItems #zkItemFirst(pierwszy)"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        const auto file = lines({"<?php", "#zkClassBegin #zkClassName(k)", "#zkPHPBegin #zkName(a)",
                                 "#zkPHPEnd", "#zkPHPBegin", line, "#zkPHPEnd"});
        std::string property;
        const TemplateForm form = buildTemplateForm(file, "", property);
        // The block with the bad number adds no row, but the row built before it stays, and the
        // error text carries the Polish message.
        EXPECT_EQ(form.rows.size(), 1u);
        EXPECT_FALSE(form.error.empty());
        EXPECT_NE(form.error.find(w("nie jest poprawną liczbą")), std::string::npos);
    }
}

TEST(TemplatePreprocessor, SpinSetupAndValues) {
    struct Case {
        std::int32_t min, max, value;
        SpinSetup expected;
    } cases[] = {
        {1, 10, 2, {1, 10, 2}}, {0, 0, 0, {INT_MIN, INT_MAX, 0}}, {0, 0, -7, {INT_MIN, INT_MAX, -7}},
        {0, 10, 0, {0, 10, 0}}, {5, 0, 0, {5, INT_MAX, 5}},       {1, 10, 50, {1, 10, 10}},
        {10, 1, 0, {1, 10, 1}},
    };
    for (const Case& c : cases) {
        ProcessItem item;
        item.minValue = c.min;
        item.maxValue = c.max;
        item.value = c.value;
        const SpinSetup s = spinSetup(item);
        EXPECT_EQ(s.minimum, c.expected.minimum);
        EXPECT_EQ(s.maximum, c.expected.maximum);
        EXPECT_EQ(s.value, c.expected.value);
    }
    // Text becomes a single-quoted PHP string.
    EXPECT_EQ(textValue("abc"), "'abc'");
    // A quote or a backslash in the text would end the PHP string early or vanish from it.
    EXPECT_EQ(textValue("it's"), "'it\\'s'");
    EXPECT_EQ(textValue("C:\\dane\\"), "'C:\\\\dane\\\\'");
    EXPECT_EQ(textValue(""), "''");
    // Builds "<name> = new <class>;" and then one "<name>-><property>=<value>;" per pair, in
    // order, with each value inserted as given.
    EXPECT_EQ(objectLines("$o", "k", {{"a", "'x'"}, {"b", "3"}}),
              (std::vector<std::string>{"$o = new k;", "$o->a='x';", "$o->b=3;"}));
}

TEST(TemplatePreprocessor, IncludeLines) {
    struct Case {
        const char *mode, *dir, *file, *expected;
    } cases[] = {
        {"include", "inc", "koszyk.php", "<?php include('inc/koszyk.php'); ?>"},
        {"require", "inc\\klasy\\", "k.php", "<?php require('inc/klasy/k.php'); ?>"},
        {"REQUIRE", "", "k.php", "<?php require('k.php'); ?>"},
        {"include", "o'neil", "k.php", "<?php include('o\\'neil/k.php'); ?>"},
        {"(brak)", "inc", "k.php", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(includeLine(c.mode, c.dir, c.file), c.expected);
    }
}

TEST(TemplatePreprocessor, AttachmentsNamedByTheTemplate) {
    // "#zkfile" matches in any case, but unlike other values the name keeps its case ("Baza.php").
    // Text after the parentheses is ignored, and empty parentheses add nothing.
    EXPECT_EQ(templateAttachments(
                  lines({"<?php", "// #zkfile(wspolne.php)", "// #ZKFILE(Baza.php) x", "// #zkfile()"})),
              (std::vector<std::string>{"wspolne.php", "Baza.php"}));
}
