// The HTML 4 output of every generator, code template and tag menu, in both tag cases, against the
// output recorded in tests/fixtures/generators/html4_output.txt before HTML5 was added: with the
// HTML5 option off the program writes the same bytes as it always did. A case's block starts with
// "== <case> (upper)" or "== <case> (lower)"; every generated line follows, ended by LF (a line may
// hold a CR LF of its own: the META description keeps its line breaks).
//
// WERTAN_WRITE_FIXTURES=1 writes the file anew instead of comparing (only after reading the
// differences: the old output must not change).
#include "generators/form_elements.h"
#include "generators/head_generators.h"
#include "generators/table_generator.h"
#include "shell/snippets.h"
#include "shell/tag_menus.h"
#include "text/file_bytes.h"
#include "text/win1250.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace wertan;

namespace {

// Turns a UTF-8 literal into Windows-1250 bytes. Inputs with Polish letters then reach the
// generators in the same encoding as the bytes recorded in the fixture.
std::string w(const char* utf8) {
    return utf8ToWin1250(utf8);
}

// The path is fixed at build time from the WERTAN_FIXTURES_DIR macro. Writing and comparing both
// use this file.
const QString kFixture = QStringLiteral(WERTAN_FIXTURES_DIR "/generators/html4_output.txt");

// name becomes the block heading in the dump. generate is called twice per case, once for each tag
// case.
struct Case {
    std::string name;
    std::function<GeneratedLines(bool lower)> generate;
};

// Default-constructs the options and applies only the given change. Each case then states just the
// fields that differ from the defaults.
template <typename Options> Options with(const std::function<void(Options&)>& change) {
    Options o;
    change(o);
    return o;
}

// The filled cases mix edge inputs: markup and an empty line in the text area, leading spaces, an
// empty value between two others, and a middle value/label pair that is empty on both sides.
std::vector<Case> formCases() {
    TextAreaOptions filledArea;
    filledArea.name = "opis";
    filledArea.wrap = "virtual";
    filledArea.defaultLines = {"Ala <B>ma</B>", "", "  kota"};
    SelectionListOptions list;
    list.name = "lista";
    list.size = "5";
    list.selectionKind = w("Wielopozycyjne");
    list.values = {"a", "", "c"};
    list.selected = "C";
    const std::vector<ValueLabel> rows = {{"1", w("Pierwsza")}, {"", ""}, {"3", "Trzecia"}};
    // Cases that use the options built above capture them by value, so each lambda keeps its own
    // copy after this function returns.
    return {
        {"form start, defaults", [](bool l) { return formStartLines({}, l); }},
        {"form start, action and GET",
         [](bool l) {
             return formStartLines({"skrypt.php?a=B", "GET"}, l);
         }},
        {"form end", [](bool l) { return formEndLines(l); }},
        {"text field, defaults", [](bool l) { return textFieldLines({}, l); }},
        {"text field, name and value",
         [](bool l) {
             return textFieldLines({"x", w("Zażółć")}, l);
         }},
        {"text area, defaults", [](bool l) { return textAreaLines({}, l); }},
        {"text area, filled", [=](bool l) { return textAreaLines(filledArea, l); }},
        {"button, defaults", [](bool l) { return buttonLines({}, l); }},
        {"button, reset",
         [](bool l) {
             return buttonLines({"reset", w("Wyczyść")}, l);
         }},
        {"selection list, defaults", [](bool l) { return selectionListLines({}, l); }},
        {"selection list, filled", [=](bool l) { return selectionListLines(list, l); }},
        {"check boxes, defaults", [](bool l) { return checkBoxGroupLines({}, l); }},
        {"check boxes, separate lines",
         [=](bool l) {
             return checkBoxGroupLines({"opcje[]", rows, true}, l);
         }},
        {"radio group, defaults", [](bool l) { return radioGroupLines({}, l); }},
        {"radio group, chosen, separate lines",
         [=](bool l) {
             return radioGroupLines({"r", rows, "3", true}, l);
         }},
        {"radio group, chosen, one line",
         [=](bool l) {
             return radioGroupLines({"r", rows, "1", false}, l);
         }},
    };
}

std::vector<Case> tableCases() {
    auto table = [](const std::function<void(TableOptions&)>& change) {
        // The built options are moved into the returned lambda by init-capture. Only the .lines
        // part of tableLines' result goes into the dump.
        return [o = with<TableOptions>(change)](bool l) { return tableLines(o, l).lines; };
    };
    return {
        {"table, defaults", table([](TableOptions&) {})},
        {"table, centred, border, 2 by 2", table([](TableOptions& o) {
             o.position = w("Wyśrodkowana");
             o.border = 1;
             o.rows = "2";
             o.columns = "2";
         })},
        {"table, left", table([](TableOptions& o) { o.position = "Do lewej"; })},
        {"table, right, every attribute", table([](TableOptions& o) {
             o.position = "Do prawej";
             o.border = 2;
             o.cellPadding = 3;
             o.cellSpacing = 4;
             o.background = 0x0000FF;
             o.width = 100;
             o.widthInPercent = true;
             o.height = 50;
             o.picture = "tlo.gif";
         })},
        {"table, no rows", table([](TableOptions& o) { o.rows = "0"; })},
    };
}

std::vector<Case> headCases() {
    auto meta = [](const std::function<void(MetaOptions&)>& change) {
        return [o = with<MetaOptions>(change)](bool l) { return metaLines(o, l); };
    };
    auto font = [](const std::function<void(FontOptions&)>& change) {
        return [o = with<FontOptions>(change)](bool l) { return GeneratedLines{fontText(o, l)}; };
    };
    std::vector<Case> cases = {
        {"meta, defaults", meta([](MetaOptions&) {})},
        {"meta, every line", meta([](MetaOptions& o) {
             o.charset = "iso-8859-2";
             o.language = "Polski";
             o.author = w("Jan Kowalski");
             o.email = "jan@example.pl";
             // A fixed date keeps this case's output the same on every run.
             o.date = QDate(2024, 2, 9);
             o.refreshSeconds = 5;
             o.refreshPage = "index.php";
             o.description = w("Strona o kotach\r\ni psach");
             o.generatorInfo = true;
         })},
        {"meta, refresh without a page", meta([](MetaOptions& o) { o.refreshSeconds = 30; })},
        {"font, defaults", font([](FontOptions&) {})},
        {"font, base font", font([](FontOptions& o) {
             o.baseFont = true;
             o.face = "Arial";
             o.sizeMode = "Ustaw na";
             o.size = 3;
         })},
        {"font, swatch, larger", font([](FontOptions& o) {
             o.colourFromSwatch = true;
             o.swatchColour = 0xFF0000;
             o.sizeMode = w("Zwiększ o");
             o.size = 2;
             o.face = "Times New Roman";
         })},
        {"font, size skipped", font([](FontOptions& o) { o.sizeMode = w("Pomiń"); })},
        {"colour", [](bool) { return GeneratedLines{colourText(0x123456)}; }},
    };
    // One case per entry of documentTypes(), named by its 1-based position. Inserting a type in
    // the middle renames every later case, so the blocks no longer line up with the fixture.
    for (std::size_t i = 0; i < documentTypes().size(); ++i)
        cases.push_back({"document type " + std::to_string(i + 1),
                         [i](bool) { return GeneratedLines{documentTypes()[i]}; }});
    return cases;
}

// One case per snippet, then one per non-separator entry of each tag menu file in the program's
// data folder.
std::vector<Case> templateCases() {
    std::vector<Case> cases;
    for (const Snippet& snippet : allSnippets())
        cases.push_back(
            {"template " + snippet.caption, [id = snippet.id](bool l) { return snippetInsertLines(id, l); }});
    for (const char* file : {"styltags.dat", "zkphptags.dat"}) {
        TagMenu menu;
        QString error;
        // A failed load fails the test with loadTagMenu's message, but the loop still goes on with
        // whatever entries the menu holds.
        EXPECT_TRUE(loadTagMenu(
            QStringLiteral(WERTAN_PROGRAM_SOURCE_DIR "/data/") + QString::fromLatin1(file), &menu, &error))
            << error.toStdString();
        for (const TagMenuEntry& entry : menu.entries)
            if (!entry.isSeparator())
                cases.push_back({std::string(file) + " " + entry.caption,
                                 [entry](bool l) { return GeneratedLines{entry.insertText(l)}; }});
    }
    return cases;
}

// Builds the whole text that is compared with the fixture. The order is form, table, head, then
// template cases, and each case gives an upper block followed by a lower block. For example, "form
// end" gives "== form end (upper)\n" and its lines, then "== form end (lower)\n" and its lines,
// each line followed by LF.
std::string html4Dump() {
    std::vector<Case> cases;
    // This order fixes the order of blocks in the fixture. Moving a group shifts every later block
    // index in the comparison below.
    for (auto part : {formCases, tableCases, headCases, templateCases}) {
        std::vector<Case> more = part();
        cases.insert(cases.end(), more.begin(), more.end());
    }
    std::string dump;
    for (const Case& c : cases) {
        for (const bool lower : {false, true}) {
            dump += "== " + c.name + (lower ? " (lower)\n" : " (upper)\n");
            for (const std::string& line : c.generate(lower))
                dump += line + "\n";
        }
    }
    return dump;
}

} // namespace

TEST(Html4Output, EveryGeneratorTemplateAndTagMenuWritesWhatItAlwaysWrote) {
    const std::string dump = html4Dump();
    // Only the exact value 1 rewrites the file. Any other value, or none, compares.
    if (qEnvironmentVariableIntValue("WERTAN_WRITE_FIXTURES") == 1) {
        QString error;
        ASSERT_TRUE(writeFileAtomically(kFixture, dump, &error)) << error.toStdString();
        // Skipping after writing keeps the run from comparing the new file with itself.
        GTEST_SKIP() << "written: " << kFixture.toStdString();
    }
    std::string expected;
    QString error;
    ASSERT_TRUE(readFileBytes(kFixture, &expected, &error)) << error.toStdString();
    // Compared block by block, so a difference names its case.
    auto blocks = [](const std::string& text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t next = text.find("\n== ", start);
            next = next == std::string::npos ? text.size() : next + 1;
            out.push_back(text.substr(start, next - start));
            start = next;
        }
        return out;
    };
    const std::vector<std::string> got = blocks(dump), want = blocks(expected);
    // Pairs are compared only up to the shorter count. The size check after the loop then reports
    // blocks that are extra or missing.
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        EXPECT_EQ(got[i], want[i]);
    EXPECT_EQ(got.size(), want.size());
}
