// The remote session against pyftpdlib on 127.0.0.1: plain FTP, and FTP over TLS (explicit and
// implicit) with a self-signed certificate the server makes for the test, TLS required.
#include "job_outcome.h"
#include "test_servers.h"

#include "ftp/ftp_session.h"
#include "ftp/remote_sessions.h"
#include "ftp/sftp_session.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace wertan::ftp;
using namespace wertan::test;

namespace {
// Runs the event loop until ready() holds; false when it did not within a minute.
bool waitUntil(const std::function<bool()>& ready) {
    // The clock caps the whole wait at 60000 ms, and each processEvents call blocks for at most 50
    // ms, so ready() is checked again at least about twenty times a second. The last call to
    // ready() after the loop lets a condition that turned true on the final pass still count as
    // success.
    QElapsedTimer clock;
    clock.start();
    while (!ready() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return ready();
}
} // namespace

namespace {

// Takes the first certificate found in the PEM file and formats its SHA-256 digest as upper-case
// hex byte pairs joined by colons. That is the form the tests compare with
// ServerIdentity::fingerprint and with the serverTrusted signal. When the file yields no
// certificate the result is an empty string.
std::string fingerprintOf(const QString& pemFile) {
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(pemFile);
    if (certificates.isEmpty()) return {};
    return certificates.first().digest(QCryptographicHash::Sha256).toHex(':').toUpper().toStdString();
}

// One parameter of the suites. name becomes the test-name suffix through the instantiation lambda,
// protocol goes into the endpoint, and tlsMode is passed to the server right after --tls.
struct ServerSetup {
    const char* name;
    RemoteProtocol protocol;
    const char* tlsMode; // nullptr: plain FTP
};

// Each test gets its own pyftpdlib server over a fresh root folder, plus one FtpSession aimed at
// it. log gathers every logLine; the tests search it for sent commands written as "> COMMAND".
// questions records every trust question.
class Session : public ::testing::TestWithParam<ServerSetup> {
protected:
    // The server has to be running before the endpoint can take its port. A fatal assertion in
    // SetUp makes gtest skip the test body.
    void SetUp() override {
        const ServerSetup setup = GetParam();
        QStringList options;
        // TLS setups hand the server the mode and the certificate path inside keys. fingerprintOf
        // later reads that same file to get the expected fingerprint.
        if (setup.tlsMode)
            options << QStringLiteral("--tls") << QString::fromLatin1(setup.tlsMode) << certificate;
        server = std::make_unique<PyFtpServer>(root.path(), QStringLiteral("127.0.0.1"), options);
        ASSERT_TRUE(server->running()) << str(server->error());
        endpoint.protocol = setup.protocol;
        endpoint.host = "127.0.0.1";
        endpoint.port = server->port();
        endpoint.login = "wertan";
        endpoint.password = "tajne";
        // In passive mode the client opens each data connection to the address the server names.
        endpoint.passive = true;
        session.setEndpoint(endpoint);
        QObject::connect(&session, &RemoteSession::logLine, [this](const QString& line) { log << line; });
        // The handler replies at once with the current trustAnswer, so the connect never waits on
        // a person. Every identity asked about is kept for the checks.
        session.onUntrustedServer = [this](const ServerIdentity& identity,
                                           const RemoteSession::TrustAnswer& answer) {
            questions.push_back(identity);
            answer(trustAnswer);
        };
    }

    bool tls() const { return GetParam().tlsMode != nullptr; }

    // trustAnswer is set to true before connecting, so the TLS certificate question is accepted.
    // The log is joined into the failure message to show the exchange that led to the error.
    void connectTrusting() {
        trustAnswer = true;
        const Outcome connected = await(session.connectToServer());
        ASSERT_TRUE(connected.ok) << str(connected.error) << "\n" << str(log.join('\n'));
    }

    TempDir root;  // served
    TempDir local; // the client's side
    TempDir keys;
    // This initializer depends on declaration order: keys is declared above certificate, so it is
    // already constructed when keys.file is called.
    QString certificate = keys.file(QStringLiteral("serwer.pem"));
    std::unique_ptr<PyFtpServer> server;
    RemoteEndpoint endpoint;
    // session is declared after server, so it is destroyed before the server stops.
    FtpSession session;
    QStringList log;
    std::vector<ServerIdentity> questions;
    bool trustAnswer = false;
};

// One session runs through making, entering, storing, listing, fetching, overwriting, deleting and
// leaving, all with non-ASCII names.
TEST_P(Session, WorksWithFilesAndFoldersOfPolishNames) {
    connectTrusting();
    if (tls()) {
        // Exactly one question is expected, for the certificate the server made. changed is false
        // because this endpoint holds no trusted fingerprint. "> PROT P" in the log shows the data
        // channel was protected as well.
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].fingerprint, fingerprintOf(certificate));
        EXPECT_TRUE(questions[0].subject.contains(QStringLiteral("localhost")));
        EXPECT_TRUE(questions[0].issuer.contains(QStringLiteral("localhost")));
        EXPECT_TRUE(questions[0].validUntil > questions[0].validFrom);
        EXPECT_FALSE(questions[0].changed);
        EXPECT_TRUE(session.client().encrypted());
        EXPECT_TRUE(log.contains(QStringLiteral("> PROT P")));
    } else {
        // Plain FTP has no certificate, so the trust handler must never be called.
        EXPECT_TRUE(questions.empty());
    }

    const std::string folder = "zażółć";
    const std::string file = "gęślą jaźń.php";
    EXPECT_TRUE(await(session.makeFolder(folder)).ok);
    const Outcome into = await(session.changeFolder(folder));
    ASSERT_TRUE(into.ok) << str(into.error);
    // The folder the server reports is absolute, starting from the served root.
    EXPECT_EQ(into.directory, "/" + folder);

    const QByteArray content = "<?php echo 'Żółw'; ?>\r\n\x00\xff";
    const Outcome stored = await(session.put(local.write(QStringLiteral("a.php"), content), file));
    ASSERT_TRUE(stored.ok) << str(stored.error);
    EXPECT_FALSE(stored.storedDirectly);
    const QString onServer = root.path() + QStringLiteral("/zażółć/gęślą jaźń.php");
    EXPECT_EQ(fileBytes(onServer), content);
    EXPECT_FALSE(QFile::exists(root.path() + QStringLiteral("/zażółć/~wertan-gęślą jaźń.php")));

    const Outcome listed = await(session.list());
    ASSERT_TRUE(listed.ok) << str(listed.error);
    EXPECT_EQ(names(listed.listing), std::vector<std::string>{file});

    const QString copy = local.file(QStringLiteral("kopia.php"));
    const Outcome fetched = await(session.get(file, copy));
    ASSERT_TRUE(fetched.ok) << str(fetched.error);
    EXPECT_EQ(fileBytes(copy), content);

    // Storing over the file replaces it whole.
    const QByteArray newer = "<?php echo 'nowszy'; ?>\n";
    ASSERT_TRUE(await(session.put(local.write(QStringLiteral("b.php"), newer), file)).ok);
    EXPECT_EQ(fileBytes(onServer), newer);

    EXPECT_TRUE(await(session.remove(file)).ok);
    EXPECT_FALSE(QFile::exists(onServer));
    // Deleting the same file a second time must fail, and the error must begin with the Polish
    // prefix followed by the server's 550 reply.
    const Outcome missing = await(session.remove(file));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.startsWith(QStringLiteral("Nie można usunąć pliku: 550")))
        << str(missing.error);

    // Going up from a first-level folder lands at "/". After the disconnect, connected() must
    // report false.
    const Outcome up = await(session.changeFolder(".."));
    ASSERT_TRUE(up.ok);
    EXPECT_EQ(up.directory, "/");
    EXPECT_TRUE(await(session.disconnectFromServer()).ok);
    EXPECT_FALSE(session.connected());
}

// 50 MiB is 52,428,800 bytes, sent up and fetched back. lastProgress equal to that size shows the
// final progress report covered every byte.
TEST_P(Session, CarriesLargeFilesByteExact) {
    connectTrusting();
    const QByteArray big = randomBytes(50 * 1024 * 1024, 26);
    const Outcome stored = await(session.put(local.write(QStringLiteral("duzy.bin"), big), "duży.bin"));
    ASSERT_TRUE(stored.ok) << str(stored.error);
    EXPECT_EQ(stored.lastProgress, big.size());
    const QByteArray received = fileBytes(root.path() + QStringLiteral("/duży.bin"));
    EXPECT_EQ(received.size(), big.size());
    // EXPECT_TRUE on == is used here instead of EXPECT_EQ, so a mismatch does not make gtest print
    // both 50 MiB arrays.
    EXPECT_TRUE(received == big);
    const QString copy = local.file(QStringLiteral("kopia.bin"));
    const Outcome fetched = await(session.get("duży.bin", copy));
    ASSERT_TRUE(fetched.ok) << str(fetched.error);
    const QByteArray copied = fileBytes(copy);
    EXPECT_EQ(copied.size(), big.size());
    EXPECT_TRUE(copied == big);
}

// A get and a queued list are started together, and an abort is triggered from the first progress
// signal of the transfer. Both the running job and the waiting job must end with the same abort
// message. No partial local file may remain, and the session must be able to connect again.
TEST_P(Session, QueuesJobsAndAbortEndsThemAll) {
    connectTrusting();
    root.write(QStringLiteral("duzy.bin"), randomBytes(30 * 1024 * 1024, 3));
    RemoteJob* transfer = session.get("duzy.bin", local.file(QStringLiteral("duzy.bin")));
    RemoteJob* waiting = session.list();
    bool aborted = false;
    // aborted makes sure abort is called only once, since more progress signals can arrive before
    // it takes effect. Passing &session as the context object ties the connection's life to the
    // session.
    QObject::connect(transfer, &RemoteJob::progress, &session, [&](qint64) {
        if (!aborted) {
            aborted = true;
            session.abort();
        }
    });
    QString waitingError;
    QObject::connect(waiting, &RemoteJob::done, [&] { waitingError = waiting->error(); });
    const Outcome outcome = await(transfer);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.error, QStringLiteral("Przerwano na życzenie użytkownika."));
    EXPECT_EQ(waitingError, QStringLiteral("Przerwano na życzenie użytkownika."));
    EXPECT_FALSE(QFile::exists(local.file(QStringLiteral("duzy.bin"))));
    EXPECT_FALSE(session.busy());
    // The session is ready again.
    const Outcome again = await(session.connectToServer());
    EXPECT_TRUE(again.ok) << str(again.error);
}

TEST_P(Session, ConnectsAgainOnceWhenTheConnectionHasDropped) {
    connectTrusting();
    ASSERT_TRUE(await(session.makeFolder("www")).ok);
    ASSERT_TRUE(await(session.changeFolder("www")).ok);
    session.client().abort(); // the control connection is gone, as after a server's idle timeout
    ASSERT_FALSE(session.connected());
    const Outcome listed = await(session.list());
    ASSERT_TRUE(listed.ok) << str(listed.error);
    // "/www" shows that the working folder from before the drop is entered again after the
    // reconnect.
    EXPECT_EQ(listed.directory, "/www");
    EXPECT_TRUE(log.contains(QStringLiteral("! Połączenie z serwerem zostało zerwane; ponowne łączenie")));
}

// With a 100 ms keep-alive over 1.5 s, at least two NOOPs are required. That is a loose lower
// bound on timer firings that leaves room for slow machines.
TEST_P(Session, KeepsAnIdleConnectionAliveAndStopsWhenTold) {
    connectTrusting();
    session.setKeepAlive(std::chrono::milliseconds(100));
    QEventLoop wait;
    QTimer::singleShot(1500, &wait, &QEventLoop::quit);
    wait.exec();
    session.setKeepAlive(std::chrono::milliseconds(0));
    // A keep-alive already under way ends by itself.
    for (int i = 0; i < 100 && session.busy(); ++i) {
        QTimer::singleShot(20, &wait, &QEventLoop::quit);
        wait.exec();
    }
    EXPECT_FALSE(session.busy());
    const qsizetype sent = log.count(QStringLiteral("> NOOP"));
    EXPECT_GE(sent, 2);
    EXPECT_TRUE(session.connected());
    // After a further 500 ms the NOOP count must not change, which shows that a zero interval
    // stops the timer.
    QTimer::singleShot(500, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(log.count(QStringLiteral("> NOOP")), sent);
}

// The lambda turns each parameter's name into the test suffix, for example
// Protocols/Session.CarriesLargeFilesByteExact/implicit.
INSTANTIATE_TEST_SUITE_P(
    Protocols, Session,
    ::testing::Values(ServerSetup{"plain", RemoteProtocol::Ftp, nullptr},
                      ServerSetup{"explicit", RemoteProtocol::FtpExplicitTls, "explicit"},
                      ServerSetup{"implicit", RemoteProtocol::FtpImplicitTls, "implicit"}),
    [](const auto& info) { return std::string(info.param.name); });

// Trust in a server's certificate: asked, remembered, and a changed one refused.
class Trust : public ::testing::TestWithParam<ServerSetup> {
protected:
    // Trust is instantiated only with TLS setups, so tlsMode is never null here and --tls is
    // always passed.
    void SetUp() override {
        server = std::make_unique<PyFtpServer>(
            root.path(), QStringLiteral("127.0.0.1"),
            QStringList{QStringLiteral("--tls"), QString::fromLatin1(GetParam().tlsMode), certificate});
        ASSERT_TRUE(server->running()) << str(server->error());
        endpoint.protocol = GetParam().protocol;
        endpoint.host = "127.0.0.1";
        endpoint.port = server->port();
        endpoint.login = "wertan";
        endpoint.password = "tajne";
    }

    // The endpoint is set again on every call, so a trustedFingerprint changed between calls takes
    // effect. serverTrusted stores the accepted fingerprint in remembered. The tests use a new
    // session for each call.
    Outcome connectWith(bool answer, FtpSession& session) {
        session.setEndpoint(endpoint);
        session.onUntrustedServer = [this, answer](const ServerIdentity& identity,
                                                   const RemoteSession::TrustAnswer& reply) {
            questions.push_back(identity);
            reply(answer);
        };
        QObject::connect(&session, &RemoteSession::serverTrusted,
                         [this](const QString& fingerprint) { remembered = fingerprint.toStdString(); });
        return await(session.connectToServer());
    }

    TempDir root;
    TempDir keys;
    QString certificate = keys.file(QStringLiteral("serwer.pem"));
    std::unique_ptr<PyFtpServer> server;
    RemoteEndpoint endpoint;
    std::vector<ServerIdentity> questions;
    std::string remembered;
};

// The refusal must end the connect with an error that names the fingerprint. Exactly one question
// must have been asked, and serverTrusted must not have fired.
TEST_P(Trust, RefusedCertificateEndsTheConnectInPolish) {
    FtpSession session;
    const Outcome outcome = connectWith(false, session);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.error.startsWith(QStringLiteral(
        "Nie można połączyć się z serwerem ani zalogować: certyfikat serwera nie jest zaufany")))
        << str(outcome.error);
    EXPECT_TRUE(outcome.error.contains(QString::fromStdString(fingerprintOf(certificate))));
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(session.connected());
    EXPECT_TRUE(remembered.empty());
}

// The first session is destroyed at the end of its scope. The fingerprint it reported is then fed
// back as trustedFingerprint. The second session would refuse if asked, so its success proves no
// question was put.
TEST_P(Trust, RememberedCertificateIsNotAskedAgain) {
    {
        FtpSession first;
        ASSERT_TRUE(connectWith(true, first).ok);
    }
    ASSERT_EQ(remembered, fingerprintOf(certificate));
    endpoint.trustedFingerprint = remembered;
    questions.clear();
    FtpSession second;
    const Outcome outcome = connectWith(false, second);
    EXPECT_TRUE(outcome.ok) << str(outcome.error);
    EXPECT_TRUE(questions.empty());
}

TEST_P(Trust, ChangedCertificateIsRefusedUntilAccepted) {
    // A fingerprint that cannot match the server's certificate makes the question one about a
    // changed certificate.
    endpoint.trustedFingerprint = "00:11:22:33";
    FtpSession refusing;
    const Outcome refused = connectWith(false, refusing);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("różni się od zaufanego"))) << str(refused.error);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].changed);
    EXPECT_EQ(questions[0].previousFingerprint, "00:11:22:33");
    // trustQuestion builds the text shown for a changed certificate, and that text must begin with
    // "UWAGA".
    EXPECT_TRUE(trustQuestion(QStringLiteral("serwer.pl"), questions[0]).startsWith(QStringLiteral("UWAGA")));

    FtpSession accepting;
    // Accepting the changed certificate connects and reports the new fingerprint through
    // serverTrusted.
    const Outcome accepted = connectWith(true, accepting);
    EXPECT_TRUE(accepted.ok) << str(accepted.error);
    EXPECT_EQ(remembered, fingerprintOf(certificate));
}

// The certificate question may stay open longer than the request may wait for the server: the
// handshake stands still, the deadline with it, and the answer decides. A server that stops
// waiting meanwhile is named as such, in Polish, and the session can connect again.
TEST_P(Trust, AnswerGivenAfterTheDeadlineDecides) {
    // The second case starts the server with --idle-timeout 0.5, so it gives up while the question
    // stays unanswered.
    struct Case {
        const char* name;
        QStringList serverFaults;
        bool connects;
    };
    const Case cases[] = {
        {"the server waits", {}, true},
        {"the server stops waiting", {QStringLiteral("--idle-timeout"), QStringLiteral("0.5")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PyFtpServer patient(
            root.path(), QStringLiteral("127.0.0.1"),
            QStringList{QStringLiteral("--tls"), QString::fromLatin1(GetParam().tlsMode), certificate} +
                c.serverFaults);
        ASSERT_TRUE(patient.running()) << str(patient.error());
        endpoint.port = patient.port();
        // With a 300 ms request deadline, the 1500 ms pause below covers five deadlines.
        endpoint.timeout = std::chrono::milliseconds(300);
        FtpSession session;
        session.setEndpoint(endpoint);
        RemoteSession::TrustAnswer answer;
        // The answer is only stored, not called, which keeps the question open until the test
        // chooses to answer.
        session.onUntrustedServer = [&](const ServerIdentity& identity, RemoteSession::TrustAnswer given) {
            questions.push_back(identity);
            answer = std::move(given);
        };
        bool withdrawn = false;
        QObject::connect(&session, &RemoteSession::questionWithdrawn, [&] { withdrawn = true; });
        Outcome outcome;
        RemoteJob* job = session.connectToServer();
        // The job's done signal fills outcome by hand rather than through await. The test has to
        // keep running while the job is pending so it can answer the question itself.
        QObject::connect(job, &RemoteJob::done, [&outcome, job] {
            outcome.finished = true;
            outcome.ok = job->succeeded();
            outcome.error = job->error();
        });
        // The first assertion waits for either a question or an early end. The second one tells
        // those two apart and shows the error if the connect ended without asking.
        ASSERT_TRUE(waitUntil([&] { return bool(answer) || outcome.finished; })) << "never asked";
        ASSERT_TRUE(answer) << str(outcome.error);
        // Five of the request's deadlines (and the idle server's patience) pass unanswered.
        pause(1500);
        EXPECT_FALSE(outcome.finished) << str(outcome.error);
        answer(true);
        ASSERT_TRUE(waitUntil([&] { return outcome.finished; }));
        // Even when the server has given up, the question is not withdrawn. It simply ends in the
        // server-stopped error once answered.
        EXPECT_FALSE(withdrawn);
        if (c.connects) {
            EXPECT_TRUE(outcome.ok) << str(outcome.error);
            EXPECT_TRUE(await(session.list()).ok);
        } else {
            EXPECT_FALSE(outcome.ok);
            EXPECT_TRUE(outcome.error.contains(QStringLiteral("Serwer przestał czekać")))
                << str(outcome.error);
            // The program goes on: the trusted certificate is not asked about again.
            answer = nullptr;
            EXPECT_TRUE(await(session.connectToServer()).ok);
            EXPECT_FALSE(answer);
        }
    }
}

// An abort while the question is open ends the connect at once; the late answer counts for nothing.
TEST_P(Trust, AbortWhileAskedWithdrawsTheQuestion) {
    // With the question open, abort must withdraw it at once: withdrawn is checked right after the
    // call, with no event loop run in between. The connect then ends with the abort message, and
    // the late answer(true) must neither emit serverTrusted nor connect.
    FtpSession session;
    session.setEndpoint(endpoint);
    RemoteSession::TrustAnswer answer;
    session.onUntrustedServer = [&](const ServerIdentity&, RemoteSession::TrustAnswer given) {
        answer = std::move(given);
    };
    bool withdrawn = false;
    QObject::connect(&session, &RemoteSession::questionWithdrawn, [&] { withdrawn = true; });
    QObject::connect(&session, &RemoteSession::serverTrusted,
                     [this](const QString& fingerprint) { remembered = fingerprint.toStdString(); });
    Outcome outcome;
    RemoteJob* job = session.connectToServer();
    QObject::connect(job, &RemoteJob::done, [&outcome, job] {
        outcome.finished = true;
        outcome.error = job->error();
    });
    ASSERT_TRUE(waitUntil([&] { return bool(answer); }));
    session.abort();
    EXPECT_TRUE(withdrawn);
    ASSERT_TRUE(waitUntil([&] { return outcome.finished; }));
    EXPECT_EQ(outcome.error, QStringLiteral("Przerwano na życzenie użytkownika."));
    answer(true);
    EXPECT_TRUE(remembered.empty());
    EXPECT_FALSE(session.connected());
}

// Only the explicit setup applies, since an implicit-TLS port cannot take a plain login. The error
// must explain that encryption is required and name the explicit TLS protocol label.
TEST_P(Trust, PlainLoginAtAServerThatDemandsTlsIsExplainedInPolish) {
    if (GetParam().protocol != RemoteProtocol::FtpExplicitTls)
        GTEST_SKIP() << "an implicit port speaks TLS only";
    endpoint.protocol = RemoteProtocol::Ftp;
    FtpSession session;
    const Outcome outcome = connectWith(false, session);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("Serwer wymaga połączenia szyfrowanego")))
        << str(outcome.error);
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("FTP z szyfrowaniem TLS (jawnym)")));
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, Trust,
    ::testing::Values(ServerSetup{"explicit", RemoteProtocol::FtpExplicitTls, "explicit"},
                      ServerSetup{"implicit", RemoteProtocol::FtpImplicitTls, "implicit"}),
    [](const auto& info) { return std::string(info.param.name); });

// Storing over a remote file through a temporary name and a rename, with the server's faults on
// demand: a failed or cancelled put never cuts the earlier file short.
class ReplacingPut : public ::testing::Test {
protected:
    // The earlier content is written into a/index.php before the server starts. Each call replaces
    // the server and session held in the unique_ptrs, destroying the previous ones. faults go to
    // the server as extra options, and passive defaults to false, which means active data
    // connections.
    void start(const QStringList& faults = {}, bool passive = false) {
        QDir(root.path()).mkpath(QStringLiteral("a"));
        root.write(QStringLiteral("a/index.php"), earlier);
        server = std::make_unique<PyFtpServer>(root.path(), QStringLiteral("127.0.0.1"), faults);
        ASSERT_TRUE(server->running()) << str(server->error());
        session = std::make_unique<FtpSession>();
        RemoteEndpoint endpoint;
        endpoint.host = "127.0.0.1";
        endpoint.port = server->port();
        endpoint.login = "wertan";
        endpoint.password = "tajne";
        endpoint.passive = passive;
        session->setEndpoint(endpoint);
        QObject::connect(session.get(), &RemoteSession::logLine,
                         [this](const QString& line) { log << line; });
        const Outcome connected = await(session->connectToServer());
        ASSERT_TRUE(connected.ok) << str(connected.error);
    }
    // Gives the path, on the server's disk, of a file under the served root.
    QString served(const char* name) const { return QDir(root.path()).filePath(QString::fromLatin1(name)); }
    // Every call writes the same local index.php, replacing whatever was there from the last call.
    QString localFile(const QByteArray& bytes) const {
        return local.write(QStringLiteral("index.php"), bytes);
    }

    QByteArray earlier = "<?php echo 'stary'; ?>\r\n";
    TempDir root;
    TempDir local;
    std::unique_ptr<PyFtpServer> server;
    std::unique_ptr<FtpSession> session;
    QStringList log;
};

TEST_F(ReplacingPut, StoresUnderATemporaryNameAndRenamesItOverTheTarget) {
    // Both data-connection modes are covered. Clearing the log keeps the command checks from
    // seeing commands left over from the other mode.
    for (bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        log.clear();
        start({}, passive);
        const QByteArray fresh = randomBytes(300000, passive ? 1 : 2);
        const Outcome stored = await(session->put(localFile(fresh), "/a/index.php"));
        EXPECT_TRUE(stored.ok) << str(stored.error);
        EXPECT_FALSE(stored.storedDirectly);
        EXPECT_TRUE(readAll(served("a/index.php")) == fresh) << "the file did not arrive whole";
        EXPECT_FALSE(QFile::exists(served("a/~wertan-index.php")));
        // The upload has to go to the temporary name and then be renamed over the target. A direct
        // STOR to the target must never be sent.
        for (const char* command :
             {"> STOR /a/~wertan-index.php", "> RNFR /a/~wertan-index.php", "> RNTO /a/index.php"})
            EXPECT_TRUE(log.contains(QString::fromUtf8(command))) << command;
        EXPECT_FALSE(log.contains(QStringLiteral("> STOR /a/index.php")));
    }
}

// When the server refuses the rename, the session falls back to a direct STOR and then deletes the
// temporary file. storedDirectly reports that fallback.
TEST_F(ReplacingPut, AServerThatRefusesTheRenameGetsADirectStore) {
    start({QStringLiteral("--no-rename")});
    const QByteArray fresh = randomBytes(5000, 3);
    const Outcome stored = await(session->put(localFile(fresh), "/a/index.php"));
    EXPECT_TRUE(stored.ok) << str(stored.error);
    EXPECT_TRUE(stored.storedDirectly);
    EXPECT_EQ(readAll(served("a/index.php")), fresh);
    EXPECT_TRUE(log.contains(QStringLiteral("> STOR /a/index.php")));
    EXPECT_TRUE(log.contains(QStringLiteral("> DELE /a/~wertan-index.php")));
    EXPECT_FALSE(QFile::exists(served("a/~wertan-index.php")));
}

TEST_F(ReplacingPut, AFailedPutKeepsTheEarlierFile) {
    struct Case {
        const char* what;
        QStringList faults;
        bool connectedAfter;
    };
    // The first case makes folder a read-only on the server. The second drops the connection after
    // 65536 bytes of a 2,000,000-byte upload.
    const std::vector<Case> cases{
        {"the server refuses STOR", {QStringLiteral("--read-only"), QStringLiteral("a")}, true},
        {"the connection drops mid-transfer",
         {QStringLiteral("--drop-stor-after"), QStringLiteral("65536")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.faults);
        const Outcome stored = await(session->put(localFile(randomBytes(2000000, 4)), "/a/index.php"));
        EXPECT_FALSE(stored.ok);
        EXPECT_TRUE(stored.error.startsWith(QStringLiteral("Nie można zapisać pliku na serwerze")))
            << str(stored.error);
        EXPECT_TRUE(readAll(served("a/index.php")) == earlier) << "the earlier file was replaced";
        EXPECT_EQ(session->connected(), c.connectedAfter);
        // The temporary file is checked only while the connection survives, because after a drop
        // the session cannot clean up on the server.
        if (c.connectedAfter) {
            EXPECT_FALSE(QFile::exists(served("a/~wertan-index.php")));
        }
        // The session is reset before the server, so it goes away while its server is still
        // running.
        session.reset();
        server.reset();
    }
}

TEST_F(ReplacingPut, ACancelledPutKeepsTheEarlierFileTheSessionAndNoTemporaryFile) {
    start();
    // The put is cancelled once more than 100000 of its 8,000,000 bytes have been reported. Unlike
    // abort, cancelTransfer leaves the session connected. The queued list still ends with the same
    // message.
    RemoteJob* put = session->put(localFile(randomBytes(8000000, 5)), "/a/index.php");
    RemoteJob* waiting = session->list();
    QString waitingError;
    QObject::connect(waiting, &RemoteJob::done, [&] { waitingError = waiting->error(); });
    QObject::connect(put, &RemoteJob::progress, session.get(), [this](qint64 bytes) {
        if (bytes > 100000) session->cancelTransfer();
    });
    const Outcome outcome = await(put);
    EXPECT_EQ(outcome.error, QStringLiteral("Przerwano na życzenie użytkownika."));
    EXPECT_EQ(waitingError, QStringLiteral("Przerwano na życzenie użytkownika."));
    EXPECT_TRUE(readAll(served("a/index.php")) == earlier) << "the earlier file was replaced";
    EXPECT_TRUE(session->connected());
    EXPECT_FALSE(QFile::exists(served("a/~wertan-index.php")));
    EXPECT_TRUE(await(session->list()).ok) << "the session goes on";
}

// A temporary name is built by putting "~wertan-" in front of the last path part. The folder and
// the extension stay as they were.
TEST(TemporaryUploadName, StandsInTheSameFolderAndKeepsTheExtension) {
    EXPECT_EQ(temporaryUploadName("/a/b/index.php"), "/a/b/~wertan-index.php");
    EXPECT_EQ(temporaryUploadName("index.php"), "~wertan-index.php");
    EXPECT_EQ(temporaryUploadName("/x.html"), "/~wertan-x.html");
}

// All three FTP variants must give an FtpSession with why left empty. SFTP must give an
// SftpSession.
TEST(SessionFactory, MakesTheSessionOfEachProtocol) {
    for (RemoteProtocol protocol :
         {RemoteProtocol::Ftp, RemoteProtocol::FtpExplicitTls, RemoteProtocol::FtpImplicitTls}) {
        QString why;
        const std::unique_ptr<RemoteSession> session = createRemoteSession(protocol, &why);
        EXPECT_NE(dynamic_cast<FtpSession*>(session.get()), nullptr) << protocolName(protocol);
        EXPECT_TRUE(why.isEmpty());
    }
    QString why;
    const std::unique_ptr<RemoteSession> sftp = createRemoteSession(RemoteProtocol::Sftp, &why);
    EXPECT_NE(dynamic_cast<SftpSession*>(sftp.get()), nullptr);
}

// Each case passes polishFtpFailure a job kind, a reply code, the server's text and the plain
// flag. A Put with 426 and "Abort requested" becomes the abort message. A List with 426 and
// "Timeout" gets timeout wording instead of a quote. A TLS-required reply with plain false is
// quoted without advice to encrypt. An empty text is shown as the code in parentheses.
TEST(SessionFailures, PolishMessagesQuoteTheReason) {
    struct Case {
        RemoteJob::Kind kind;
        int code;
        std::string message;
        bool plain;
        QString expected;
    } cases[] = {
        {RemoteJob::Kind::Get, 550, "550 No such file or directory.", true,
         QStringLiteral("Nie można pobrać pliku: 550 No such file or directory.")},
        {RemoteJob::Kind::Put, 426, "426 Abort requested", false,
         QStringLiteral("Przerwano na życzenie użytkownika.")},
        {RemoteJob::Kind::List, 426, "426 Timeout", true,
         QStringLiteral(
             "Nie można odczytać zawartości folderu: serwer nie odpowiedział w wyznaczonym czasie.")},
        {RemoteJob::Kind::Connect, 530, "530 Login incorrect.", true,
         QStringLiteral("Nie można połączyć się z serwerem ani zalogować: 530 Login incorrect.")},
        // A TLS failure of an encrypted session is not answered with advice to encrypt.
        {RemoteJob::Kind::Connect, 550, "550 SSL/TLS required on the control channel.", false,
         QStringLiteral(
             "Nie można połączyć się z serwerem ani zalogować: 550 SSL/TLS required on the control "
             "channel.")},
        {RemoteJob::Kind::MakeFolder, 550, "", true, QStringLiteral("Nie można utworzyć folderu (kod 550).")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(polishFtpFailure(c.kind, c.code, c.message, c.plain), c.expected) << c.message;
}

TEST(SessionProtocols, NamesPortsAndLabels) {
    // Only the listed lower-case names are recognised. "FTP" gives nullopt.
    EXPECT_EQ(protocolFromName("ftpes"), RemoteProtocol::FtpExplicitTls);
    EXPECT_EQ(protocolFromName("ftps"), RemoteProtocol::FtpImplicitTls);
    EXPECT_EQ(protocolFromName("sftp"), RemoteProtocol::Sftp);
    EXPECT_EQ(protocolFromName("FTP"), std::nullopt);
    EXPECT_EQ(defaultPort(RemoteProtocol::FtpImplicitTls), 990);
    EXPECT_EQ(defaultPort(RemoteProtocol::Sftp), 22);
    EXPECT_EQ(defaultPort(RemoteProtocol::FtpExplicitTls), 21);
    RemoteEndpoint endpoint;
    endpoint.protocol = RemoteProtocol::Sftp;
    // With no port set, effectivePort falls back to the protocol's default port. An explicit 2222
    // then takes precedence over it.
    EXPECT_EQ(endpoint.effectivePort(), 22);
    endpoint.port = 2222;
    EXPECT_EQ(endpoint.effectivePort(), 2222);
}

} // namespace
