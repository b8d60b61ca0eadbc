// The change marks of a 6,000-line PHP file after an edit. The file is committed to a repository
// made for the run; the document then differs from it in three places (a changed line, two added
// lines, a deleted line), and each iteration edits one more character before the marks are
// computed again:
// - MarksAfterEdit: the hunks against the kept base, the work each refresh does after the debounce;
// - MarksOneEditedLine: the same when the keystroke is the file's only change;
// - MarksWithBaseRead: the same with the repository opened and the base read again, as after a
//   commit or a checkout;
// - ServiceRoundTrip: a refresh through the background service until its answer arrives on the
//   calling thread;
// - DebounceTrigger: the cost a keystroke pays with the marks on (the debounce restarted);
// references: ByteCompare (the two texts compared byte for byte) and GitDiffNoIndex (the git
// command on the two texts written to files, with its start-up).
#include "vcs/change_marks.h"
#include "vcs/line_changes.h"
#include "vcs/repository.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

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

struct Fixture {
    QTemporaryDir dir;
    QString file;
    std::string committed;
    std::string edited;

    Fixture() {
        for (int i = 0; i < kLines; ++i)
            committed += line(i);
        file = dir.filePath(QStringLiteral("strona.php"));
        write(file, committed);
        const std::string root = dir.path().toStdString();
        const std::string git = "git -C '" + root + "' -c user.name=B -c user.email=b@example.invalid ";
        if (std::system(
                (git + "init -q && " + git + "add strona.php && " + git + "commit -q -m v1").c_str()) != 0)
            std::abort();
        edited = committed;
        // Three changes spread over the file.
        edited.replace(edited.find("pole600("), 8, "pole600a(");
        const std::size_t middle = edited.find("function pole3000(");
        edited.insert(middle, "// dodane\n// dodane\n");
        const std::size_t late = edited.find("    return $wynik;\n", edited.find("function pole5400("));
        edited.erase(late, 19);
    }
    static void write(const QString& path, const std::string& bytes) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) std::abort();
        out.write(bytes.data(), qint64(bytes.size()));
    }
    // The document after one more keystroke (toggling a character in line 4,500).
    std::string typed(int n, bool onlyThisEdit = false) const {
        std::string text = onlyThisEdit ? committed : edited;
        const std::size_t at = text.find("pole4500(") + 4;
        text[at] = (n & 1) ? 'P' : 'p';
        return text;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void MarksAfterEdit(benchmark::State& state) {
    const BaseText base = readBase(fixture().file, DiffBase::Index);
    int n = 0;
    std::size_t hunks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string text = fixture().typed(++n);
        state.ResumeTiming();
        hunks = changedLines(base.bytes, text).size();
        benchmark::DoNotOptimize(hunks);
    }
    state.counters["hunks"] = double(hunks);
}

void MarksOneEditedLine(benchmark::State& state) {
    const BaseText base = readBase(fixture().file, DiffBase::Index);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string text = fixture().typed(++n, true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(changedLines(base.bytes, text).size());
    }
}

void MarksWithBaseRead(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string text = fixture().typed(++n);
        state.ResumeTiming();
        benchmark::DoNotOptimize(computeChangeMarks(fixture().file, text).hunks.size());
    }
}

void ServiceRoundTrip(benchmark::State& state) {
    ChangeMarksService service;
    QEventLoop loop;
    QObject::connect(&service, &ChangeMarksService::marksReady, &loop, &QEventLoop::quit);
    quint64 n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string text = fixture().typed(int(++n));
        const QByteArray bytes(text.data(), qsizetype(text.size()));
        state.ResumeTiming();
        service.refresh(1, fixture().file, bytes, n);
        loop.exec();
    }
}

void DebounceTrigger(benchmark::State& state) {
    Debouncer debouncer(300);
    for (auto _ : state)
        debouncer.trigger();
}

void ByteCompare(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string text = fixture().typed(++n);
        state.ResumeTiming();
        benchmark::DoNotOptimize(text == fixture().committed);
    }
}

void GitDiffNoIndex(benchmark::State& state) {
    const QString edited = fixture().dir.filePath(QStringLiteral("zmieniona.php"));
    const std::string command = "git diff --no-index -U0 --no-color '" + fixture().file.toStdString() +
                                "' '" + edited.toStdString() + "' > /dev/null";
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fixture::write(edited, fixture().typed(++n));
        state.ResumeTiming();
        benchmark::DoNotOptimize(std::system(command.c_str()));
    }
}

} // namespace

BENCHMARK(MarksAfterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(MarksOneEditedLine)->Unit(benchmark::kMillisecond);
BENCHMARK(MarksWithBaseRead)->Unit(benchmark::kMillisecond);
BENCHMARK(ServiceRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DebounceTrigger)->Unit(benchmark::kNanosecond);
BENCHMARK(ByteCompare)->Unit(benchmark::kMillisecond);
BENCHMARK(GitDiffNoIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
