// The editor's accessibility cost while typing.
//
// First, a table: documents of 100 KB, 10 MB and 50 MB (PHP with Polish letters, UTF-8), the caret
// at the end; 20 keystrokes (a key press through the editor and the events of the moment) with
// accessibility inactive and active. While active, every accessibility event goes to a handler that
// asks what a screen reader's bridge asks: the text an insertion or removal names, the caret's
// offset, the caret's line and the character count. The CPU of the process per keystroke, and the
// ratio active / inactive.
//
// Then a Google Benchmark of a keystroke in the 50 MB document, inactive (0) and active (1).
//
// The source uses only what the earlier editor offered too, so the same file builds against the
// earlier commit for the figures before.
#include "editor/ui/code_editor.h"

#include <QAccessible>
#include <QApplication>
#include <QtTest/QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace wertan;

namespace {
double cpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// What the handler read, so that nothing it asks for is optimised away.
long long answered = 0;

// Asks what a screen reader's bridge asks on each event.
void answerEvent(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface) return;
    QAccessibleTextInterface* text = iface->textInterface();
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        answered += e->textInserted().size() + e->changePosition();
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        answered += e->textRemoved().size() + e->changePosition();
        break;
    }
    case QAccessible::TextUpdated: {
        auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        answered += e->textRemoved().size() + e->textInserted().size();
        break;
    }
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        break;
    default:
        return;
    }
    if (!text) return;
    const int caret = text->cursorPosition();
    int start = 0, end = 0;
    answered += caret + text->textAtOffset(caret, QAccessible::LineBoundary, &start, &end).size();
    answered += text->characterCount();
}

std::string pageText(std::size_t bytes) {
    const std::string lines[] = {
        "<?php echo \"Zażółć gęślą jaźń\"; $wiersz[] = strlen($tekst) + 42; ?>\n",
        "<p class=\"opis\">Łódź, Kraków i Gdańsk — <b>ceny</b> od 12,50 zł</p>\n",
        "<script>var licznik = 0; function dodaj(a, b) { return a + b; }</script>\n",
    };
    std::string text;
    text.reserve(bytes + 128);
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text += lines[i % 3];
    return text;
}

struct Page {
    Page(const std::string& text, bool accessible) {
        QAccessible::setActive(accessible);
        editor.setAccessibleName(QStringLiteral("Edytor: duzy.php"));
        editor.setDocumentText(text, TextEncoding::Utf8);
        editor.resize(800, 600);
        editor.show();
        editor.setFocus();
        const long end = long(editor.length());
        editor.selectBytes(end, end);
        QApplication::processEvents();
    }
    ~Page() { QAccessible::setActive(false); }
    void keystroke() {
        QTest::keyClick(&editor, Qt::Key_A);
        QApplication::processEvents();
    }
    double batch(int keys) {
        const double before = cpuMs();
        for (int i = 0; i < keys; ++i)
            keystroke();
        return (cpuMs() - before) / keys;
    }
    CodeEditor editor;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void sizeTable(int repetitions) {
    const std::pair<const char*, std::size_t> sizes[] = {
        {"100 KB", 100u << 10}, {"10 MB", 10u << 20}, {"50 MB", 50u << 20}};
    constexpr int kKeys = 20;
    std::printf("Typing at the end of a document, %d keystrokes, median of %d (CPU of the process, "
                "ms per keystroke)\n",
                kKeys, repetitions);
    std::printf("%-7s | %9s | %9s | %s\n", "size", "inactive", "active", "active / inactive");
    for (const auto& [name, bytes] : sizes) {
        const std::string text = pageText(bytes);
        std::vector<double> off, on;
        for (int r = 0; r < repetitions; ++r)
            for (const bool accessible : {false, true}) {
                Page page(text, accessible);
                page.keystroke();
                (accessible ? on : off).push_back(page.batch(kKeys));
            }
        std::printf("%-7s | %9.3f | %9.3f | %.2f\n", name, median(off), median(on), median(on) / median(off));
        std::fflush(stdout);
    }
}

void Keystroke(benchmark::State& state) {
    static const std::string text = pageText(50u << 20);
    Page page(text, state.range(0) == 1);
    page.keystroke();
    for (auto _ : state)
        page.keystroke();
    state.counters["answered"] = double(answered);
}
BENCHMARK(Keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QAccessible::installUpdateHandler(&answerEvent);
    sizeTable(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
