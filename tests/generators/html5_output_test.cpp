// The HTML5 the generators, the code templates and the style menu write: the exact lines of each
// generator, and every output put into a small HTML5 page and read by tidy ("tidy -errors -q",
// Debian's tidy), which must report no error and no warning at all (obsolete elements included).
#include "generators/form_elements.h"
#include "generators/head_generators.h"
#include "generators/table_generator.h"
#include "shell/snippets.h"
#include "shell/tag_menus.h"
#include "text/win1250.h"

#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace wertan;

namespace {

// Converts a UTF-8 literal into Windows-1250, the encoding the generators' options and expected
// lines are held in; page() converts generated lines back with fromWin1250 before tidy reads them.
std::string w(const char* utf8) {
    return utf8ToWin1250(utf8);
}

// Passed as the style argument wherever the HTML5 form of an output is wanted; the HTML 4 check
// below passes false in its place.
const HtmlStyle kHtml5 = HtmlStyle::modern();

// Builds a default-constructed options struct and applies one lambda to it, so a case can set a
// few fields inline inside an aggregate initializer while every other field keeps its default.
template <typename Options> Options with(const std::function<void(Options&)>& change) {
    Options o;
    change(o);
    return o;
}

// Where an output stands in the page tidy reads.
enum class Place {
    Body,       // inside <body>
    Head,       // inside <head>, after nothing (the output brings its own charset or needs none)
    // The output's lines come first, before the shared head, so they must supply the doctype and
    // the html start tag themselves, as the document type case does.
    PageStart,  // the page's first lines: the rest of the page follows
    // The output must be a single line: page() removes the newline it appended and puts what is
    // left inside a style attribute.
    StyleValue, // a CSS value: the colour of a paragraph
};

// An output is written into the page as the user leaves it: where a template leaves an element
// empty for the user to fill ("<h1></h1>", a script's blank line), a word stands in it, as tidy
// drops empty elements with a warning. Labels, options, lists, text areas and cells are the
// generators' own content and are never filled.
std::string filledAsTheUserWould(const std::string& text) {
    // Matches an element whose content is only whitespace; the backreference \1 requires the
    // closing tag to name the same element, and group 3 is the whitespace where the word goes.
    // Only innermost elements can match, since any child tag is not whitespace.
    static const QRegularExpression empty(QStringLiteral("<(\\w+)([^>]*)>(\\s*)</\\1>"));
    QString out = QString::fromUtf8(text);
    QRegularExpressionMatch m;
    qsizetype from = 0;
    // Each search starts at from. Inserting text shifts everything after the insertion point, so
    // the end of the old match would be stale; restarting at the match's start, which lies before
    // the insertion, keeps the offset valid, and the filled element no longer matches.
    while ((m = empty.match(out, from)).hasMatch()) {
        // Lower-cased so the list below also catches upper-case tags.
        const QString tag = m.captured(1).toLower();
        // These elements stay empty: from moves past the match, so the same element is not found
        // again and the search goes on after it.
        if (tag == QLatin1String("label") || tag == QLatin1String("option") ||
            tag == QLatin1String("textarea") || tag == QLatin1String("td") ||
            tag == QLatin1String("select")) {
            from = m.capturedEnd();
            continue;
        }
        // Inserted at the start of the whitespace: "<h1></h1>" becomes "<h1>tekst</h1>", and
        // "<script>\n \n</script>" becomes "<script>tekst\n \n</script>".
        out.insert(m.capturedStart(3), QStringLiteral("tekst"));
        from = m.capturedStart();
    }
    // toStdString gives UTF-8, the encoding tidy is told to read.
    return out.toStdString();
}

// Decodes each line to UTF-8 and ends it with a newline, fills the empty elements, then wraps the
// text in a whole page according to where the output belongs, so tidy judges the output and not a
// missing frame around it.
std::string page(Place place, const GeneratedLines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += fromWin1250(line).toStdString() + "\n"; // tidy reads UTF-8
    text = filledAsTheUserWould(text);
    // Shared by every place except Head; its utf-8 charset matches the -utf8 option tidy is given.
    const std::string head = "<head>\n<meta charset=\"utf-8\">\n<title>Strona</title>\n</head>\n";
    const std::string start = "<!DOCTYPE html>\n<html lang=\"pl\">\n";
    switch (place) {
    case Place::Body:
        return start + head + "<body>\n" + text + "</body>\n</html>\n";
    case Place::Head:
        // The output opens the head; the title and a body with one paragraph follow, so the page
        // is complete around it.
        return start + "<head>\n" + text +
               "<title>Strona</title>\n</head>\n<body>\n<p>tekst</p>\n</body>\n</html>\n";
    case Place::PageStart:
        return text + head + "<body>\n<p>tekst</p>\n</body>\n</html>\n";
    case Place::StyleValue:
        // For a one-line output, text.size() - 1 drops the newline added above, so the value sits
        // directly before the closing quote, e.g. style="color: black".
        return start + head + "<body>\n<p style=\"color: " + text.substr(0, text.size() - 1) +
               "\">tekst</p>\n</body>\n</html>\n";
    }
    // Reached only for a value outside the enumerators; it gives the function a return on every
    // path.
    return {};
}

// What "tidy -errors -q" says about a page: its errors and warnings, one a line; empty for a page
// it has nothing to say about.
std::string tidyReport(const std::string& html) {
    // Runs tidy as a child process with the page on its standard input. Every failure to run it
    // becomes a non-empty report, so the caller's comparison with "" fails and shows why instead
    // of passing silently.
    QProcess tidy;
    tidy.start(QStringLiteral("tidy"),
               {QStringLiteral("-errors"), QStringLiteral("-q"), QStringLiteral("-utf8")});
    // A missing tidy binary ends here, after at most 10 seconds, with the process's error text.
    if (!tidy.waitForStarted(10000)) return "tidy did not start: " + tidy.errorString().toStdString();
    tidy.write(html.data(), qint64(html.size()));
    // Closing the write channel gives tidy end of input; without it tidy would go on waiting and
    // the 30-second limit below would be hit.
    tidy.closeWriteChannel();
    if (!tidy.waitForFinished(30000)) return "tidy did not finish within 30 seconds";
    // With -errors tidy prints no tidied markup and -q drops its summary, so any text on either
    // stream is a finding; standard error comes first.
    return tidy.readAllStandardError().toStdString() + tidy.readAllStandardOutput().toStdString();
}

// One page to check: the name labels failures, and place says where the lines go in the page.
struct Case {
    std::string name;
    Place place;
    GeneratedLines lines;
};

// Every case is checked even after one fails, since EXPECT_EQ does not stop the loop; SCOPED_TRACE
// adds the case's name to each failure, and the whole page is printed next to tidy's report.
void expectTidyAcceptsEveryCase(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string html = page(c.place, c.lines);
        EXPECT_EQ(tidyReport(html), "") << html;
    }
}

// The dialogs start with one empty grid row.
const std::vector<ValueLabel> kOneEmptyRow = {{"", ""}};

} // namespace

// Shows the check is not vacuous: the same tidy run that passes the HTML5 outputs must name the
// obsolete elements in HTML 4 output, and the centred table must pass once it is generated as
// HTML5.
TEST(Html5Output, TidyFindsTheObsoleteElementsOfHtml4) {
    // The check itself: HTML 4's centred table and font are refused, HTML5's accepted.
    TableOptions centred;
    // The centred choice is given in Windows-1250, as the generator compares it in that encoding.
    centred.position = w("Wyśrodkowana");
    const std::string html4 = tidyReport(page(Place::Body, tableLines(centred, false).lines));
    EXPECT_NE(html4.find("<center> element removed from HTML5"), std::string::npos) << html4;
    // Default font options in the HTML 4 form, which the expected report shows to be a font
    // element.
    const std::string font = tidyReport(page(Place::Body, {fontText({}, false)}));
    EXPECT_NE(font.find("<font> element removed from HTML5"), std::string::npos) << font;
    EXPECT_EQ(tidyReport(page(Place::Body, tableLines(centred, kHtml5).lines)), "");
}

TEST(Html5Output, EveryGeneratorsDefaultOutputPassesTidy) {
    SelectionListOptions list;
    // One empty value row, as the selection list dialog starts.
    list.values = {""};
    // A form of every field, each named (fields without a name would all have the id "pole").
    SelectionListOptions namedList = list;
    namedList.name = "lista";
    TextAreaOptions namedArea;
    namedArea.name = "opis";
    // The form's start line, then each field's lines in the order listed, then the end lines, all
    // in one list, so a single page holds every field and tidy sees their ids side by side.
    GeneratedLines form = formStartLines({}, kHtml5);
    for (const auto& part :
         {textFieldLines({"pole", ""}, kHtml5), textAreaLines(namedArea, kHtml5), buttonLines({}, kHtml5),
          selectionListLines(namedList, kHtml5), checkBoxGroupLines({"c", kOneEmptyRow}, kHtml5),
          radioGroupLines({"r", kOneEmptyRow}, kHtml5), formEndLines(kHtml5)})
        form.insert(form.end(), part.begin(), part.end());
    FontOptions baseFont;
    // A base font is written as a style element for the page (see HeadFontAndDocumentType), hence
    // its Place::Head below.
    baseFont.baseFont = true;
    // Each generator with its dialog's defaults. The document type case builds the page's first
    // two lines from the first HTML5 choice ("<!DOCTYPE html>") and an html start tag; the colour
    // case puts one colour value into a style attribute.
    expectTidyAcceptsEveryCase({
        {"form start and end", Place::Body,
         [] {
             // A form start and only the first end line: an empty form.
             GeneratedLines l = formStartLines({}, kHtml5);
             l.push_back(formEndLines(kHtml5).front());
             return l;
         }()},
        {"text field", Place::Body, textFieldLines({}, kHtml5)},
        {"text area", Place::Body, textAreaLines({}, kHtml5)},
        {"button", Place::Body, buttonLines({}, kHtml5)},
        {"selection list", Place::Body, selectionListLines(list, kHtml5)},
        {"check boxes", Place::Body, checkBoxGroupLines({"", kOneEmptyRow}, kHtml5)},
        {"radio group", Place::Body, radioGroupLines({"", kOneEmptyRow}, kHtml5)},
        {"a form of every field", Place::Body, form},
        {"table", Place::Body, tableLines({}, kHtml5).lines},
        {"META section", Place::Head, metaLines({}, kHtml5)},
        {"document type",
         Place::PageStart,
         {documentTypeChoices(true).front(), htmlStartTag(kMetaLanguages[1])}},
        {"font", Place::Body, {fontText({}, kHtml5)}},
        {"base font", Place::Head, {fontText(baseFont, kHtml5)}},
        {"colour", Place::StyleValue, {colourText(0)}},
    });
}

TEST(Html5Output, FilledOutOutputsPassTidy) {
    // The three rows cover a value with a label, a value alone and an empty row; FormElements
    // shows the labels these give: the label, the value, and a numbered default.
    const std::vector<ValueLabel> rows = {{"1", w("Pierwsza")}, {"2", ""}, {"", ""}};
    SelectionListOptions list;
    list.name = "miasto";
    list.size = "3";
    list.selectionKind = w("Wielopozycyjne");
    // Besides two named values, the list holds an empty entry and a space-only one, which
    // FormElements shows are left out of the options.
    list.values = {w("Kraków"), "", "Gdańsk", " "};
    list.selected = w("gdańsk");
    std::vector<Case> cases = {
        {"form start with an action", Place::Body,
         [] {
             // An action given and the method in capitals; FormElements shows the method is
             // written in lower case.
             GeneratedLines l = formStartLines({"wyslij.php", "GET"}, kHtml5);
             l.push_back(formEndLines(kHtml5).front());
             return l;
         }()},
        {"check boxes of a PHP array on separate lines", Place::Body,
         checkBoxGroupLines({"opcje[]", rows, true}, kHtml5)},
        {"radio group with a choice", Place::Body, radioGroupLines({"r", rows, "2", true}, kHtml5)},
        {"selection list", Place::Body, selectionListLines(list, kHtml5)},
        {"table with every attribute", Place::Body,
         tableLines(with<TableOptions>([](TableOptions& o) {
                        // With the other settings below, every table attribute the dialog offers
                        // is set at once, so tidy sees them all in one style.
                        o.position = "Do prawej";
                        o.border = 2;
                        o.cellPadding = 3;
                        o.cellSpacing = 4;
                        o.background = 0x00FF00;
                        o.width = 80;
                        o.widthInPercent = true;
                        o.height = 200;
                        // A file name with a non-ASCII letter, given in Windows-1250 like the
                        // user's input.
                        o.picture = w("tło.gif");
                        // The counts are strings, as the dialog holds them; tableLines checks they
                        // are numbers (see the end of TableStylesInPlaceOfAttributes).
                        o.rows = "2";
                        o.columns = "3";
                    }),
                    kHtml5)
             .lines},
        {"META with every line", Place::Head,
         metaLines(with<MetaOptions>([](MetaOptions& o) {
                       o.author = w("Jan Kowalski");
                       o.email = "jan@example.pl";
                       // The description holds a CRLF line break, which the META output must still
                       // turn into a line tidy accepts.
                       o.description = w("Strona o kotach\r\ni psach");
                       o.generatorInfo = true;
                       o.refreshSeconds = 5;
                       o.refreshPage = "index.php";
                   }),
                   kHtml5)},
        {"font of every kind",
         Place::Body,
         {fontText(with<FontOptions>([](FontOptions& o) {
                       // A face with spaces, a swatch colour and a relative size together.
                       o.face = "Times New Roman";
                       o.colourFromSwatch = true;
                       o.swatchColour = 0x123456;
                       o.sizeMode = w("Zwiększ o");
                       o.size = 2;
                   }),
                   kHtml5)}},
    };
    // One case per wrap mode; the default lines include an empty one, so the text area's content
    // spans several lines.
    for (const char* wrap : {"off", "physical", "virtual"}) {
        TextAreaOptions area;
        area.name = "opis";
        area.wrap = wrap;
        area.defaultLines = {"Ala ma kota", "", w("i psa")};
        cases.push_back({std::string("text area, wrap ") + wrap, Place::Body, textAreaLines(area, kHtml5)});
    }
    expectTidyAcceptsEveryCase(cases);
}

// Every template that has an HTML5 form and every entry of the HTML5 style menu must give a page
// tidy accepts; the third argument of snippetInsertLines asks for the HTML5 lines.
TEST(Html5Output, EveryTemplateAndStyleMenuEntryPassesTidy) {
    std::vector<Case> cases;
    for (const Snippet& snippet : allSnippets())
        if (!snippet.html5Lines.empty())
            cases.push_back(
                {"template " + snippet.caption, Place::Body, snippetInsertLines(snippet.id, false, true)});
    TagMenu menu;
    QString error;
    // The menu is read from the source tree: the macro is joined with "/" by literal concatenation
    // and the file name comes from styleMenuFile(true). ASSERT stops the test if the file cannot
    // be loaded, printing the loader's error.
    ASSERT_TRUE(
        loadTagMenu(QStringLiteral(WERTAN_PROGRAM_SOURCE_DIR "/") + QString::fromLatin1(styleMenuFile(true)),
                    &menu, &error))
        << error.toStdString();
    // Separators insert nothing and are skipped; each other entry gives one line of HTML5 text.
    for (const TagMenuEntry& entry : menu.entries)
        if (!entry.isSeparator())
            cases.push_back({"style menu " + entry.caption, Place::Body, {entry.insertText(true)}});
    expectTidyAcceptsEveryCase(cases);
}

// The exact HTML5 of each generator.
TEST(Html5Output, FormElements) {
    // Each label row shows one fallback when checked: its label, its value, and "Opcja" with its
    // position for an empty row.
    const std::vector<ValueLabel> rows = {{"1", w("Pierwsza")}, {"2", ""}, {"", ""}};
    TextAreaOptions area;
    area.name = "opis";
    area.label = w("Twój opis:");
    area.wrap = "physical";
    area.defaultLines = {"Ala", "", "kota"};
    SelectionListOptions list;
    list.name = "lista";
    // The empty and space-only values are dropped, and the selection "c" marks "C", so the
    // selection is matched without regard to case.
    list.values = {"a", "", " ", "C"};
    list.selected = "c";
    // Each case compares a generator's whole output, line for line; a case without a name shows
    // the id "pole" standing in, and a name with a space gives an id with an underscore ("x y"
    // becomes "x_y").
    const struct {
        const char* name;
        GeneratedLines lines;
        GeneratedLines expected;
    } cases[] = {
        {"form start: an empty action is left out, the method in lower case",
         formStartLines({}, kHtml5),
         {R"(<form method="post">)"}},
        {"form start with an action",
         formStartLines({"a.php", "GET"}, kHtml5),
         {R"(<form action="a.php" method="get">)"}},
        {"text field: no name, so an id of its own and no name",
         textFieldLines({}, kHtml5),
         {R"(<label for="pole">Pole</label> <input type="text" id="pole">)"}},
        {"text field: the name labels it, the value stays",
         textFieldLines({"x y", "a b"}, kHtml5),
         {R"(<label for="x_y">x y</label> <input type="text" id="x_y" name="x y" value="a b">)"}},
        {"text field with a label",
         textFieldLines({"email", "", w("Twój e-mail:")}, kHtml5),
         {w(R"(<label for="email">Twój e-mail:</label> <input type="text" id="email" name="email">)")}},
        {"text area, empty: closed on its line",
         textAreaLines({}, kHtml5),
         {R"(<label for="pole">Pole</label>)", R"(<textarea id="pole" rows="10" cols="50"></textarea>)"}},
        {"text area: the value's lines, the closing tag after the last",
         textAreaLines(area, kHtml5),
         {w(R"(<label for="opis">Twój opis:</label>)"),
          R"(<textarea id="opis" name="opis" rows="10" cols="50" wrap="hard">)", "Ala", "",
          "kota</textarea>"}},
        {"button", buttonLines({}, kHtml5), {R"(<input type="submit" value="Przycisk">)"}},
        {"selection list: empty rows are left out",
         selectionListLines(list, kHtml5),
         {R"(<label for="lista">lista</label>)", R"(<select id="lista" name="lista">)", "<option>a</option>",
          "<option selected>C</option>", "</select>"}},
        {"check boxes: an id and a label each",
         checkBoxGroupLines({"opcje[]", rows, true}, kHtml5),
         {w(R"(<input type="checkbox" id="opcje-1" name="opcje[]" value="1"> <label for="opcje-1">Pierwsza</label><br>)"),
          R"(<input type="checkbox" id="opcje-2" name="opcje[]" value="2"> <label for="opcje-2">2</label><br>)",
          R"(<input type="checkbox" id="opcje-3" name="opcje[]" value=""> <label for="opcje-3">Opcja 3</label><br>)"}},
        {"radio group with a choice",
         radioGroupLines({"r", rows, "2", false}, kHtml5),
         {w(R"(<input type="radio" id="r-1" name="r" value="1"> <label for="r-1">Pierwsza</label>)"),
          R"(<input type="radio" id="r-2" name="r" value="2" checked> <label for="r-2">2</label>)",
          R"(<input type="radio" id="r-3" name="r" value=""> <label for="r-3">Opcja 3</label>)"}},
        {"form end", formEndLines(kHtml5), {"</form>"}},
    };
    // The case name is printed with a failed comparison, since lines alone do not say which
    // generator wrote them.
    for (const auto& c : cases)
        EXPECT_EQ(c.lines, c.expected) << c.name;
    // The wrap values: HTML5's names, "off" as a style, a typed one as typed.
    const struct {
        const char* wrap;
        const char* attribute;
    } wraps[] = {{"(brak)", ""},
                 {"virtual", R"( wrap="soft")"},
                 {"physical", R"( wrap="hard")"},
                 {"off", R"( style="white-space: pre; overflow-x: auto")"},
                 {"soft", R"( wrap="soft")"}};
    // Rows and columns are cleared, and the expected line then has neither attribute, so empty
    // counts are left out; at(1) skips the label line that comes first.
    for (const auto& c : wraps) {
        TextAreaOptions o;
        o.name = "t";
        o.rows.clear();
        o.columns.clear();
        o.wrap = c.wrap;
        EXPECT_EQ(textAreaLines(o, kHtml5).at(1),
                  std::string(R"(<textarea id="t" name="t")") + c.attribute + "></textarea>")
            << c.wrap;
    }
}

// HTML5 tables carry CSS in place of the HTML 4 attributes; the expected lines show which style
// each option becomes on the table and on each cell.
TEST(Html5Output, TableStylesInPlaceOfAttributes) {
    const struct {
        const char* name;
        TableOptions options;
        GeneratedLines expected;
    } cases[] = {
        {"the defaults", TableOptions{}, {"<table>", "<tr>", "<td> </td>", "</tr>", "</table>"}},
        {"centred with a border: no CENTER, the cells bordered too",
         with<TableOptions>([](TableOptions& o) {
             // Centring becomes auto margins on both sides, and the border is repeated on every
             // cell.
             o.position = w("Wyśrodkowana");
             o.border = 1;
         }),
         {R"(<table style="margin-left: auto; margin-right: auto; border: 1px solid">)", "<tr>",
          R"(<td style="border: 1px solid"> </td>)", "</tr>", "</table>"}},
        {"to the left, padding only",
         with<TableOptions>([](TableOptions& o) {
             // Padding goes on each cell; two columns give two cells in the one row.
             o.position = "Do lewej";
             o.cellPadding = 5;
             o.columns = "2";
         }),
         {R"(<table style="margin-left: 0; margin-right: auto">)", "<tr>",
          R"(<td style="padding: 5px"> </td>)", R"(<td style="padding: 5px"> </td>)", "</tr>", "</table>"}},
        {"to the right, spacing, colour, sizes and picture",
         with<TableOptions>([](TableOptions& o) {
             // With "0" rows only the table's start and end lines are written. The colour's low
             // byte comes first in the CSS: 0x0000FF is written #FF0000. The apostrophe in the
             // picture's path is escaped as \' inside url('...').
             o.position = "Do prawej";
             o.cellSpacing = 4;
             o.background = 0x0000FF;
             o.width = 100;
             o.widthInPercent = true;
             o.height = 50;
             o.picture = "obrazy/t'lo.gif";
             o.rows = "0";
         }),
         {R"(<table style="margin-left: auto; margin-right: 0; border-spacing: 4px; background-color: #FF0000; )"
          R"x(width: 100%; height: 50px; background-image: url('obrazy/t\'lo.gif')">)x",
          "</table>"}},
    };
    // Every case must also report success through ok().
    for (const auto& c : cases) {
        const TableResult result = tableLines(c.options, kHtml5);
        EXPECT_TRUE(result.ok()) << c.name;
        EXPECT_EQ(result.lines, c.expected) << c.name;
    }
    // Counts are checked as in HTML 4.
    EXPECT_FALSE(tableLines(with<TableOptions>([](TableOptions& o) { o.rows = "x"; }), kHtml5).ok());
}

TEST(Html5Output, HeadFontAndDocumentType) {
    // The language set here gives no meta line in the expected output; the lines come in a fixed
    // order, with the charset first and the viewport line after it, the date written as
    // year-month-day and the refresh as seconds, then the page.
    const GeneratedLines meta = metaLines(with<MetaOptions>([](MetaOptions& o) {
                                              o.charset = "windows-1250";
                                              o.language = "Niemiecki";
                                              o.author = "Jan";
                                              o.email = "jan@example.pl";
                                              o.description = "Opis";
                                              o.generatorInfo = true;
                                              o.date = QDate(2024, 2, 9);
                                              o.refreshSeconds = 5;
                                              o.refreshPage = "index.php";
                                          }),
                                          kHtml5);
    EXPECT_EQ(meta, (GeneratedLines{R"(<meta charset="windows-1250">)", kViewportLine,
                                    R"(<meta name="description" content="Opis">)",
                                    R"(<meta name="author" content="Jan">)",
                                    R"(<link rel="author" href="mailto:jan@example.pl">)",
                                    R"(<meta name="generator" content="Wertan PHP 2000">)",
                                    R"(<meta name="dcterms.modified" content="2024-02-09">)",
                                    R"(<meta http-equiv="refresh" content="5; url=index.php">)"}));
    // UTF-8 is offered, first, only for HTML5.
    EXPECT_EQ(metaCharsets(true), (std::vector<std::string>{"utf-8", "windows-1250", "iso-8859-2"}));
    EXPECT_EQ(metaCharsets(false), (std::vector<std::string>{"windows-1250", "iso-8859-2"}));

    // The HTML5 choices are "<!DOCTYPE html>" followed by every entry of documentTypes(), eight in
    // all; without HTML5 there are seven.
    const std::vector<std::string> types = documentTypeChoices(true);
    ASSERT_EQ(types.size(), 8u);
    EXPECT_EQ(types[0], "<!DOCTYPE html>");
    EXPECT_TRUE(std::equal(documentTypes().begin(), documentTypes().end(), types.begin() + 1));
    EXPECT_EQ(documentTypeChoices(false).size(), 7u);
    // A language's name is turned into its code, a code is kept as written, and no language gives
    // a bare html tag.
    EXPECT_EQ(htmlStartTag("Polski"), R"(<html lang="pl">)");
    EXPECT_EQ(htmlStartTag(w("Amerykański angielski")), R"(<html lang="en-us">)");
    EXPECT_EQ(htmlStartTag("cs"), R"(<html lang="cs">)");
    EXPECT_EQ(htmlStartTag(kLanguageUnspecified), "<html>");

    // Relative sizes count from 3 and stay within 1 to 7: the default of smaller by 7 clamps to 1,
    // x-small, and larger by 2 gives 5, x-large. The swatch colour's byte order is reversed as in
    // tables: 0xFF0000 is written #0000FF.
    const struct {
        const char* name;
        FontOptions options;
        const char* expected;
    } fonts[] = {
        {"the defaults: smaller by 7 is the smallest size", FontOptions{},
         R"(<span style="color: black; font-size: x-small">   </span>)"},
        {"a face, a swatch colour, larger by 2", with<FontOptions>([](FontOptions& o) {
             o.face = "Times New Roman";
             o.colourFromSwatch = true;
             o.swatchColour = 0xFF0000;
             o.sizeMode = w("Zwiększ o");
             o.size = 2;
         }),
         R"(<span style="font-family: 'Times New Roman'; color: #0000FF; font-size: x-large">   </span>)"},
        {"size skipped", with<FontOptions>([](FontOptions& o) { o.sizeMode = w("Pomiń"); }),
         R"(<span style="color: black">   </span>)"},
        {"the base font is the body's style", with<FontOptions>([](FontOptions& o) {
             o.baseFont = true;
             o.face = "Arial";
             o.basicColour = "Navy";
             o.sizeMode = "Ustaw na";
             o.size = 3;
         }),
         "<style>body { font-family: 'Arial'; color: navy; font-size: medium; }</style>"},
    };
    for (const auto& c : fonts)
        EXPECT_EQ(fontText(c.options, kHtml5), c.expected) << c.name;
    const struct {
        const char* mode;
        int size;
        const char* css;
    } sizes[] = {{"Ustaw na", 1, "x-small"},    {"Ustaw na", 7, "xxx-large"}, {"Zmniejsz o", 1, "small"},
                 {"Zwiększ o", 7, "xxx-large"}, {"Zwiększ o", 1, "large"},    {"Pomiń", 3, ""}};
    for (const auto& c : sizes) {
        FontOptions o;
        o.sizeMode = w(c.mode);
        o.size = c.size;
        EXPECT_EQ(cssFontSize(o), c.css) << c.mode << " " << c.size;
    }
}

TEST(Html5Output, TemplatesAndTheStyleMenu) {
    // The script and noscript templates keep a single-space line between the tags for the user to
    // type into.
    EXPECT_EQ(snippetInsertLines(SnippetId::JavaScriptTags, false, true),
              (GeneratedLines{"<script>", " ", "</script>"}));
    EXPECT_EQ(snippetInsertLines(SnippetId::NoScriptTags, false, true),
              (GeneratedLines{"<noscript>", " ", "</noscript>"}));
    // PHP templates are not HTML: the same with HTML5.
    EXPECT_EQ(snippetInsertLines(SnippetId::IfBlock, false, true),
              snippetInsertLines(SnippetId::IfBlock, false));
    // Each style gives its own menu file, relative to the program's source directory (see
    // EveryTemplateAndStyleMenuEntryPassesTidy).
    EXPECT_STREQ(styleMenuFile(false), "data/styltags.dat");
    EXPECT_STREQ(styleMenuFile(true), "data/styltags-html5.dat");
}
