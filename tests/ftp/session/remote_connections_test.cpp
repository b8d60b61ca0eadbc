// The program's connections to remote sites, without any window: documents of one site stored
// and fetched through one shared session (pyftpdlib over FTP, OpenSSH's sshd over SFTP), stores
// queued and replaced, a connection the server dropped made again, a server that is gone, and a
// certificate question answered after the request's deadline.
#include "job_outcome.h"
#include "ssh_test_server.h"
#include "test_servers.h"

#include "ftp/remote_connections.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace wertan::ftp;
using namespace wertan::test;

namespace {

// Pumps the event loop, waiting at most 20 ms per round for events, until ready() holds or the
// deadline passes. ready() is asked once more at the end, so a condition that came true in the
// last round still counts.
bool waitUntil(const std::function<bool()>& ready, int timeoutMs = 30000) {
    for (QDeadlineTimer deadline(timeoutMs); !ready() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return ready();
}

// One endpoint for every origin of its host and login; what the user trusted is kept.
class FixedEndpoints : public SiteEndpoints {
public:
    // Matches on host and login only, so the origin's protocol and file do not matter. The error
    // text is what the store's error ends with; see "nieznany serwer" further down.
    std::optional<RemoteEndpoint> endpointFor(const RemoteOrigin& origin, QString* error) override {
        if (origin.host != endpoint.host || origin.login != endpoint.login) {
            *error = QStringLiteral("nieznany serwer");
            return std::nullopt;
        }
        return endpoint;
    }
    // Keeps the fingerprint on the endpoint, so the next endpointFor hands out the trust. The
    // questions test checks that it is set after a yes and empty after a withdrawn question.
    void trusted(const RemoteEndpoint&, const std::string& fingerprint) override {
        endpoint.trustedFingerprint = fingerprint;
    }
    RemoteEndpoint endpoint;
};

// Trusts every server at once, or holds the question for the test to answer later.
class Questions : public RemoteQuestions {
public:
    // With hold set, the answer callback is kept in held for the test to call later; otherwise the
    // answer is yes at once. asked counts questions either way.
    void askTrust(const RemoteEndpoint&, const ServerIdentity&, RemoteSession::TrustAnswer answer) override {
        ++asked;
        if (hold)
            held = std::move(answer);
        else
            answer(true);
    }
    // Every passphrase question is declined.
    void askPassphrase(const RemoteEndpoint&, const QString&, bool,
                       RemoteSession::PassphraseAnswer answer) override {
        answer(std::nullopt);
    }
    // Counts the times the connections take back open questions.
    void withdraw() override { ++withdrawn; }
    bool hold = false;
    int asked = 0;
    int withdrawn = 0;
    RemoteSession::TrustAnswer held;
};

enum class Server { Pyftpdlib, Sshd };

class Connections : public ::testing::TestWithParam<Server> {
protected:
    // The known_hosts file starts empty in a throw-away folder, so sshd's host key is unknown and
    // asked about exactly once per test.
    void SetUp() override {
        connections.setQuestions(&questions);
        connections.setKnownHostsFile(keys.file(QStringLiteral("known_hosts")));
        QObject::connect(&connections, &RemoteConnections::logLine,
                         [this](const QString& line) { log << line; });
    }

    // faults are passed only to pyftpdlib. pyftpdlib serves root as "/", while SFTP paths are the
    // real absolute paths on disk, hence the two values of folder.
    void startServer(const QStringList& faults = {}) {
        if (GetParam() == Server::Pyftpdlib) {
            ftp = std::make_unique<PyFtpServer>(root.path(), QStringLiteral("127.0.0.1"), faults);
            ASSERT_TRUE(ftp->running()) << str(ftp->error());
            endpoints.endpoint.protocol = RemoteProtocol::Ftp;
            endpoints.endpoint.port = ftp->port();
            endpoints.endpoint.login = "wertan";
            endpoints.endpoint.password = "tajne";
            endpoints.endpoint.passive = true;
            folder = "/";
        } else {
            QString error;
            ASSERT_TRUE(makeKeyPair(clientKey, {}, &error)) << str(error);
            ssh = std::make_unique<SshServer>(
                SshServer::Options{root.path(), clientKey + QStringLiteral(".pub"), {}});
            ASSERT_TRUE(ssh->running()) << str(ssh->error());
            endpoints.endpoint.protocol = RemoteProtocol::Sftp;
            endpoints.endpoint.port = ssh->port();
            endpoints.endpoint.login = SshServer::user().toStdString();
            endpoints.endpoint.keyFile = clientKey;
            folder = root.path().toStdString() + "/";
        }
        endpoints.endpoint.host = "127.0.0.1";
    }

    // The local copy's name gets a running number, so two origins of one document, such as b.php
    // twice, have separate local files. This lets the test delete one copy without touching the
    // other.
    RemoteOrigin origin(const std::string& name, const QByteArray& text = {}) {
        RemoteOrigin made;
        made.host = endpoints.endpoint.host;
        made.login = endpoints.endpoint.login;
        made.protocol = endpoints.endpoint.protocol;
        made.remoteFile = folder + name;
        made.localCopy = local.write(QString::fromStdString(name) + QString::number(++copies), text);
        return made;
    }

    // The one session of the site, whose logins are counted from its first use on.
    RemoteSession* siteSession() {
        // The counting flag hooks connectionChanged only once. logins then grows by one on each
        // change to up and never on a change to down.
        RemoteSession* session = connections.session(endpoints.endpoint);
        if (session && !counting) {
            counting = true;
            QObject::connect(session, &RemoteSession::connectionChanged,
                             [this](bool up) { logins += up ? 1 : 0; });
        }
        return session;
    }

    // Reads the file from the served folder on disk. A missing file reads as the "<brak pliku>"
    // marker from fileBytes.
    QByteArray served(const std::string& name) const {
        return fileBytes(QDir(root.path()).filePath(QString::fromStdString(name)));
    }

    // Members are built in the order they are declared. keys comes before clientKey, which is made
    // from it, and endpoints and questions come before connections, which is built from endpoints
    // and destroyed before it.
    TempDir root;
    TempDir local;
    TempDir keys;
    QString clientKey = keys.file(QStringLiteral("klucz"));
    std::unique_ptr<PyFtpServer> ftp;
    std::unique_ptr<SshServer> ssh;
    std::string folder;
    FixedEndpoints endpoints;
    Questions questions;
    RemoteConnections connections{endpoints};
    QStringList log;
    int copies = 0;
    bool counting = false;
    int logins = 0;
};

// An 8 MiB store keeps the one session busy while further stores for the same site queue behind
// it.
TEST_P(Connections, DocumentsOfOneSiteShareASessionAndTheNewestStoreOfADocumentWins) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    RemoteSession* session = siteSession();
    ASSERT_NE(session, nullptr);

    const QByteArray big = randomBytes(8 * 1024 * 1024, 1);
    RemoteJob* first = connections.store(origin("duzy.php", big));
    // Waiting for busy makes sure the next two stores are queued, not started.
    ASSERT_TRUE(waitUntil([&] { return session->busy(); }));
    // While the first store runs, another document is stored twice: the second takes the place
    // of the first, whose local copy is gone by the time the queue would reach it.
    const RemoteOrigin older = origin("b.php", "<?php echo 1; ?>");
    // The two stores of b.php share a remote file, so the newer takes the queued one's place.
    // Deleting the older local copy shows that the replaced job never reads it, yet the test
    // expects it to report success.
    RemoteJob* replaced = connections.store(older);
    RemoteJob* newest = connections.store(origin("b.php", "<?php echo 2; ?>"));
    QFile::remove(older.localCopy);
    EXPECT_TRUE(connections.busy());

    // This job is never awaited, so its end is recorded through a connection of its own, made
    // before the awaits run the loop.
    Outcome replacedOutcome;
    QObject::connect(replaced, &RemoteJob::done, [&] {
        replacedOutcome.finished = true;
        replacedOutcome.ok = replaced->succeeded();
        replacedOutcome.error = replaced->error();
    });
    const Outcome bigStored = await(first);
    const Outcome stored = await(newest);
    ASSERT_TRUE(bigStored.ok) << str(bigStored.error) << str(log.join('\n'));
    ASSERT_TRUE(stored.ok) << str(stored.error);
    ASSERT_TRUE(waitUntil([&] { return replacedOutcome.finished; }));
    EXPECT_TRUE(replacedOutcome.ok) << str(replacedOutcome.error);
    EXPECT_EQ(served("duzy.php"), big);
    EXPECT_EQ(served("b.php"), QByteArray("<?php echo 2; ?>"));
    EXPECT_FALSE(connections.busy());

    // A fetch goes through the same session.
    RemoteOrigin back = origin("b.php");
    // The local copy is removed, so the fetch must write it anew.
    QFile::remove(back.localCopy);
    const Outcome fetched = await(connections.fetch(back));
    ASSERT_TRUE(fetched.ok) << str(fetched.error);
    EXPECT_EQ(fileBytes(back.localCopy), QByteArray("<?php echo 2; ?>"));

    // Everything went through one session and one login. SFTP asked once about the unknown host
    // key; plain FTP asked nothing.
    EXPECT_EQ(connections.sessionCount(), 1);
    EXPECT_EQ(connections.sessionOf(back), session);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(questions.asked, GetParam() == Server::Sshd ? 1 : 0); // the unknown host key, once
}

// For FTP the fault makes pyftpdlib drop the idle connection. For SFTP the test drops it by hand,
// and the flags are not used.
TEST_P(Connections, AConnectionTheServerDroppedIsMadeAgainOnce) {
    ASSERT_NO_FATAL_FAILURE(startServer({QStringLiteral("--idle-timeout"), QStringLiteral("1")}));
    RemoteSession* session = siteSession();
    ASSERT_TRUE(await(connections.store(origin("a.php", "pierwszy"))).ok) << str(log.join('\n'));
    if (ftp)
        ASSERT_TRUE(waitUntil([&] { return !session->connected(); })) << "the idle connection was dropped";
    else
        ssh->dropConnections();

    const Outcome again = await(connections.store(origin("a.php", "drugi")));
    ASSERT_TRUE(again.ok) << str(again.error) << str(log.join('\n'));
    EXPECT_EQ(served("a.php"), QByteArray("drugi"));
    // One new connection: made before the job (FTP saw the drop), or by the session inside it
    // (SFTP finds out on the first request), which notes it.
    const auto notes = std::count_if(
        log.begin(), log.end(), [](const QString& line) { return line.contains(QStringLiteral("zerwane")); });
    // Each login past the first and each logged drop note count as one reconnect, and exactly one
    // is expected. For example, FTP with the drop seen beforehand gives logins 2 and notes 0, so 2
    // - 1 + 0 = 1.
    EXPECT_EQ(logins - 1 + int(notes), 1) << str(log.join('\n'));
    EXPECT_EQ(connections.sessionCount(), 1);
}

// Resetting both pointers, one of which is already null, stops whichever server runs, so new
// connections are refused.
TEST_P(Connections, AServerThatIsGoneGivesAPolishErrorWithTheReason) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_TRUE(await(connections.store(origin("a.php", "pierwszy"))).ok) << str(log.join('\n'));
    ftp.reset();
    ssh.reset();

    for (RemoteJob* job : {connections.store(origin("a.php", "drugi")), connections.fetch(origin("a.php"))}) {
        const Outcome failed = await(job);
        ASSERT_TRUE(failed.finished);
        EXPECT_FALSE(failed.ok);
        // The refusal reason may come in Polish or in English, so both words are accepted.
        EXPECT_TRUE(failed.error.startsWith(QStringLiteral("Nie można"))) << str(failed.error);
        EXPECT_TRUE(failed.error.contains(QStringLiteral("odrzuc"), Qt::CaseInsensitive) ||
                    failed.error.contains(QStringLiteral("refused"), Qt::CaseInsensitive))
            << str(failed.error);
    }
    // An origin of a server no endpoint knows says so.
    RemoteOrigin unknown = origin("a.php", "x");
    // A host no endpoint knows makes FixedEndpoints fail, and its text follows the Polish store
    // prefix exactly.
    unknown.host = "nieznany.example";
    const Outcome refused = await(connections.store(unknown));
    EXPECT_EQ(refused.error, QStringLiteral("Nie można zapisać pliku na serwerze: nieznany serwer"));
}

// Names the instances Ftp and Sftp.
INSTANTIATE_TEST_SUITE_P(Servers, Connections, ::testing::Values(Server::Pyftpdlib, Server::Sshd),
                         [](const auto& info) { return info.param == Server::Pyftpdlib ? "Ftp" : "Sftp"; });

// A server that drops the connection during every upload: the store is run again once on a new
// connection, and the second failure is the job's error; the file on the server is untouched.
TEST(ConnectionsRetry, AStoreCutOffTwiceIsReportedAfterOneRetry) {
    // The server copy starts as "stary". 512 KiB is more than the 65536 bytes after which the
    // server drops every upload, so both attempts are cut off.
    TempDir root;
    TempDir local;
    root.write(QStringLiteral("a.php"), "stary");
    PyFtpServer server(root.path(), QStringLiteral("127.0.0.1"),
                       {QStringLiteral("--drop-stor-after"), QStringLiteral("65536")});
    ASSERT_TRUE(server.running()) << str(server.error());
    FixedEndpoints endpoints;
    endpoints.endpoint.host = "127.0.0.1";
    endpoints.endpoint.port = server.port();
    endpoints.endpoint.login = "wertan";
    endpoints.endpoint.password = "tajne";
    endpoints.endpoint.passive = true;
    RemoteConnections connections(endpoints);
    QStringList log;
    QObject::connect(&connections, &RemoteConnections::logLine, [&](const QString& line) { log << line; });

    // The protocol is left at its default, as is the endpoint's, so this is plain FTP.
    RemoteOrigin origin{"127.0.0.1",
                        {},
                        "wertan",
                        "/a.php",
                        local.write(QStringLiteral("a.php"), randomBytes(512 * 1024, 7))};
    const Outcome failed = await(connections.store(origin));
    ASSERT_TRUE(failed.finished);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.startsWith(QStringLiteral("Nie można zapisać pliku na serwerze")))
        << str(failed.error);
    // Exactly one retry note, and two USER commands for the two logins.
    EXPECT_EQ(log.count(QStringLiteral("! Połączenie z serwerem zostało zerwane; ponowna próba")), 1)
        << str(log.join('\n'));
    EXPECT_EQ(log.count(QStringLiteral("> USER wertan")), 2);
    // Both cut uploads leave the file on the server as it was.
    EXPECT_EQ(fileBytes(QDir(root.path()).filePath(QStringLiteral("a.php"))), QByteArray("stary"));
}

// The session a window browses with is kept alive; once no window uses it, it is left alone.
TEST(ConnectionsKeepAlive, OnlyASessionInUseSendsKeepAlives) {
    TempDir root;
    PyFtpServer server(root.path());
    ASSERT_TRUE(server.running()) << str(server.error());
    FixedEndpoints endpoints;
    endpoints.endpoint.host = "127.0.0.1";
    endpoints.endpoint.port = server.port();
    endpoints.endpoint.login = "wertan";
    endpoints.endpoint.password = "tajne";
    RemoteConnections connections(endpoints);
    // Keep-alives would be due every 50 ms.
    connections.setKeepAliveInterval(std::chrono::milliseconds(50));
    QStringList log;
    QObject::connect(&connections, &RemoteConnections::logLine, [&](const QString& line) { log << line; });
    RemoteSession* session = connections.session(endpoints.endpoint);
    ASSERT_TRUE(await(session->connectToServer()).ok) << str(log.join('\n'));
    // 300 ms covers six intervals, none of which may send NOOP while the session is not in use.
    pause(300);
    EXPECT_FALSE(log.contains(QStringLiteral("> NOOP"))) << "not in use yet";
    // Once marked in use, NOOP must appear within waitUntil's 30 s.
    connections.setInUse(session, true);
    EXPECT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("> NOOP")); }));
}

// FTP over TLS with a certificate nobody vouches for: the question stays open past the request's
// deadline; "yes" then lets the store go on, while the connections' end meanwhile ends it cleanly.
TEST(ConnectionsQuestions, ACertificateQuestionAnsweredAfterTheDeadline) {
    // Both branches get their own server, folders and questions, so the first run leaves nothing
    // behind for the second.
    for (const bool dropFirst : {false, true}) {
        SCOPED_TRACE(dropFirst ? "the connections end first" : "answered yes");
        TempDir root;
        TempDir local;
        TempDir keys;
        PyFtpServer server(
            root.path(), QStringLiteral("127.0.0.1"),
            {QStringLiteral("--tls"), QStringLiteral("explicit"), keys.file(QStringLiteral("c.pem"))});
        ASSERT_TRUE(server.running()) << str(server.error());
        FixedEndpoints endpoints;
        endpoints.endpoint.protocol = RemoteProtocol::FtpExplicitTls;
        endpoints.endpoint.host = "127.0.0.1";
        endpoints.endpoint.port = server.port();
        endpoints.endpoint.login = "wertan";
        endpoints.endpoint.password = "tajne";
        endpoints.endpoint.passive = true;
        Questions questions;
        questions.hold = true;
        // Held by pointer so that the connections can be destroyed midway, in the dropFirst
        // branch.
        auto connections = std::make_unique<RemoteConnections>(endpoints);
        connections->setQuestions(&questions);
        // Each request gets 500 ms, far less than the question stays open.
        connections->setRequestTimeout(std::chrono::milliseconds(500));

        RemoteOrigin origin{"127.0.0.1",
                            {},
                            "wertan",
                            "/a.php",
                            local.write(QStringLiteral("a.php"), "tekst"),
                            RemoteProtocol::FtpExplicitTls};
        RemoteJob* job = connections->store(origin);
        Outcome outcome;
        QObject::connect(job, &RemoteJob::done, [&] {
            outcome.finished = true;
            outcome.ok = job->succeeded();
            outcome.error = job->error();
        });
        // Waits until the certificate question has been asked and its answer held.
        ASSERT_TRUE(waitUntil([&] { return bool(questions.held); }));
        // 1500 ms is three 500 ms deadlines, and the job must still be waiting.
        pause(1500); // three deadlines pass with the question open
        EXPECT_FALSE(outcome.finished) << str(outcome.error);
        if (dropFirst) {
            // The connections are ended and destroyed before the answer. The late yes must change
            // nothing: the job fails, the question is withdrawn, no fingerprint is kept and no
            // file is written.
            connections->dropAll();
            connections.reset();
            questions.held(true); // counts for nothing
            ASSERT_TRUE(waitUntil([&] { return outcome.finished; }));
            EXPECT_FALSE(outcome.ok);
            EXPECT_GE(questions.withdrawn, 1);
            EXPECT_TRUE(endpoints.endpoint.trustedFingerprint.empty());
            EXPECT_EQ(fileBytes(QDir(root.path()).filePath(QStringLiteral("a.php"))),
                      QByteArray("<brak pliku>"));
        } else {
            // A yes after the deadlines lets the store finish. trusted() records the fingerprint,
            // and the file reaches the server.
            questions.held(true);
            ASSERT_TRUE(waitUntil([&] { return outcome.finished; }));
            EXPECT_TRUE(outcome.ok) << str(outcome.error);
            EXPECT_FALSE(endpoints.endpoint.trustedFingerprint.empty());
            EXPECT_EQ(fileBytes(QDir(root.path()).filePath(QStringLiteral("a.php"))), QByteArray("tekst"));
        }
    }
}

} // namespace
