// The FTP client against a scripted server: odd replies, silence, dropped connections.
#include "client_probe.h"
#include "test_servers.h"

#include "ftp/ftp_client.h"
#include "support/temp_dir.h"
#include "text/win1250.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <climits>

using namespace wertan::ftp;
using namespace std::chrono_literals;
using wertan::test::ClientProbe;
using wertan::test::ScriptedFtpServer;
using wertan::test::ScriptedSession;
using wertan::test::TempDir;

namespace {

// Returns the command's first word in upper case, or the whole command when it has no space: "retr
// a.txt" gives "RETR" and "PWD" stays "PWD". Handlers compare against upper-case verbs, so the
// case the client sends does not matter.
QByteArray verbOf(const QByteArray& command) {
    const qsizetype space = command.indexOf(' ');
    return (space < 0 ? command : command.left(space)).toUpper();
}

// Runs the event loop until the condition holds or five seconds have passed.
bool waitFor(const std::function<bool()>& condition) {
    // Each pass blocks for at most 50 ms waiting for events, so the loop does not spin. The
    // condition is checked once more at the end, so the result is the final state and not just
    // whether the deadline passed.
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return condition();
}

// Each test gets its own scripted server, temporary directory, client and probe. Members are built
// in declaration order and destroyed in reverse. The probe holds the client by reference, so it is
// declared after the client: it is built once the client exists and destroyed before it.
class Scripted : public ::testing::Test {
protected:
    // Points the client at the scripted server on loopback. The port is set as a string because
    // the setting also accepts a service name such as "ftp". The 3 s timeout is shorter than the 5
    // s limit in waitFor.
    void SetUp() override {
        probe.settings.host = "127.0.0.1";
        probe.settings.port = std::to_string(server.port());
        probe.settings.userName = "wertan";
        probe.settings.password = "tajne";
        probe.settings.timeout = 3s;
    }
    // A failing ASSERT inside this void helper returns only from the helper, so the calling test
    // keeps running after a failed login.
    void login() { ASSERT_TRUE(probe.run(FtpRequestKind::Connect)) << probe.result.errorMessage; }
    // Answers the command verb with the given reply; other commands get the default answers.
    void answer(const QByteArray& verb, const QByteArray& reply) {
        // Replaces any handler set before, since the server holds one onCommand at a time.
        // Returning false hands the command back to the server's defaults, and true means the
        // reply has been sent.
        server.onCommand = [verb, reply](ScriptedSession& s, const QByteArray& command) {
            if (verbOf(command) != verb) return false;
            s.reply(reply);
            return true;
        };
    }
    std::string lastCommand() const {
        return server.commands.isEmpty() ? "" : server.commands.last().toStdString();
    }

    // The server is declared first, so its port is known by the time SetUp runs.
    ScriptedFtpServer server;
    TempDir local;
    FtpClient client;
    ClientProbe probe{client};
};

// Uses a plain client without the fixture, so these are the values before any settings are
// applied: a 15 s timeout, active mode and the "ftp" service name as the port.
TEST(FtpClientDefaults, MatchThoseTheProgramUses) {
    const FtpClient client;
    EXPECT_EQ(client.connection().timeout, std::chrono::seconds(15));
    EXPECT_FALSE(client.connection().passive) << "active data connections unless asked";
    EXPECT_EQ(client.connection().port, "ftp");
    EXPECT_EQ(client.state(), FtpState::NotConnected);
    EXPECT_FALSE(client.connected());
}

// The reply opens with "220-" and ends only at a line with "220" followed by a space. A line
// without digits, an indented " 220" line and an inner "220-" line are all continuation lines. If
// either line is missing from the display, find returns end and the ordering check fails.
TEST_F(Scripted, MultiLineGreetingIsOneReply) {
    server.greeting =
        "220-Witaj na serwerze\r\nlinia bez cyfry\r\n 220 wciety wiersz\r\n220-jeszcze\r\n220 Gotowy\r\n";
    login();
    EXPECT_EQ(probe.connected, std::vector<int>{0});
    EXPECT_EQ(server.commands, (QList<QByteArray>{"USER wertan", "PASS tajne"}));
    EXPECT_TRUE(probe.displayed("< linia bez cyfry"));
    const auto greeting = std::find(probe.display.begin(), probe.display.end(), "< 220 Gotowy");
    const auto user = std::find(probe.display.begin(), probe.display.end(), "> USER wertan");
    EXPECT_LT(greeting, user) << "USER goes out only after the last greeting line";
}

// Covers a CRLF-terminated greeting and a bare-LF one. probe.closed is cleared on each pass
// because the same probe is reused. The error message is the greeting with its line ending
// trimmed. The closed signal comes once, with 0, even though the login never completed.
TEST_F(Scripted, GreetingOtherThan220EndsTheConnect) {
    const std::pair<QByteArray, int> cases[] = {{"421 Zbyt wielu uzytkownikow\r\n", 421},
                                                {"554 Odmowa\n", 554}};
    for (const auto& [greeting, code] : cases) {
        server.greeting = greeting;
        probe.closed.clear();
        EXPECT_FALSE(probe.run(FtpRequestKind::Connect));
        EXPECT_EQ(probe.result.code, code);
        EXPECT_EQ(probe.result.errorMessage, greeting.trimmed().toStdString());
        EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Connect, code));
        EXPECT_FALSE(client.connected());
        EXPECT_EQ(client.state(), FtpState::NotConnected);
        EXPECT_EQ(probe.closed, std::vector<int>{0});
    }
    // A rejected greeting means no command was ever sent, not even USER.
    EXPECT_TRUE(server.commands.isEmpty());
}

// Each row is one request kind and one reply code, and ok says whether the client accepts that
// code for that kind. For example PWD accepts 257 and 250 but not 200, and QUIT answered with 200
// fails. A rejected reply leaves the client Ready, because the connection itself is still fine.
TEST_F(Scripted, AcceptedReplyCodesDecideSuccess) {
    struct Case {
        const char* what;
        FtpRequestKind kind;
        int code;
        bool ok;
    };
    const Case cases[] = {
        {"pwd 257", FtpRequestKind::Pwd, 257, true},    {"pwd 250", FtpRequestKind::Pwd, 250, true},
        {"pwd 200", FtpRequestKind::Pwd, 200, false},   {"cwd 200", FtpRequestKind::Cwd, 200, true},
        {"cwd 250", FtpRequestKind::Cwd, 250, true},    {"cwd 257", FtpRequestKind::Cwd, 257, true},
        {"cwd 226", FtpRequestKind::Cwd, 226, false},   {"cwd 550", FtpRequestKind::Cwd, 550, false},
        {"cdup 250", FtpRequestKind::CdUp, 250, true},  {"cdup 200", FtpRequestKind::CdUp, 200, true},
        {"cdup 257", FtpRequestKind::CdUp, 257, false}, {"mkd 257", FtpRequestKind::Mkd, 257, true},
        {"mkd 250", FtpRequestKind::Mkd, 250, false},   {"size 213", FtpRequestKind::Size, 213, true},
        {"size 200", FtpRequestKind::Size, 200, false}, {"dele 250", FtpRequestKind::Dele, 250, true},
        {"dele 257", FtpRequestKind::Dele, 257, true},  {"dele 200", FtpRequestKind::Dele, 200, false},
        {"quit 200", FtpRequestKind::Quit, 200, false},
    };
    // Captured by reference, so the handler reads whichever code the loop stored before each run.
    int code = 0;
    server.onCommand = [&code](ScriptedSession& s, const QByteArray& command) {
        const QByteArray verb = verbOf(command);
        // Login and TYPE fall back to the server's defaults so the session can be set up. Every
        // other command gets the scripted code.
        if (verb == "USER" || verb == "PASS" || verb == "TYPE") return false;
        s.reply(QByteArray::number(code) + " Odpowiedz\r\n");
        return true;
    };
    login();
    // Set once, so that CWD, MKD, SIZE and DELE all carry an argument.
    probe.request.directory = "katalog";
    probe.request.remoteFile = "plik";
    for (const Case& c : cases) {
        code = c.code;
        EXPECT_EQ(probe.run(c.kind), c.ok) << c.what;
        // lastDone reports 0 on success and the reply code on failure, while result.code holds the
        // reply code in both cases.
        EXPECT_EQ(probe.lastDone(), std::pair(c.kind, c.ok ? 0 : c.code)) << c.what;
        EXPECT_EQ(probe.result.code, c.code) << c.what;
        EXPECT_EQ(probe.result.errorMessage, c.ok ? "" : std::to_string(c.code) + " Odpowiedz") << c.what;
        EXPECT_EQ(client.state(), FtpState::Ready) << c.what;
    }
}

TEST_F(Scripted, RepliesAreReadExactlyWhateverTheyHold) {
    struct Case {
        const char* what;
        QByteArray reply;
        bool ok;
        int code;
        std::string directory;
    };
    // Doubled quotes inside the quoted path collapse to single ones, giving /home/a "b". A
    // multi-line reply takes the path from its last line only, so "/koniec" wins over "/nie/to". A
    // 257 without quotes still succeeds, with an empty directory. "2xx" parses as code 2 and
    // fails. A number too large for an int saturates to INT_MAX.
    const Case cases[] = {
        {"doubled quotes", "257 \"/home/a \"\"b\"\"\" jest biezacy\r\n", true, 257, "/home/a \"b\""},
        {"multi-line", "257-poczatek\r\n257-\"/nie/to\"\r\n257 \"/koniec\"\r\n", true, 257, "/koniec"},
        {"no quoted text", "257 brak cudzyslowu\r\n", true, 257, ""},
        {"binary garbage and an overlong line first",
         QByteArray("\x00\xff\xfe smieci\r\nabc\n", 17) + QByteArray(5000, 'x') + "\r\n257 \"/ok\"\n", true,
         257, "/ok"},
        {"code without a number after it", "2xx nie kod\r\n", false, 2, ""},
        {"code too large", "99999999999999 za duzy\r\n", false, INT_MAX, ""},
    };
    QByteArray reply;
    server.onCommand = [&reply](ScriptedSession& s, const QByteArray& command) {
        if (verbOf(command) != "PWD") return false;
        s.reply(reply);
        return true;
    };
    login();
    for (const Case& c : cases) {
        reply = c.reply;
        EXPECT_EQ(probe.run(FtpRequestKind::Pwd), c.ok) << c.what << ": " << probe.result.errorMessage;
        EXPECT_EQ(probe.result.code, c.code) << c.what;
        // The directory is compared only when the request succeeded.
        if (c.ok) {
            EXPECT_EQ(probe.result.directory, c.directory) << c.what;
        }
        EXPECT_EQ(client.state(), FtpState::Ready) << c.what;
    }
}

// With the greeting cleared the server sends nothing at all. The connect must give up after about
// 300 ms; the lower bound of 250 leaves room for timer granularity. The last check waits until the
// server's control socket is unconnected, proving the client really dropped the connection.
TEST_F(Scripted, SilentServerTimesOutAndIsDropped) {
    probe.settings.timeout = 300ms;
    server.greeting.clear();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(probe.run(FtpRequestKind::Connect));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(probe.result.errorMessage, "426 Timeout");
    EXPECT_EQ(probe.result.code, 426);
    EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Connect, 426));
    EXPECT_FALSE(client.connected());
    EXPECT_EQ(client.state(), FtpState::NotConnected);
    EXPECT_EQ(probe.closed.size(), 1u);
    EXPECT_TRUE(waitFor(
        [this] { return server.session()->control()->state() == QAbstractSocket::UnconnectedState; }));

    // The same for a request after the login.
    server.greeting = "220 Gotowy\r\n";
    // PWD is claimed but never answered, so the request can only end through the timeout, which
    // also ends the session.
    server.onCommand = [](ScriptedSession&, const QByteArray& command) { return verbOf(command) == "PWD"; };
    login();
    EXPECT_FALSE(probe.run(FtpRequestKind::Pwd));
    EXPECT_EQ(probe.result.errorMessage, "426 Timeout");
    EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Pwd, 426));
    EXPECT_FALSE(client.connected());
}

// Sixteen chunks of 1000 bytes, one every 60 ms, take about 960 ms, well over the 300 ms timeout.
// The test passes only if data arriving on the data connection keeps the request from timing out.
// Each chunk uses the next letter, 'a' + sent % 26.
TEST_F(Scripted, DownloadThatKeepsDeliveringDoesNotTimeOut) {
    probe.settings.timeout = 300ms;
    QTimer pacer;
    int sent = 0;
    server.onCommand = [&](ScriptedSession& s, const QByteArray& command) {
        if (verbOf(command) != "RETR") return false;
        s.reply("150 Wysylam\r\n");
        // pacer and sent live on the test's stack, and the lambdas capture them by reference. They
        // stay valid because probe.run drives the event loop inside this test.
        s.openData([&, session = &s](QTcpSocket* data) {
            QObject::connect(&pacer, &QTimer::timeout, [&, session, data] {
                data->write(QByteArray(1000, char('a' + sent % 26)));
                // After the sixteenth chunk the pacer stops, so nothing is written after the data
                // connection closes. Only then does the 226 go out.
                if (++sent == 16) {
                    pacer.stop();
                    session->closeData();
                    session->reply("226 Gotowe\r\n");
                }
            });
            pacer.start(60);
        });
        return true;
    };
    login();
    probe.request.localFile = local.file("wolny.bin");
    probe.request.remoteFile = "wolny.bin";
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(probe.run(FtpRequestKind::Get)) << probe.result.errorMessage;
    EXPECT_GT(clock.elapsed(), 600) << "the transfer took longer than the timeout";
    EXPECT_EQ(wertan::test::readAll(probe.request.localFile).size(), 16000);
    EXPECT_EQ(probe.progress.back(), 16000);
}

// 150 and 226 arrive together before any data. The 70000 bytes follow 100 ms later. The download
// must not end on the 226; it waits until the data connection closes, and the file must hold every
// byte.
TEST_F(Scripted, FinalReplyBeforeTheDataStillWaitsForAllOfIt) {
    server.onCommand = [](ScriptedSession& s, const QByteArray& command) {
        if (verbOf(command) != "RETR") return false;
        s.reply("150 Wysylam\r\n226 Gotowe\r\n");
        s.openData([session = &s](QTcpSocket* data) {
            QTimer::singleShot(100, data, [session, data] {
                data->write(QByteArray(70000, 'p'));
                session->closeData();
            });
        });
        return true;
    };
    login();
    probe.request.localFile = local.file("plik.bin");
    probe.request.remoteFile = "plik.bin";
    ASSERT_TRUE(probe.run(FtpRequestKind::Get)) << probe.result.errorMessage;
    EXPECT_EQ(wertan::test::readAll(probe.request.localFile), QByteArray(70000, 'p'));
}

// Two cases. In the first the data connection is dropped after 5000 bytes and a 426 follows; the
// control connection survives and the client stays Ready. In the second the control connection is
// closed; the request fails with 500 and the session ends. In both cases the old local file must
// keep its content, and no second file may be left in the directory.
TEST_F(Scripted, DroppedConnectionsFailTheDownloadAndKeepTheLocalFile) {
    struct Case {
        const char* what;
        bool dropControl; // else the data connection is dropped and 426 follows
        int code;
        bool connectedAfter;
    };
    const Case cases[] = {{"data dropped", false, 426, true}, {"control dropped", true, 500, false}};
    for (const Case& c : cases) {
        server.onCommand = [&c](ScriptedSession& s, const QByteArray& command) {
            if (verbOf(command) != "RETR") return false;
            s.reply("150 Wysylam\r\n");
            s.openData([&c, session = &s](QTcpSocket* data) {
                data->write(QByteArray(5000, 'd'));
                // Pushes the 5000 bytes out before the drop, so the client has already received
                // part of the file when the transfer fails.
                data->flush();
                if (c.dropControl) {
                    session->closeControl();
                } else {
                    session->dropData();
                    session->reply("426 Polaczenie przerwane\r\n");
                }
            });
            return true;
        };
        // The first case leaves the client connected, so a new login happens only when needed.
        if (!client.connected()) login();
        probe.closed.clear();
        probe.request.localFile = local.write("plik.bin", "stara zawartosc");
        probe.request.remoteFile = "plik.bin";
        EXPECT_FALSE(probe.run(FtpRequestKind::Get)) << c.what;
        EXPECT_EQ(probe.result.code, c.code) << c.what;
        EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Get, c.code)) << c.what;
        EXPECT_EQ(client.connected(), c.connectedAfter) << c.what;
        EXPECT_EQ(client.state(), c.connectedAfter ? FtpState::Ready : FtpState::NotConnected) << c.what;
        EXPECT_EQ(wertan::test::readAll(probe.request.localFile), QByteArray("stara zawartosc")) << c.what;
        EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{"plik.bin"}) << c.what;
        if (c.dropControl) {
            EXPECT_EQ(probe.result.errorMessage,
                      wertan::toWin1250(QStringLiteral("500 Połączenie zostało zamknięte")));
            EXPECT_EQ(probe.closed, std::vector<int>{1});
        } else {
            EXPECT_EQ(probe.result.errorMessage, "426 Polaczenie przerwane");
            EXPECT_TRUE(probe.displayed("! RETR/LIST/NLST Failed"));
        }
    }
}

// The server accepts the upload, closes the data connection at once and still claims 226. With
// most of the 8 MiB still unsent, the test expects a failure with a nonzero code and a message,
// while the control connection stays Ready.
TEST_F(Scripted, UploadCutShortByTheServerFails) {
    server.onCommand = [](ScriptedSession& s, const QByteArray& command) {
        if (verbOf(command) != "STOR") return false;
        s.reply("150 Przyjmuje\r\n");
        s.openData([session = &s](QTcpSocket*) {
            session->closeData();
            session->reply("226 Niby gotowe\r\n");
        });
        return true;
    };
    login();
    probe.request.localFile = local.write("duzy.bin", QByteArray(8 * 1024 * 1024, 'u'));
    probe.request.remoteFile = "duzy.bin";
    EXPECT_FALSE(probe.run(FtpRequestKind::Put));
    EXPECT_NE(probe.lastDone().second, 0);
    EXPECT_FALSE(probe.result.errorMessage.empty());
    EXPECT_EQ(client.state(), FtpState::Ready);
}

// The client is in its default active mode, so the recorded commands are USER, PASS, PORT and
// LIST. PORT must carry the loopback address and two port bytes. LIST has no argument because
// remoteFile is empty. The earlier listing file must survive the 550.
TEST_F(Scripted, ListAnswered550FailsWithItsReply) {
    answer("LIST", "550 Brak katalogu\r\n");
    login();
    probe.request.localFile = local.write("FTPDIR.TXT", "poprzedni listing");
    probe.request.remoteFile.clear();
    EXPECT_FALSE(probe.run(FtpRequestKind::Dir));
    EXPECT_EQ(probe.result.errorMessage, "550 Brak katalogu");
    EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Dir, 550));
    EXPECT_EQ(wertan::test::readAll(probe.request.localFile), QByteArray("poprzedni listing"));
    EXPECT_EQ(client.state(), FtpState::Ready);
    ASSERT_EQ(server.commands.size(), 4);
    EXPECT_TRUE(QRegularExpression("^PORT 127,0,0,1,\\d{1,3},\\d{1,3}$")
                    .match(QString::fromLatin1(server.commands[2]))
                    .hasMatch())
        << server.commands[2].toStdString();
    EXPECT_EQ(server.commands[3], "LIST") << "no TYPE before a listing, no argument without a name";
}

TEST_F(Scripted, PassiveFallsBackToPasvAndConnectsToTheControlPeer) {
    probe.settings.passive = true;
    server.onCommand = [](ScriptedSession& s, const QByteArray& command) {
        const QByteArray verb = verbOf(command);
        if (verb == "EPSV") {
            s.reply("500 Nie znam EPSV\r\n");
        } else if (verb == "PASV") {
            const quint16 port = s.listenPassive();
            // The address in the reply is not the server's: the client must ignore it.
            s.reply("227 Entering Passive Mode (10,255,255,1," + QByteArray::number(port >> 8) + "," +
                    QByteArray::number(port & 0xFF) + ")\r\n");
        } else if (verb == "RETR") {
            // The 150 goes out only once the client has connected to the passive port.
            s.openData([session = &s](QTcpSocket* data) {
                session->reply("150 Wysylam\r\n");
                data->write("dane pasywne");
                session->closeData();
                session->reply("226 Gotowe\r\n");
            });
        } else {
            return false;
        }
        return true;
    };
    login();
    probe.request.remoteFile = "a.txt";
    for (const char* name : {"pierwszy.txt", "drugi.txt"}) {
        probe.request.localFile = local.file(name);
        ASSERT_TRUE(probe.run(FtpRequestKind::Get)) << name << ": " << probe.result.errorMessage;
        EXPECT_EQ(wertan::test::readAll(probe.request.localFile), QByteArray("dane pasywne")) << name;
    }
    EXPECT_EQ(server.commands, (QList<QByteArray>{"USER wertan", "PASS tajne", "TYPE I", "EPSV", "PASV",
                                                  "RETR a.txt", "PASV", "RETR a.txt"}));
}

TEST_F(Scripted, DataConnectionFromAnotherHostIsRefused) {
    QTcpSocket intruder;
    server.onCommand = [&intruder](ScriptedSession& s, const QByteArray& command) {
        if (verbOf(command) != "RETR") return false;
        s.reply("150 Wysylam\r\n");
        // Someone else reaches the client's data port first, from 127.0.0.2.
        const QStringList port = QString::fromLatin1(s.property("port").toByteArray()).split(',');
        // Binding before connecting fixes the intruder's source address.
        intruder.bind(QHostAddress(QStringLiteral("127.0.0.2")));
        QObject::connect(&intruder, &QTcpSocket::connected, [&intruder, session = &s] {
            intruder.write("obce dane");
            session->openData([session](QTcpSocket* data) {
                data->write("dane serwera");
                session->closeData();
                session->reply("226 Gotowe\r\n");
            });
        });
        // The port is rebuilt as p1 * 256 + p2 from the fifth and sixth fields.
        intruder.connectToHost(QHostAddress::LocalHost, quint16(port[4].toUInt() * 256 + port[5].toUInt()));
        return true;
    };
    // Remember the PORT argument where the RETR handler can read it.
    const auto onCommand = server.onCommand;
    // Copies the handler installed above and chains to it, so it must be set after that handler.
    // mid(5) strips "PORT " and keeps only the six numbers. The value is stored as a dynamic
    // property on the session object.
    server.onCommand = [onCommand](ScriptedSession& s, const QByteArray& command) {
        if (verbOf(command) == "PORT") s.setProperty("port", command.mid(5));
        return onCommand(s, command);
    };
    login();
    probe.request.localFile = local.file("plik.bin");
    probe.request.remoteFile = "plik.bin";
    ASSERT_TRUE(probe.run(FtpRequestKind::Get)) << probe.result.errorMessage;
    EXPECT_EQ(wertan::test::readAll(probe.request.localFile), QByteArray("dane serwera"));
    EXPECT_TRUE(probe.displayed(
        wertan::toWin1250(QStringLiteral("! Odrzucono połączenie danych z adresu 127.0.0.2"))));
}

// After the server closes the control connection, closed comes once, with 1. A later request fails
// at once without reaching the server.
TEST_F(Scripted, ServerClosingTheControlConnectionEndsTheSession) {
    login();
    server.session()->closeControl();
    ASSERT_TRUE(waitFor([this] { return !probe.closed.empty(); }));
    EXPECT_EQ(probe.closed, std::vector<int>{1});
    EXPECT_FALSE(client.connected());
    EXPECT_EQ(client.state(), FtpState::NotConnected);
    EXPECT_FALSE(probe.run(FtpRequestKind::Pwd));
    EXPECT_EQ(probe.result.errorMessage, "FTP component not connected");

    // Closed while a request waits for its reply: the request fails.
    server.onCommand = [](ScriptedSession& s, const QByteArray& command) {
        if (verbOf(command) != "PWD") return false;
        s.closeControl();
        return true;
    };
    login();
    EXPECT_FALSE(probe.run(FtpRequestKind::Pwd));
    EXPECT_EQ(probe.result.code, 500);
    EXPECT_EQ(probe.result.errorMessage,
              wertan::toWin1250(QStringLiteral("500 Połączenie zostało zamknięte")));
    EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Pwd, 500));

    // QUIT answered by a close without 221 still ends the session as asked.
    server.onCommand = [](ScriptedSession& s, const QByteArray& command) {
        if (verbOf(command) != "QUIT") return false;
        s.closeControl();
        return true;
    };
    login();
    EXPECT_TRUE(probe.run(FtpRequestKind::Quit)) << probe.result.errorMessage;
    EXPECT_FALSE(client.connected());
}

TEST_F(Scripted, AbortFromAHandlerEndsTheRunningRequest) {
    // PWD is claimed but never answered, so only the abort can end the request.
    server.onCommand = [](ScriptedSession&, const QByteArray& command) { return verbOf(command) == "PWD"; };
    login();
    // The abort is called from inside the client's own display callback, as soon as it echoes the
    // sent PWD. The request then fails with 426 and the connection is dropped. The handler is
    // cleared and the test logs in again, to show the client still works after an abort.
    probe.onDisplay = [this](const std::string& line) {
        if (line == "> PWD") client.abort();
    };
    EXPECT_FALSE(probe.run(FtpRequestKind::Pwd));
    EXPECT_EQ(probe.result.errorMessage, "426 Abort requested");
    EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Pwd, 426));
    EXPECT_FALSE(client.connected());
    EXPECT_EQ(client.state(), FtpState::NotConnected);
    probe.onDisplay = nullptr;
    login();
}

// Listening and then closing yields a local port with nothing behind it, so the connect is
// refused. closed stays empty because no session was ever opened.
TEST_F(Scripted, UnreachableServerIsASocketError) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    probe.settings.port = std::to_string(closed.serverPort());
    closed.close(); // nothing listens there any more
    EXPECT_FALSE(probe.run(FtpRequestKind::Connect));
    EXPECT_EQ(probe.result.code, 500);
    EXPECT_EQ(probe.result.errorMessage, wertan::toWin1250(QStringLiteral("500 Połączenie odrzucone")));
    EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Connect, 500));
    EXPECT_TRUE(probe.closed.empty());

    // The ".invalid" top-level domain is reserved and never resolves. The message only has to
    // start with "500 " and must not mention Winsock; rfind(..., 0) == 0 is a prefix test.
    probe.settings.host = "nie-ma-takiego-hosta.invalid";
    probe.settings.port = "ftp";
    EXPECT_FALSE(probe.run(FtpRequestKind::Connect));
    EXPECT_EQ(probe.result.code, 500);
    EXPECT_EQ(probe.result.errorMessage.rfind("500 ", 0), 0u);
    EXPECT_EQ(probe.result.errorMessage.find("Winsock"), std::string::npos) << probe.result.errorMessage;

    // A service name that cannot be resolved gets its own message, which names the service.
    probe.settings.port = "nie-ma-takiej-uslugi";
    EXPECT_FALSE(probe.run(FtpRequestKind::Connect));
    EXPECT_EQ(probe.result.errorMessage,
              wertan::toWin1250(QStringLiteral("500 Nieznany port lub usługa: nie-ma-takiej-uslugi")));
}

} // namespace
