// The connection's jobs over a real loopback socket, with the test playing the engine: commands go
// one at a time, answers finish their jobs, and the connection closing fails the open ones.
#include "debug_fixture.h"
#include "debugger/dbgp_connection.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace wertan;
using namespace wertan::test;

namespace {

QByteArray framed(const QByteArray& xml) {
    return QByteArray::number(xml.size()) + '\0' + xml + '\0';
}

struct Pair {
    QTcpServer server;
    QTcpSocket engine;
    DbgpConnection* connection = nullptr;

    bool open() {
        if (!server.listen(QHostAddress::LocalHost, 0)) return false;
        engine.connectToHost(QHostAddress::LocalHost, server.serverPort());
        if (!waitUntil([&] { return server.hasPendingConnections(); })) return false;
        connection = new DbgpConnection(server.nextPendingConnection(), &server);
        return waitUntil([&] { return engine.state() == QAbstractSocket::ConnectedState; });
    }
    // The commands the engine has received so far.
    QList<QByteArray> received;
    bool receive(qsizetype count) {
        QByteArray bytes;
        return waitUntil([&] {
            bytes += engine.readAll();
            while (bytes.contains('\0')) {
                const qsizetype end = bytes.indexOf('\0');
                received << bytes.left(end);
                bytes.remove(0, end + 1);
            }
            return received.size() >= count;
        });
    }
};

} // namespace

TEST(DbgpConnectionJobs, OneCommandAtATimeAndFailedWhenTheLineCloses) {
    Pair pair;
    ASSERT_TRUE(pair.open());
    QList<DbgpResult> results;
    auto keep = [&](const DbgpResult& r) { results << r; };
    DbgpJob* first = pair.connection->send(QStringLiteral("stack_get"));
    first->then(&pair.server, keep);
    pair.connection->send(QStringLiteral("eval"), {}, "$i")->then(&pair.server, keep);
    EXPECT_TRUE(results.isEmpty()); // never during send()
    EXPECT_EQ(pair.connection->openJobs(), 2);

    ASSERT_TRUE(pair.receive(1));
    EXPECT_EQ(pair.received[0], "stack_get -i 1");
    // The second waits for the first's answer (sent together, they would have come together).
    EXPECT_EQ(pair.received.size(), 1);
    pair.engine.write(
        framed("<response command=\"stack_get\" transaction_id=\"1\"><stack level=\"0\" "
               "filename=\"file:///a.php\" lineno=\"4\" where=\"{main}\" type=\"file\"/></response>"));
    ASSERT_TRUE(pair.receive(2));
    EXPECT_EQ(pair.received[1], "eval -i 2 -- JGk=");
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].ok);
    ASSERT_EQ(results[0].response.stack.size(), 1);
    EXPECT_EQ(results[0].response.stack[0].line, 4);

    QStringList closed;
    QObject::connect(pair.connection, &DbgpConnection::closed, [&](const QString& why) { closed << why; });
    pair.engine.disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return results.size() == 2; }));
    EXPECT_FALSE(results[1].ok);
    EXPECT_EQ(results[1].error,
              QStringLiteral("Silnik debugowania nie odpowiedział na polecenie „eval”: połączenie "
                             "zostało zerwane."));
    EXPECT_EQ(closed.size(), 1);

    // After the end a command fails at once, but still from the event loop.
    pair.connection->send(QStringLiteral("run"))->then(&pair.server, keep);
    EXPECT_EQ(results.size(), 2);
    ASSERT_TRUE(waitUntil([&] { return results.size() == 3; }));
    EXPECT_TRUE(results[2].error.contains(QStringLiteral("nie ma połączenia")))
        << results[2].error.toStdString();
}

// An engine error finishes the job as failed with the Polish text; the connection goes on.
TEST(DbgpConnectionJobs, EngineErrorFailsOnlyItsJob) {
    Pair pair;
    ASSERT_TRUE(pair.open());
    QList<DbgpResult> results;
    pair.connection->send(QStringLiteral("property_get"), {QStringLiteral("-n"), QStringLiteral("$x")})
        ->then(&pair.server, [&](const DbgpResult& r) { results << r; });
    ASSERT_TRUE(pair.receive(1));
    pair.engine.write(
        framed("<response command=\"property_get\" transaction_id=\"1\"><error code=\"300\"><message>"
               "can not get property</message></error></response>"));
    ASSERT_TRUE(waitUntil([&] { return results.size() == 1; }));
    EXPECT_FALSE(results[0].ok);
    EXPECT_TRUE(
        results[0].error.startsWith(QStringLiteral("Silnik debugowania: nie można odczytać zmiennej")));
    EXPECT_TRUE(pair.connection->isOpen());
}
