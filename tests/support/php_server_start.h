#pragma once
// Starting the built-in PHP server in tests and benchmarks: the start is begun and its answer,
// which comes by signal, is awaited in a local event loop with a deadline.
#include "servers/builtin_php_server.h"

#include <QEventLoop>
#include <QTimer>
#include <optional>

namespace wertan::test {

inline BuiltInPhpServer::StartResult
startBuiltInServer(BuiltInPhpServer& server, const BuiltInServerConfig& config, int readyTimeoutMs = 10000) {
    std::optional<BuiltInPhpServer::StartResult> answer;
    QEventLoop loop;
    QObject::connect(&server, &BuiltInPhpServer::started, &loop,
                     [&](const BuiltInPhpServer::StartResult& result) {
                         answer = result;
                         loop.quit();
                     });
    QTimer::singleShot(readyTimeoutMs + 10000, &loop, &QEventLoop::quit);
    server.start(config, readyTimeoutMs);
    if (!answer) loop.exec();
    if (!answer) return {false, QStringLiteral("no answer by signal before the deadline"), QString(), false};
    return *answer;
}

} // namespace wertan::test
