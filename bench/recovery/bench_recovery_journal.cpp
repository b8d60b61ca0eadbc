// The recovery journal's cost while typing.
//
// First, a table: documents of 100 KB, 10 MB, 50 MB and 100 MB read from files as the program
// reads them, with their journal on and off; 20 keystrokes at the end of a document just opened
// (the first batch) and 20 more (the second), each batch written to the disk at its end. The CPU
// of the whole process (every thread: the writer, the file checks) per keystroke of each batch, as
// a ratio to the 100 KB document's figure, the journal's share (on - off), the CPU of opening, and
// the journal's size on the disk after the first batch.
//
// Second, the editor's own first edit with the journal off: letters, and letters and new lines by
// turns, at the end of a document just opened, and the CPU spent after the last key.
//
// Then the 50 MB figures: a keystroke (a key press through the editor and the events of the moment,
// the journal's timer among them) with the journal on, off, and off with the editor reporting its
// edits all the same; the snapshot of an untitled 50 MB text; the disk writes per second of typing
// at 10 keystrokes a second.
//
// The source uses only what the earlier journal offered too, so the same file builds against the
// earlier commit for the figures before.
#include "documents/document_manager.h"
#include "editor/ui/code_editor.h"
#include "recovery/journal_writer.h"
#include "recovery/recovery_journal.h"
#include "recovery/recovery_session.h"
#include "recovery/ui/editor_journal.h"
#include "text/file_bytes.h"
#include "text/text_format.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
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

QTemporaryDir& files() {
    static QTemporaryDir dir;
    return dir;
}

// A PHP page of about `bytes` bytes in UTF-8 with Polish letters, written once per size.
QString pageFile(std::size_t bytes) {
    const QString path = files().filePath(QStringLiteral("strona-%1.php").arg(bytes));
    if (QFileInfo::exists(path)) return path;
    const std::string lines[] = {
        "<?php echo \"Zażółć gęślą jaźń\"; $wiersz[] = strlen($tekst) + 42; ?>\n",
        "<p class=\"opis\">Łódź, Kraków i Gdańsk — <b>ceny</b> od 12,50 zł</p>\n",
        "<script>var licznik = 0; function dodaj(a, b) { return a + b; }</script>\n",
    };
    std::string text;
    text.reserve(bytes + 128);
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text += lines[i % 3];
    QString error;
    if (!writeFileAtomically(path, text, &error)) std::fprintf(stderr, "%s\n", qPrintable(error));
    return path;
}

// A document read from its file as the program reads one: its page and journal first, then the
// text, then saved.
struct Page {
    Page(const QString& file, bool journal) {
        if (journal) session = std::make_unique<RecoverySession>(state.path(), documents);
        std::string bytes;
        QString error;
        readFileBytes(file, &bytes, &error);
        const TextFormat format = detectTextFormat(bytes, LineEnd::Lf, TextEncoding::Windows1250);
        document = documents.add(QStringLiteral("duzy.php"), DocumentOrigin::local(file), format);
        QObject::connect(&editor, &QsciScintilla::modificationChanged, document, [this](bool modified) {
            document->setTextModified(modified);
            if (modified) document->markEdited();
        });
        if (session) attachJournal(&editor, session->journal(document));
        editor.setLineEnd(format.lineEnd);
        editor.setDocumentText(format.byteOrderMark ? withoutUtf8Mark(bytes) : std::string_view(bytes),
                               format.encoding);
        std::string().swap(bytes);
        editor.setModified(false);
        document->markSaved();
        editor.resize(800, 600);
        editor.show();
        editor.setFocus();
        QApplication::processEvents();
    }
    ~Page() {
        if (session) session->writer().waitUntilIdle();
    }
    // Everything started by opening is done.
    void settle() {
        if (session) session->writer().waitUntilIdle();
        QApplication::processEvents();
    }
    void keystroke() {
        QTest::keyClick(&editor, Qt::Key_A);
        QApplication::processEvents();
    }
    void caretToEnd() {
        const long end = long(editor.length());
        editor.selectBytes(end, end);
    }
    // Types a batch and has it on the disk; the process's CPU per keystroke.
    double batch(int keys) {
        const double before = cpuMs();
        for (int i = 0; i < keys; ++i)
            keystroke();
        if (session) session->flushAll();
        return (cpuMs() - before) / keys;
    }
    qint64 journalSize() const { return session ? QFileInfo(session->journal(document)->path()).size() : 0; }

    QTemporaryDir state;
    DocumentManager documents;
    Document* document = nullptr;
    CodeEditor editor;
    std::unique_ptr<RecoverySession> session;
};

struct Figures {
    double open = 0, first = 0, second = 0;
    qint64 journalBytes = 0;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void sizeTable(int repetitions) {
    const std::pair<const char*, std::size_t> sizes[] = {
        {"100 KB", 100u << 10}, {"10 MB", 10u << 20}, {"50 MB", 50u << 20}, {"100 MB", 100u << 20}};
    constexpr int kKeys = 20;
    std::printf("Typing at the end of a document just opened, %d keystrokes a batch, median of %d "
                "(CPU of the process, ms)\n",
                kKeys, repetitions);
    std::printf("%-7s | %-32s | %-24s | %s\n", "", "journal on", "journal off", "journal on / 100 KB");
    std::printf("%-7s | %7s %7s %7s %8s | %7s %7s %7s | %7s %7s | %s\n", "size", "open", "1st/key", "2nd/key",
                "journal", "open", "1st/key", "2nd/key", "1st", "2nd", "journal's share of 1st/key");
    double firstReference = 0, secondReference = 0;
    for (const auto& [name, bytes] : sizes) {
        const QString file = pageFile(bytes);
        std::map<bool, std::vector<Figures>> runs;
        for (int r = 0; r < repetitions; ++r)
            for (const bool journal : {true, false}) {
                Figures f;
                const double before = cpuMs();
                {
                    Page page(file, journal);
                    page.settle();
                    f.open = cpuMs() - before;
                    page.caretToEnd();
                    f.first = page.batch(kKeys);
                    f.journalBytes = page.journalSize();
                    f.second = page.batch(kKeys);
                }
                runs[journal].push_back(f);
            }
        const auto pick = [&runs](bool journal, double Figures::*field) {
            std::vector<double> values;
            for (const Figures& f : runs[journal])
                values.push_back(f.*field);
            return median(values);
        };
        const double first = pick(true, &Figures::first), second = pick(true, &Figures::second);
        if (firstReference == 0) {
            firstReference = first;
            secondReference = second;
        }
        std::printf("%-7s | %7.1f %7.2f %7.2f %8lld | %7.1f %7.2f %7.2f | %7.2f %7.2f | %.2f\n", name,
                    pick(true, &Figures::open), first, second, (long long)runs[true].back().journalBytes,
                    pick(false, &Figures::open), pick(false, &Figures::first), pick(false, &Figures::second),
                    first / firstReference, second / secondReference, first - pick(false, &Figures::first));
        std::fflush(stdout);
    }
}

// The editor's own first edit after opening, the journal off: 20 keystrokes at the end of a
// document just opened (letters; then letters and new lines by turns) and 20 more of each, the CPU
// the process still spends after the last key of the first batch (the event loop run for half a
// second: in the first 50 ms, and after them), and 20 letters at the start of a document just opened.
void firstEditTable(int repetitions) {
    const std::pair<const char*, std::size_t> sizes[] = {
        {"100 KB", 100u << 10}, {"10 MB", 10u << 20}, {"50 MB", 50u << 20}, {"100 MB", 100u << 20}};
    constexpr int kKeys = 20;
    std::printf("\nThe editor's first edit, journal off, %d keystrokes a batch, median of %d (CPU of the "
                "process, ms)\n",
                kKeys, repetitions);
    std::printf("%-7s | %8s %8s %9s %9s | %10s %10s | %8s %8s | %8s\n", "size", "1st/key", "2nd/key",
                "1st/key", "2nd/key", "after 1st:", "after 1st:", "1st/key", "1st/key", "1st/key");
    std::printf("%-7s | %8s %8s %9s %9s | %10s %10s | %8s %8s | %8s\n", "", "letters", "letters", "new lines",
                "new lines", "<= 50 ms", "50-500 ms", "/100 KB", "nl/100KB", "at start");
    const auto typeBatch = [](Page& page, bool newLines) {
        const double before = cpuMs();
        for (int i = 0; i < kKeys; ++i) {
            QTest::keyClick(&page.editor, newLines && i % 2 == 0 ? Qt::Key_Return : Qt::Key_A);
            QApplication::processEvents();
        }
        return (cpuMs() - before) / kKeys;
    };
    // The CPU spent while the event loop runs from now until `untilMs` have passed since `since`.
    const auto idleCpu = [](const QElapsedTimer& since, qint64 untilMs) {
        const double before = cpuMs();
        QEventLoop loop;
        QTimer::singleShot(int(std::max<qint64>(0, untilMs - since.elapsed())), &loop, &QEventLoop::quit);
        loop.exec();
        return cpuMs() - before;
    };
    double lettersReference = 0, newLinesReference = 0;
    for (const auto& [name, bytes] : sizes) {
        const QString file = pageFile(bytes);
        std::vector<double> columns[7];
        for (int r = 0; r < repetitions; ++r) {
            for (const bool newLines : {false, true}) {
                Page page(file, false);
                page.settle();
                page.caretToEnd();
                columns[newLines ? 2 : 0].push_back(typeBatch(page, newLines));
                if (!newLines) {
                    QElapsedTimer lastKey;
                    lastKey.start();
                    columns[4].push_back(idleCpu(lastKey, 50));
                    columns[5].push_back(idleCpu(lastKey, 500));
                }
                columns[newLines ? 3 : 1].push_back(typeBatch(page, newLines));
            }
            Page page(file, false);
            page.settle();
            page.editor.selectBytes(0, 0);
            columns[6].push_back(typeBatch(page, false));
        }
        double m[7];
        for (int c = 0; c < 7; ++c)
            m[c] = median(columns[c]);
        if (lettersReference == 0) {
            lettersReference = m[0];
            newLinesReference = m[2];
        }
        std::printf("%-7s | %8.2f %8.2f %9.2f %9.2f | %10.2f %10.2f | %8.2f %8.2f | %8.2f\n", name, m[0],
                    m[1], m[2], m[3], m[4], m[5], m[0] / lettersReference, m[2] / newLinesReference, m[6]);
        std::fflush(stdout);
    }
}

void Keystroke(benchmark::State& state) {
    // 0: no journal; 1: journalled; 2: no journal, the editor reporting its edits all the same.
    Page page(pageFile(50u << 20), state.range(0) == 1);
    if (state.range(0) == 2) page.editor.setReportsEdits(true);
    page.settle();
    page.editor.setCursorPosition(1000, 0);
    // The journal's start is written before the timing starts.
    page.keystroke();
    if (page.session) page.session->flushAll();
    int typed = 0;
    for (auto _ : state) {
        page.keystroke();
        if (++typed == 500) {
            state.PauseTiming();
            // Keeps the line from growing without end; an undo would go back to the saved text.
            const long caret = page.editor.caretByte();
            page.editor.replaceBytes(caret - 500, caret, {});
            typed = 0;
            state.ResumeTiming();
        }
    }
}

// A snapshot of the whole text of an untitled 50 MB document, to the disk.
void JournalSnapshot(benchmark::State& state) {
    QTemporaryDir stateDir;
    DocumentManager documents;
    Document* document =
        documents.add(QStringLiteral("Beznazwy1"), DocumentOrigin::untitled(QStringLiteral("Beznazwy1")));
    CodeEditor editor;
    std::string text;
    QString error;
    readFileBytes(pageFile(50u << 20), &text, &error);
    editor.setDocumentText(text, TextEncoding::Utf8);
    RecoverySession session(stateDir.path(), documents);
    attachJournal(&editor, session.journal(document));
    document->keepChangedWithoutUndo();
    for (auto _ : state) {
        session.journal(document)->recordTextReset();
        session.flushAll();
    }
}

// Ten keystrokes a second for ten seconds: the journal's writes to the disk per second of typing.
void DiskWritesWhileTyping(benchmark::State& state) {
    for (auto _ : state) {
        Page page(pageFile(50u << 20), true);
        page.settle();
        page.keystroke(); // the document becomes changed
        page.session->flushAll();
        const std::uint64_t before = page.session->writer().writeCount();
        const qint64 sizeBefore = page.journalSize();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 100; ++i) {
            page.keystroke();
            QTest::qWait(int(std::max<qint64>(0, (i + 1) * 100 - clock.elapsed())));
        }
        page.session->flushAll();
        const double seconds = clock.elapsed() / 1000.0;
        state.counters["writes_per_s"] = double(page.session->writer().writeCount() - before) / seconds;
        state.counters["bytes_per_s"] = double(page.journalSize() - sizeBefore) / seconds;
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times_[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio(const std::string& on, const std::string& off, const char* what) {
        for (const auto& [name, time] : times_)
            if (name.rfind(on, 0) == 0)
                for (const auto& [otherName, otherTime] : times_)
                    if (otherName.rfind(off, 0) == 0 &&
                        name.substr(on.size()) == otherName.substr(off.size()))
                        std::printf("%s (%s): %.3f wall clock, %.3f CPU\n", what, name.c_str(),
                                    time.first / otherTime.first, time.second / otherTime.second);
    }

private:
    std::map<std::string, std::pair<double, double>> times_; // wall clock, CPU
};
} // namespace

BENCHMARK(Keystroke)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(JournalSnapshot)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DiskWritesWhileTyping)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // --table=N: the table's repetitions (0: no table); --table-only: no 50 MB benchmarks.
    int repetitions = 3;
    bool tableOnly = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--table=", 8) == 0)
            repetitions = std::atoi(argv[i] + 8);
        else if (std::strcmp(argv[i], "--table-only") == 0)
            tableOnly = true;
        else
            rest.push_back(argv[i]);
    }
    if (repetitions > 0) {
        sizeTable(repetitions);
        firstEditTable(repetitions);
    }
    if (tableOnly) return 0;
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatio (time against the reference; at most 1.1 is the target):\n");
    reporter.printRatio("Keystroke/1", "Keystroke/0", "keystroke in a 50 MB document: journal on / off");
    reporter.printRatio("Keystroke/2", "Keystroke/0",
                        "keystroke in a 50 MB document: edits reported, no journal / off");
    return 0;
}
