#pragma once
// Real PHP with Xdebug for the debugger's tests: a debug session listening on a free port, the
// built-in server started for a debug run on another free port serving a small page with a loop
// and an included file, and requests sent with the trigger cookie. Every wait has a deadline and
// wakes on events, never sleeps.
#include "debugger/breakpoints.h"
#include "debugger/debug_session.h"
#include "servers/builtin_php_server.h"
#include "support/temp_dir.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

class QNetworkReply;

namespace wertan::test {

// Processes events until the condition holds or the deadline passes.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);
// A port nothing listens on at the moment.
quint16 freeLoopbackPort();
bool xdebugInstalled();

// The page's lines, named so the tests read as the page does.
namespace page {
constexpr int kLoopBody = 6;   // $sum += twice($i);
constexpr int kEcho = 8;       // echo "sum=$sum\n";
constexpr int kThrow = 10;     // throw new RuntimeException('bum');
constexpr int kLast = 14;      // echo "end\n";
constexpr int kTwiceFirst = 3; // in lib.inc: $r = $n * 2;
} // namespace page

struct BreakStop {
    QString path;
    int line = 0;
    QString reason;
};

class DebugFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString indexPath() const;
    QString libPath() const;
    // Sends a request for index.php (with the query) carrying the trigger cookie.
    void request(const QString& query = QString());
    // Waits for the next stop; false when the deadline passed first.
    bool waitForBreak(BreakStop* stop = nullptr);
    // Waits until the page run ended and the reply arrived.
    bool waitForEnd();
    // A job's result, waited for.
    DbgpResult await(DbgpJob* job);
    // The properties of the locals at the stop.
    QList<DbgpProperty> locals();
    // An expression's value at the stop, as text.
    QByteArray value(const QString& expression);

    TempDir dir;
    BreakpointModel breakpoints;
    DebugSession session;
    BuiltInPhpServer server;
    QNetworkAccessManager network;
    QPointer<QNetworkReply> reply;
    QByteArray body;
    bool replied = false;
    QList<BreakStop> stops;
    QList<bool> ends; // pageEnded(reachedBreak) in order
    QStringList errors;
    QStringList lost;
};

} // namespace wertan::test
