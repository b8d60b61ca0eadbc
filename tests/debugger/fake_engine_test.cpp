// The session against a fake engine: a socket of the test connecting to the session's port and
// sending what a broken or hostile engine might. Each ends in a Polish message and the session
// goes back to waiting, ready for the next page run.
#include "debug_fixture.h"
#include "debugger/debug_launch.h"
#include "debugger/debug_session.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace wertan;
using namespace wertan::test;

namespace {

QByteArray framed(const QByteArray& xml) {
    return QByteArray::number(xml.size()) + '\0' + xml + '\0';
}

const QByteArray kInit =
    "<init xmlns=\"urn:debugger_protocol_v1\" fileuri=\"file:///tmp/x.php\" language=\"PHP\" "
    "protocol_version=\"1.0\" appid=\"1\"><engine version=\"3.2.0\">Xdebug</engine></init>";

struct Watch {
    QStringList errors;
    QStringList lost;
    QList<bool> ends;
    int starts = 0;
    explicit Watch(DebugSession& s) {
        QObject::connect(&s, &DebugSession::errorOccurred, [this](const QString& e) { errors << e; });
        QObject::connect(&s, &DebugSession::connectionLost, [this](const QString& e) { lost << e; });
        QObject::connect(&s, &DebugSession::pageEnded, [this](bool b) { ends << b; });
        QObject::connect(&s, &DebugSession::started, [this] { ++starts; });
    }
};

} // namespace

TEST(FakeEngine, MalformedPacketsGiveAPolishError) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"letters for a length", QByteArray("abc\0<init/>\0", 12), "zamiast cyfry"},
        {"a huge length", QByteArray("99999999\0", 9), "za duży"},
        {"no end of packet", QByteArray("5\0<a/>XYZ", 9), "brakuje znaku końca"},
        {"not xml", framed("<init <<<"), "nieprawidłowy komunikat XML"},
        {"an entity bomb", framed("<!DOCTYPE i [<!ENTITY a \"xxxxxxxx\">]><init>&a;</init>"), "DTD"},
        {"a second greeting", framed(kInit) + framed(kInit), "drugi raz"},
        {"an answer nobody asked for",
         framed(kInit) + framed("<response command=\"run\" transaction_id=\"999\" status=\"break\"/>"),
         "nie czekano"},
    };
    DebugSession session;
    QString error;
    ASSERT_TRUE(session.listen(0, &error)) << error.toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Watch watch(session);
        QTcpSocket engine;
        engine.connectToHost(QHostAddress::LocalHost, session.port());
        ASSERT_TRUE(waitUntil([&] { return engine.state() == QAbstractSocket::ConnectedState; }));
        engine.write(c.bytes);
        ASSERT_TRUE(waitUntil([&] { return !watch.errors.isEmpty(); }));
        EXPECT_TRUE(watch.errors.first().contains(QString::fromUtf8(c.says)))
            << watch.errors.first().toStdString();
        // The session closes the connection and waits for the next run; a fault is not a lost line.
        EXPECT_TRUE(waitUntil([&] { return engine.state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_TRUE(waitUntil([&] { return session.state() == DebugSession::State::Listening; }));
        EXPECT_TRUE(watch.lost.isEmpty());
        EXPECT_TRUE(watch.ends.isEmpty());
        session.disconnect();
    }
}

// An engine that goes away in the middle is "connection lost", and the open commands fail.
TEST(FakeEngine, EngineGoneIsConnectionLost) {
    DebugSession session;
    QString error;
    ASSERT_TRUE(session.listen(0, &error)) << error.toStdString();
    Watch watch(session);
    QTcpSocket engine;
    engine.connectToHost(QHostAddress::LocalHost, session.port());
    ASSERT_TRUE(waitUntil([&] { return engine.state() == QAbstractSocket::ConnectedState; }));
    engine.write(framed(kInit));
    ASSERT_TRUE(waitUntil([&] { return watch.starts == 1 && engine.bytesAvailable() > 0; }));
    // The session asked for its features first.
    EXPECT_TRUE(engine.readAll().startsWith("feature_set -i 1 -n max_children -v 100"));
    EXPECT_EQ(session.state(), DebugSession::State::Running);
    engine.disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return !watch.lost.isEmpty(); }));
    EXPECT_TRUE(
        watch.lost.first().startsWith(QStringLiteral("Połączenie z silnikiem debugowania (Xdebug) zostało "
                                                     "zerwane")))
        << watch.lost.first().toStdString();
    EXPECT_TRUE(watch.ends.isEmpty());
    EXPECT_EQ(session.state(), DebugSession::State::Listening);
    // Steps out of turn are refused with a reason.
    EXPECT_FALSE(session.stepOver());
    ASSERT_FALSE(watch.errors.isEmpty());
    EXPECT_TRUE(watch.errors.last().contains(QStringLiteral("nie jest zatrzymany")));
}

TEST(FakeEngine, TakenPortIsToldInPolish) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    DebugSession session;
    QString error;
    EXPECT_FALSE(session.listen(other.serverPort(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("zajęty przez inny program"))) << error.toStdString();
    EXPECT_EQ(session.state(), DebugSession::State::Off);
    EXPECT_TRUE(debugPortTakenMessage(other.serverPort(), QStringLiteral("Address in use"))
                    .contains(QString::number(other.serverPort())));
}

// A second page run that connects while one is debugged waits until the first is over.
TEST(FakeEngine, SecondRunWaitsItsTurn) {
    DebugSession session;
    QString error;
    ASSERT_TRUE(session.listen(0, &error)) << error.toStdString();
    Watch watch(session);
    QTcpSocket first, second;
    for (QTcpSocket* engine : {&first, &second}) {
        engine->connectToHost(QHostAddress::LocalHost, session.port());
        ASSERT_TRUE(waitUntil([&] { return engine->state() == QAbstractSocket::ConnectedState; }));
        engine->write(framed(kInit));
    }
    ASSERT_TRUE(waitUntil([&] { return watch.starts == 1 && first.bytesAvailable() > 0; }));
    EXPECT_EQ(second.bytesAvailable(), 0);
    first.disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return watch.starts == 2 && second.bytesAvailable() > 0; }));
    EXPECT_TRUE(second.readAll().startsWith("feature_set -i 1 "));
    EXPECT_EQ(watch.lost.size(), 1);
    EXPECT_EQ(session.state(), DebugSession::State::Running);
}
