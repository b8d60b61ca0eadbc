// Round trips of the debugger against real PHP with Xdebug (the built-in server of a debug run on
// free loopback ports, one page held at a breakpoint in a long loop for the whole run):
//   BreakToLocals   run from a stop to the next stop (the stack read) and the locals read
//   Step            one step over to the next line
//   BigArrayPage    the first page of children of a 100,000-element array
//   EvalReference   the smallest round trip, an eval of 1: the reference of the ratios
// Each reports its mean time, the reference's mean measured between its iterations, and
// "vs_eval", the ratio of the two.
#include "debugger/breakpoints.h"
#include "debugger/debug_launch.h"
#include "debugger/debug_session.h"
#include "servers/builtin_php_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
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

// The page stopped at a breakpoint in its loop, kept for the whole run.
struct Stopped {
    QTemporaryDir dir;
    BreakpointModel breakpoints;
    DebugSession session;
    BuiltInPhpServer server;
    QNetworkAccessManager network;
    QNetworkReply* reply = nullptr;
    int stops = 0;
    QString error;

    bool start() {
        QFile page(dir.filePath(QStringLiteral("loop.php")));
        if (!page.open(QIODevice::WriteOnly)) return false;
        page.write("<?php\n"
                   "$big = range(1, 100000);\n"
                   "$list = ['a' => 1, 'b' => 'dwa', 'c' => [3, 4]];\n"
                   "for ($i = 0; $i < 1000000000; $i++) {\n"
                   "    $x = $i * 2;\n"
                   "    $y = $x + 1;\n"
                   "}\n");
        page.close();
        if (!session.listen(0, &error)) return false;
        session.setBreakpoints(&breakpoints);
        breakpoints.set(page.fileName(), kLoopLine);
        QObject::connect(&session, &DebugSession::breakAt, [this] { ++stops; });
        QObject::connect(&session, &DebugSession::errorOccurred, [this](const QString& e) { error = e; });
        BuiltInServerConfig preview;
        preview.address = {QStringLiteral("127.0.0.1"), freePort()};
        preview.documentRoot = dir.path();
        preview.routerScript = QStringLiteral(WERTAN_ROUTER_SCRIPT);
        std::optional<BuiltInPhpServer::StartResult> started;
        QObject::connect(&server, &BuiltInPhpServer::started,
                         [&started](const BuiltInPhpServer::StartResult& r) { started = r; });
        server.start(debugServerConfig(preview, session.port()));
        if (!waitUntil([&started] { return started.has_value(); })) {
            error = QStringLiteral("the built-in server gave no answer");
            return false;
        }
        if (!started->ok) {
            error = started->error;
            return false;
        }
        QNetworkRequest request(
            QUrl(QStringLiteral("http://127.0.0.1:%1/loop.php").arg(preview.address.port)));
        request.setRawHeader("Cookie", debugTriggerCookieHeader());
        reply = network.get(request);
        return waitUntil([this] { return stops > 0; });
    }
    ~Stopped() {
        session.close();
        server.stop();
        delete reply;
    }

    // Waits for a job; false if it failed.
    bool await(DbgpJob* job) {
        auto state = std::make_shared<int>(0); // 0 waiting, 1 done, 2 failed
        job->then(&session, [state](const DbgpResult& r) { *state = r.ok ? 1 : 2; });
        return waitUntil([&] { return *state != 0; }) && *state == 1;
    }
    bool stepped(bool (DebugSession::*go)()) {
        const int before = stops;
        return (session.*go)() && waitUntil([&] { return stops > before; });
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

// Runs `once` per iteration, timing it, and after each (untimed) the reference round trip, so that
// the ratio compares times taken under the same load; reports the mean and the ratio.
void timed(benchmark::State& state, const std::function<bool()>& once) {
    if (!stopped) {
        state.SkipWithError("no stopped page (PHP with Xdebug missing?)");
        return;
    }
    double total = 0, reference = 0;
    for (auto _ : state) {
        bool ok = false;
        total += secondsOf(once, &ok);
        state.PauseTiming();
        // The first round trip after a large answer is slower on the engine's side (about 0.8 ms
        // after a page of 100 children); the second one is the reference.
        const bool warm = evalOne();
        bool refOk = false;
        reference += secondsOf(evalOne, &refOk);
        state.ResumeTiming();
        if (!ok || !warm || !refOk) {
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

void BreakToLocals(benchmark::State& state) {
    timed(state,
          [] { return stopped->stepped(&DebugSession::run) && stopped->await(stopped->session.context(0)); });
}

void Step(benchmark::State& state) {
    timed(state, [] { return stopped->stepped(&DebugSession::stepOver); });
}

void BigArrayPage(benchmark::State& state) {
    timed(state, [] { return stopped->await(stopped->session.property(QStringLiteral("$big"), 0)); });
}

BENCHMARK(EvalReference)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BreakToLocals)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(Step)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BigArrayPage)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
