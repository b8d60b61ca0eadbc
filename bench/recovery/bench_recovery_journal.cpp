// Typing into a 50 MB document with and without its recovery journal. Each keystroke is a key press
// through the editor and the events of the moment (the journal's timer among them), so the journal's
// share of the work, gathering each edit and handing the gathered ones to the writer's thread every
// half second, is in the measured time. The snapshot of the whole text, taken once when the document
// becomes changed, is measured on its own; so are the disk writes per second of typing at 10
// keystrokes a second.
#include "documents/document_manager.h"
#include "editor/ui/code_editor.h"
#include "recovery/journal_writer.h"
#include "recovery/recovery_journal.h"
#include "recovery/recovery_session.h"
#include "recovery/ui/editor_journal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

using namespace wertan;

namespace {
const std::string& largeText() {
    static const std::string text = [] {
        const std::string line = "<?php echo \"Zażółć gęślą jaźń\"; $wiersz[] = strlen($tekst) + 42; ?>\n";
        std::string t;
        t.reserve(50u << 20);
        while (t.size() + line.size() <= (50u << 20))
            t += line;
        return t;
    }();
    return text;
}

// A document of 50 MB in an editor, journalled or not.
struct Page {
    // 0: no journal; 1: journalled; 2: no journal, the editor reporting its edits all the same.
    explicit Page(int journal) {
        editor.setDocumentText(largeText(), TextEncoding::Utf8);
        editor.setModified(false);
        document =
            documents.add(QStringLiteral("duzy.php"), DocumentOrigin::local(QStringLiteral("/tmp/duzy.php")));
        QObject::connect(&editor, &QsciScintilla::modificationChanged, document, [this](bool modified) {
            document->setTextModified(modified);
            if (modified) document->markEdited();
        });
        if (journal == 2) editor.setReportsEdits(true);
        if (journal == 1) {
            session = std::make_unique<RecoverySession>(state.path(), documents);
            attachJournal(&editor, session->journal(document));
        }
        editor.resize(800, 600);
        editor.show();
        editor.setCursorPosition(1000, 0);
        editor.setFocus();
        QApplication::processEvents();
    }
    ~Page() {
        if (session) session->writer().waitUntilIdle();
    }
    void keystroke() {
        QTest::keyClick(&editor, Qt::Key_A);
        QApplication::processEvents();
    }
    QTemporaryDir state;
    DocumentManager documents;
    Document* document = nullptr;
    CodeEditor editor;
    std::unique_ptr<RecoverySession> session;
};

void Keystroke(benchmark::State& state) {
    Page page(int(state.range(0)));
    // The snapshot is taken before the timing starts; it is measured by JournalSnapshot.
    page.keystroke();
    if (page.session) {
        page.session->journal(page.document)->flush();
        page.session->writer().waitUntilIdle();
    }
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

// The copy of the whole text handed to the writer when the document becomes changed (the one time
// the journal touches all of it on the typing thread).
void JournalSnapshot(benchmark::State& state) {
    Page page(1);
    page.keystroke();
    RecoveryJournal* journal = page.session->journal(page.document);
    for (auto _ : state) {
        journal->recordTextReset();
        journal->flush();
        state.PauseTiming();
        page.session->writer().waitUntilIdle();
        state.ResumeTiming();
    }
}

// Ten keystrokes a second for ten seconds: the journal's writes to the disk per second of typing.
void DiskWritesWhileTyping(benchmark::State& state) {
    for (auto _ : state) {
        Page page(1);
        page.keystroke(); // the document becomes changed
        page.session->flushAll();
        const std::uint64_t before = page.session->writer().writeCount();
        const qint64 sizeBefore = QFileInfo(page.session->journal(page.document)->path()).size();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 100; ++i) {
            page.keystroke();
            QTest::qWait(int(std::max<qint64>(0, (i + 1) * 100 - clock.elapsed())));
        }
        page.session->flushAll();
        const double seconds = clock.elapsed() / 1000.0;
        state.counters["writes_per_s"] = double(page.session->writer().writeCount() - before) / seconds;
        state.counters["bytes_per_s"] =
            double(QFileInfo(page.session->journal(page.document)->path()).size() - sizeBefore) / seconds;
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
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatio (time against the reference; at most 1.1 is the target):\n");
    reporter.printRatio("Keystroke/1", "Keystroke/0", "keystroke in a 50 MB document: journal on / off");
    reporter.printRatio("Keystroke/2", "Keystroke/0",
                        "keystroke in a 50 MB document: edits reported, no journal / off");
    return 0;
}
