// Git's change marks in the editor, on a 6,000-line PHP file committed to a repository made for the
// run, opened in an editor the way a page holds it (the document's text is the editor's):
// - Keystroke/0 and Keystroke/1: a typed character and its Backspace, events handled, with the
//   marks off and on (on: the debounce restarted, the revision counted; the refresh waits for the
//   pause), and their ratio; KeystrokeInTurns: the same in two pages typed into in turns, which
//   keeps the machine's changing load out of the ratio;
// - RefreshAfterPause: what follows a pause in the typing, from the debounce's end until the margin
//   shows the new marks (the text encoded as its file would be, the background diff, the margin
//   painted): wall time, and the UI thread's CPU time, which is what the user could feel.
#include "documents/document.h"
#include "editor/ui/code_editor.h"
#include "editor/ui/editor_text_buffer.h"
#include "text/document_text.h"
#include "vcs/document_change_marks.h"
#include "vcs/ui/change_margin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

using namespace wertan;
using namespace wertan::vcs;

namespace {

constexpr int kLines = 6000;

std::string line(int i) {
    switch (i % 6) {
    case 0:
        return "function pole" + std::to_string(i) + "($wiersz, $kolumna = 'nazwa')\n";
    case 1:
        return "{\n";
    case 2:
        return "    $wynik = mysql_query(\"SELECT * FROM tabela WHERE id = \" . intval($wiersz));\n";
    case 3:
        return "    echo '<td class=\"komorka\">' . htmlspecialchars($kolumna) . '</td>'; // " +
               std::to_string(i) + "\n";
    case 4:
        return "    return $wynik;\n";
    default:
        return "}\n";
    }
}

// The file committed, then opened with three changes spread over it (a changed line, two added
// lines, a deleted line), as a user finds it after some work.
struct Repository {
    QTemporaryDir dir;
    QString file;
    std::string edited;
    Repository() {
        std::string committed;
        for (int i = 0; i < kLines; ++i)
            committed += line(i);
        file = dir.filePath(QStringLiteral("strona.php"));
        write(committed);
        const std::string root = dir.path().toStdString();
        const std::string git = "git -C '" + root + "' -c user.name=B -c user.email=b@example.invalid ";
        if (std::system(
                (git + "init -q && " + git + "add strona.php && " + git + "commit -q -m v1").c_str()) != 0)
            std::abort();
        edited = committed;
        edited.replace(edited.find("pole600("), 8, "pole600a(");
        edited.insert(edited.find("function pole3000("), "// dodane\n// dodane\n");
        edited.erase(edited.find("    return $wynik;\n", edited.find("function pole5400(")), 19);
    }
    void write(const std::string& bytes) const {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) std::abort();
        out.write(bytes.data(), qint64(bytes.size()));
    }
};

Repository& repository() {
    static Repository r;
    return r;
}

QByteArray fileBytes(const Document& document) {
    const DocumentFileBytes bytes(document.text().utf8(), document.format().encoding,
                                  document.format().byteOrderMark);
    QByteArray result;
    result.reserve(qsizetype(bytes.size()));
    bytes.produce([&result](std::string_view piece) {
        result.append(piece.data(), qsizetype(piece.size()));
        return true;
    });
    return result;
}

struct Page {
    explicit Page(bool marksOn) {
        auto buffer = std::make_unique<EditorTextBuffer>();
        EditorTextBuffer* text = buffer.get();
        document = std::make_unique<Document>(QStringLiteral("strona.php"),
                                              DocumentOrigin::local(repository().file), std::move(buffer));
        document->setFormat(TextFormat{TextEncoding::Windows1250, false, LineEnd::Lf});
        editor.showText(*text);
        QObject::connect(&editor, &QsciScintilla::textChanged, document.get(), &Document::noteTextChanged);
        editor.setDocumentText(repository().edited, TextEncoding::Windows1250);
        editor.resize(800, 600);
        editor.show();
        editor.setFocus();
        if (marksOn) {
            ChangeMargin::install(&editor);
            marks = std::make_unique<DocumentChangeMarks>(document.get(), &service,
                                                          [this] { return fileBytes(*document); });
            QObject::connect(marks.get(), &DocumentChangeMarks::marksChanged, &editor,
                             [this] { ChangeMargin::show(&editor, marks->marks()); });
            settle();
        }
        // The caret in line 4,500.
        const long at = editor.byteOfLineCharacter(4500, 10);
        editor.selectBytes(at, at);
        QApplication::processEvents();
    }
    // The marks of the present text are shown.
    void settle() {
        while (!marks->isCurrent() || marks->markedRevision() == 0) {
            marks->refreshNow();
            QEventLoop loop;
            QObject::connect(marks.get(), &DocumentChangeMarks::marksChanged, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    void keystroke(int key) {
        QTest::keyClick(&editor, Qt::Key(key));
        QApplication::processEvents();
    }

    ChangeMarksService service;
    std::unique_ptr<Document> document;
    CodeEditor editor;
    std::unique_ptr<DocumentChangeMarks> marks;
};

void Keystroke(benchmark::State& state) {
    Page page(state.range(0) != 0);
    for (auto _ : state) {
        page.keystroke(Qt::Key_A);
        page.keystroke(Qt::Key_Backspace);
    }
    state.SetLabel(state.range(0) != 0 ? "marks on" : "marks off");
}

double threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The same keystrokes in two pages open side by side, one with the marks and one without, taken in
// turns, so that the load of the machine weighs on both alike; the ratio is the measure.
void KeystrokeInTurns(benchmark::State& state) {
    Page off(false);
    Page on(true);
    double wall[2] = {0, 0}, cpu[2] = {0, 0};
    QElapsedTimer clock;
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            Page& page = i == 0 ? off : on;
            page.editor.setFocus();
            clock.start();
            const double cpuBefore = threadCpuNs();
            page.keystroke(Qt::Key_A);
            page.keystroke(Qt::Key_Backspace);
            cpu[i] += threadCpuNs() - cpuBefore;
            wall[i] += double(clock.nsecsElapsed());
        }
    }
    const double n = double(state.iterations());
    state.counters["off_us"] = wall[0] / n / 1000;
    state.counters["on_us"] = wall[1] / n / 1000;
    state.counters["ratio_wall"] = wall[1] / wall[0];
    state.counters["ratio_cpu"] = cpu[1] / cpu[0];
}

void RefreshAfterPause(benchmark::State& state) {
    Page page(true);
    std::size_t hunks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        page.keystroke(Qt::Key_A);
        state.ResumeTiming();
        // What the debounce's end runs, until the margin shows the answer.
        QEventLoop loop;
        QObject::connect(page.marks.get(), &DocumentChangeMarks::marksChanged, &loop, &QEventLoop::quit);
        page.marks->refreshNow();
        loop.exec();
        hunks = page.marks->marks().hunks.size();
    }
    state.counters["hunks"] = double(hunks);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times_[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio() const {
        for (const auto& [name, on] : times_) {
            if (name.rfind("Keystroke/1", 0) != 0) continue;
            std::string offName = name;
            offName.replace(0, 11, "Keystroke/0");
            if (const auto off = times_.find(offName); off != times_.end())
                std::printf("keystroke, marks on / off (%s): %.3f wall clock, %.3f CPU\n", name.c_str(),
                            on.first / off->second.first, on.second / off->second.second);
        }
    }

private:
    std::map<std::string, std::pair<double, double>> times_;
};

} // namespace

BENCHMARK(Keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(KeystrokeInTurns)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(RefreshAfterPause)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
