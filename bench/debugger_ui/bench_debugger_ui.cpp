// The debugger's views at a stop, against real PHP with Xdebug (the built-in server of a debug run
// on free loopback ports, one page held in a long loop for the whole run), timed until painted:
//   BreakToPainted   run from a stop to the next: the editor's line marked, the stack listed, the
//                    locals read into the variable tree and the editor and tree painted
//   StepToPainted    the same after one step over
//   BigArrayPage     a page of 100 children of a 100,000-element array's node read and painted
//   EvalReference    the smallest round trip, an eval of 1: the reference of the ratios
// Each reports its mean time, the reference's mean measured between its iterations, and "vs_eval".
#include "debugger/breakpoints.h"
#include "debugger/debug_launch.h"
#include "debugger/debug_session.h"
#include "debugger/ui/debugger_panels.h"
#include "debugger/variable_tree.h"
#include "editor/ui/code_editor.h"
#include "servers/builtin_php_server.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

using namespace wertan;

namespace {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000) {
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(50);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

constexpr int kLoopLine = 5;
const QByteArray kPage = "<?php\n"
                         "$big = range(1, 100000);\n"
                         "$list = ['a' => 1, 'b' => 'dwa', 'c' => [3, 4]];\n"
                         "for ($i = 0; $i < 1000000000; $i++) {\n"
                         "    $x = $i * 2;\n"
                         "    $y = $x + 1;\n"
                         "}\n";

// The page stopped in its loop, with the views a stop fills.
struct Stopped {
    QTemporaryDir dir;
    BreakpointModel breakpoints;
    DebugSession session;
    BuiltInPhpServer server;
    QNetworkAccessManager network;
    QNetworkReply* reply = nullptr;
    VariableTreeModel tree;
    CodeEditor editor;
    VariablesPanel variables{tree};
    StackPanel stack;
    int stops = 0;
    int shown = 0; // stops whose views are painted
    QString error;

    bool start() {
        QFile page(dir.filePath(QStringLiteral("loop.php")));
        if (!page.open(QIODevice::WriteOnly)) return false;
        page.write(kPage);
        page.close();
        editor.setDocumentBytes(std::string_view(kPage.constData(), std::size_t(kPage.size())));
        editor.resize(800, 400);
        editor.show();
        variables.resize(600, 400);
        variables.show();
        stack.show();
        tree.setSession(&session);
        if (!session.listen(0, &error)) return false;
        session.setBreakpoints(&breakpoints);
        breakpoints.set(page.fileName(), kLoopLine);
        // What the program does at a stop: the line marked, the stack listed, the locals asked for.
        QObject::connect(&session, &DebugSession::breakAt, [this](const QString&, int line, const QString&) {
            ++stops;
            editor.gotoLineColumn(line, 1);
            editor.setExecutionLine(line - 1);
            stack.setFrames(session.stackFrames());
            tree.load(0);
        });
        QObject::connect(&tree, &VariableTreeModel::loaded, [this] {
            variables.tree()->viewport()->repaint();
            editor.viewport()->repaint();
            ++shown;
        });
        QObject::connect(&session, &DebugSession::errorOccurred, [this](const QString& e) { error = e; });
        BuiltInServerConfig preview;
        preview.address = {QStringLiteral("127.0.0.1"), freePort()};
        preview.documentRoot = dir.path();
        preview.routerScript = QStringLiteral(WERTAN_ROUTER_SCRIPT);
        std::optional<BuiltInPhpServer::StartResult> started;
        QObject::connect(&server, &BuiltInPhpServer::started,
                         [&started](const BuiltInPhpServer::StartResult& r) { started = r; });
        server.start(debugServerConfig(preview, session.port()));
        if (!waitUntil([&started] { return started.has_value(); }) || !started->ok) {
            error = started ? started->error : QStringLiteral("the built-in server gave no answer");
            return false;
        }
        QUrl address(QStringLiteral("http://127.0.0.1:%1/loop.php").arg(preview.address.port));
        reply = network.get(QNetworkRequest(withDebugTrigger(address)));
        return waitUntil([this] { return shown > 0; });
    }
    ~Stopped() {
        session.close();
        server.stop();
        delete reply;
    }

    bool await(DbgpJob* job) {
        auto state = std::make_shared<int>(0);
        job->then(&session, [state](const DbgpResult& r) { *state = r.ok ? 1 : 2; });
        return waitUntil([&] { return *state != 0; }) && *state == 1;
    }
    bool goOnAndShow(bool (DebugSession::*go)()) {
        const int before = shown;
        return (session.*go)() && waitUntil([&] { return shown > before; });
    }
};

std::unique_ptr<Stopped> stopped;

double secondsOf(const std::function<bool()>& once, bool* ok) {
    const auto t0 = std::chrono::steady_clock::now();
    *ok = once();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool evalOne() {
    return stopped->await(stopped->session.eval(QStringLiteral("1")));
}

// Times `once` per iteration, then (untimed) a warming eval and the reference eval.
void timed(benchmark::State& state, const std::function<bool()>& once,
           const std::function<bool()>& prepare = {}) {
    if (!stopped) {
        state.SkipWithError("no stopped page (PHP with Xdebug missing?)");
        return;
    }
    double total = 0, reference = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool prepared = !prepare || prepare();
        state.ResumeTiming();
        bool ok = false;
        total += secondsOf(once, &ok);
        state.PauseTiming();
        const bool warm = evalOne();
        bool refOk = false;
        reference += secondsOf(evalOne, &refOk);
        state.ResumeTiming();
        if (!prepared || !ok || !warm || !refOk) {
            state.SkipWithError(stopped->error.toUtf8().constData());
            return;
        }
    }
    state.counters["mean_us"] = total / double(state.iterations()) * 1e6;
    state.counters["eval_us"] = reference / double(state.iterations()) * 1e6;
    state.counters["vs_eval"] = total / reference;
}

void EvalReference(benchmark::State& state) {
    timed(state, evalOne);
}

void BreakToPainted(benchmark::State& state) {
    timed(state, [] { return stopped->goOnAndShow(&DebugSession::run); });
}

void StepToPainted(benchmark::State& state) {
    timed(state, [] { return stopped->goOnAndShow(&DebugSession::stepOver); });
}

// The tree of the stop read anew (untimed), then the node's next page asked for, its rows made and
// the opened node painted.
void BigArrayPage(benchmark::State& state) {
    const auto prepare = [] {
        const int before = stopped->shown;
        stopped->tree.load(0);
        return waitUntil([&] { return stopped->shown > before && stopped->tree.pendingRequests() == 0; });
    };
    timed(
        state,
        [] {
            VariableTreeModel& tree = stopped->tree;
            const QModelIndex big = tree.find(QStringLiteral("$big"));
            if (!big.isValid()) return false;
            const int rows = tree.rowCount(big);
            tree.fetchNextPage(big);
            if (!waitUntil([&] { return tree.pendingRequests() == 0; }) || tree.rowCount(big) <= rows)
                return false;
            stopped->variables.tree()->expand(big);
            stopped->variables.tree()->viewport()->repaint();
            return true;
        },
        prepare);
}

BENCHMARK(EvalReference)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BreakToPainted)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(StepToPainted)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BigArrayPage)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    stopped = std::make_unique<Stopped>();
    if (!stopped->start()) {
        std::fprintf(stderr, "cannot stop a page under Xdebug: %s\n", qPrintable(stopped->error));
        stopped.reset();
    }
    benchmark::RunSpecifiedBenchmarks();
    stopped.reset();
    benchmark::Shutdown();
    return 0;
}
