// The remote session over SFTP against OpenSSH's sshd on 127.0.0.1: files and folders, large
// files, abort, a dropped connection, keep-alive, host keys (unknown, known, hashed, changed) and
// the logins (key file with and without passphrase, ssh-agent, password).
#include "job_outcome.h"
#include "ssh_test_server.h"

#include "ftp/sftp_connection.h"
#include "ftp/sftp_listing.h"
#include "ftp/sftp_packets.h"
#include "ftp/sftp_session.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

using namespace wertan::ftp;
using namespace wertan::test;

namespace {

// Every aborted job is expected to report exactly this message, both the running transfer and any
// job queued behind it. It is UTF-8 with Polish letters, so the tests compare it through
// QString::fromUtf8.
const char* const kAborted = "Przerwano na życzenie użytkownika.";

// A server for key logins and a session trusting nothing yet, with a known hosts file of its own.
class Sftp : public ::testing::Test {
protected:
    // Makes a fresh key pair with no passphrase at clientKey, then starts a server that accepts
    // its public key. The session gets a known hosts file inside keys. The onUntrustedServer hook
    // records each question and answers it at once with trustAnswer, so a test chooses trust or
    // refusal by setting that field before it connects.
    void SetUp() override {
        QString error;
        // A fatal failure in SetUp stops the test before its body runs, so no test goes on without
        // a key.
        ASSERT_TRUE(makeKeyPair(clientKey, {}, &error)) << str(error);
        startServer({});
        session = std::make_unique<SftpSession>();
        session->setKnownHostsFile(knownHosts);
        QObject::connect(session.get(), &RemoteSession::logLine,
                         [this](const QString& line) { log << line; });
        QObject::connect(session.get(), &RemoteSession::serverTrusted,
                         [this](const QString& fingerprint) { trusted = fingerprint; });
        session->onUntrustedServer = [this](const ServerIdentity& identity,
                                            const RemoteSession::TrustAnswer& answer) {
            questions.push_back(identity);
            answer(trustAnswer);
        };
    }

    // The old server is destroyed before the new one starts. The endpoint is then rebuilt from the
    // new server's port, because each server listens on a port of its own. keyFile is set to
    // clientKey, so a test that logs in through the agent or by password has to clear it on its
    // own copy.
    void startServer(const QString& password) {
        server.reset();
        server = std::make_unique<SshServer>(
            SshServer::Options{root.path(), clientKey + QStringLiteral(".pub"), password});
        ASSERT_TRUE(server->running()) << str(server->error());
        endpoint.protocol = RemoteProtocol::Sftp;
        endpoint.host = "127.0.0.1";
        endpoint.port = server->port();
        endpoint.login = SshServer::user().toStdString();
        endpoint.keyFile = clientKey;
    }

    // Sets the endpoint and then blocks on the connect job. The order matters: connectToServer
    // reads the endpoint set here.
    Outcome connectWith(const RemoteEndpoint& with) {
        session->setEndpoint(with);
        return await(session->connectToServer());
    }

    // Accepts the host key question and requires the login to land in the served root. The ASSERTs
    // here only leave this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test
    // as well.
    void connectTrusting() {
        trustAnswer = true;
        const Outcome connected = connectWith(endpoint);
        ASSERT_TRUE(connected.ok) << str(connected.error) << "\n" << str(log.join('\n'));
        ASSERT_EQ(connected.directory, root.path().toStdString());
    }

    QByteArray knownHostsBytes() const { return fileBytes(knownHosts); }

    TempDir root;  // served
    TempDir local; // the client's side
    TempDir keys;
    // Members are initialised in declaration order, so keys must stay declared above these two
    // paths that are built from it.
    QString clientKey = keys.file(QStringLiteral("klucz"));
    QString knownHosts = keys.file(QStringLiteral("known_hosts"));
    std::unique_ptr<SshServer> server;
    RemoteEndpoint endpoint;
    std::unique_ptr<SftpSession> session;
    QStringList log;
    // Every identity the session asked about, in the order it was asked.
    std::vector<ServerIdentity> questions;
    // Defaults to false, so a test that never sets it refuses unknown host keys.
    bool trustAnswer = false;
    // Filled from serverTrusted; it stays empty until the session reports that it trusts a key.
    QString trusted;
};

TEST_F(Sftp, WorksWithFilesAndFoldersOfPolishNames) {
    ASSERT_NO_FATAL_FAILURE(connectTrusting());
    // On the first connect with an empty known hosts file, the host key is asked about exactly
    // once.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(QString::fromStdString(questions[0].fingerprint), server->fingerprint());
    EXPECT_EQ(questions[0].keyType, QStringLiteral("ssh-ed25519"));
    EXPECT_TRUE(questions[0].subject.isEmpty());
    EXPECT_FALSE(questions[0].changed);
    EXPECT_EQ(trusted, server->fingerprint());
    // Only the third space-separated field, the key itself, is compared, trimmed of its newline.
    // This way the check holds whatever form the host field is written in.
    EXPECT_TRUE(knownHostsBytes().contains(server->knownHostsLine().split(' ')[2].trimmed()));
    EXPECT_TRUE(session->connected());

    const std::string folder = "zażółć";
    const std::string file = "gęślą jaźń.php";
    EXPECT_TRUE(await(session->makeFolder(folder)).ok);
    const Outcome into = await(session->changeFolder(folder));
    ASSERT_TRUE(into.ok) << str(into.error);
    EXPECT_EQ(into.directory, root.path().toStdString() + "/" + folder);

    // UTF-8 letters and a CRLF must come back byte for byte, with no text conversion on the way.
    const QByteArray content = "<?php echo 'Żółw'; ?>\r\n\x00\xff";
    const Outcome stored = await(session->put(local.write(QStringLiteral("a.php"), content), file));
    ASSERT_TRUE(stored.ok) << str(stored.error);
    EXPECT_FALSE(stored.storedDirectly);
    const QString onServer = root.path() + QStringLiteral("/zażółć/gęślą jaźń.php");
    EXPECT_EQ(fileBytes(onServer), content);
    // Making the file 0600 gives the overwrite below a rights pattern it can tell apart. Of the
    // three masked bits, only WriteOwner should survive.
    QFile::setPermissions(onServer, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The file is written straight into the served tree, behind the session's back, so the listing
    // must come from the server and not from anything cached.
    root.write(QStringLiteral("zażółć/inny.txt"), "x");
    const Outcome listed = await(session->list());
    ASSERT_TRUE(listed.ok) << str(listed.error);
    EXPECT_EQ(names(listed.listing), (std::vector<std::string>{"..", file, "inny.txt"}))
        << str(log.join('\n'));

    const QString copy = local.file(QStringLiteral("kopia.php"));
    const Outcome fetched = await(session->get(file, copy));
    ASSERT_TRUE(fetched.ok) << str(fetched.error);
    EXPECT_EQ(fileBytes(copy), content);

    // Storing over the file replaces it whole, keeping its rights and leaving nothing beside it.
    const QByteArray newer = "<?php echo 'nowszy'; ?>\n";
    const Outcome over = await(session->put(local.write(QStringLiteral("b.php"), newer), file));
    ASSERT_TRUE(over.ok) << str(over.error);
    EXPECT_FALSE(over.storedDirectly);
    EXPECT_EQ(fileBytes(onServer), newer);
    // The mask leaves WriteOwner on and the group and other read bits off. That is the 0600 set
    // above, still in place after the replacement.
    EXPECT_EQ(QFileInfo(onServer).permissions() &
                  (QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::WriteOwner);
    // Exactly the two real files remain, so no temporary or backup name is left beside the
    // replaced one.
    EXPECT_EQ(QDir(root.path() + QStringLiteral("/zażółć")).entryList(QDir::Files),
              (QStringList{QStringLiteral("gęślą jaźń.php"), QStringLiteral("inny.txt")}));

    EXPECT_TRUE(await(session->remove(file)).ok);
    EXPECT_FALSE(QFile::exists(onServer));
    // Removing the same name a second time must fail. The message names the full remote path and
    // then the reason.
    const Outcome missing = await(session->remove(file));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(
        missing.error.startsWith(QStringLiteral("Nie można usunąć pliku „") + root.path() +
                                 QStringLiteral("/zażółć/gęślą jaźń.php”: nie ma takiego pliku ani folderu")))
        << str(missing.error);
    // Changing into a regular file fails, and the message names the folder as it was given, not
    // the full path that remove's message uses.
    const Outcome notAFolder = await(session->changeFolder("inny.txt"));
    EXPECT_EQ(notAFolder.error,
              QStringLiteral("Nie można przejść do folderu „inny.txt”: to nie jest folder"));

    const Outcome up = await(session->changeFolder(".."));
    ASSERT_TRUE(up.ok);
    EXPECT_EQ(up.directory, root.path().toStdString());
    EXPECT_TRUE(await(session->disconnectFromServer()).ok);
    EXPECT_FALSE(session->connected());
}

TEST_F(Sftp, CarriesLargeFilesByteExact) {
    ASSERT_NO_FATAL_FAILURE(connectTrusting());
    // 50 MiB plus 12345 bytes, so the size is not a multiple of a power-of-two chunk and the last
    // chunk is a partial one. The 26 is the seed.
    const QByteArray big = randomBytes(50 * 1024 * 1024 + 12345, 26);
    const Outcome stored = await(session->put(local.write(QStringLiteral("duzy.bin"), big), "duży.bin"));
    ASSERT_TRUE(stored.ok) << str(stored.error);
    // lastProgress equal to the full size shows that progress counted every byte.
    EXPECT_EQ(stored.lastProgress, big.size());
    // EXPECT_TRUE with == is used here, so a failure does not print two 50 MB arrays.
    EXPECT_TRUE(fileBytes(root.path() + QStringLiteral("/duży.bin")) == big);
    const QString copy = local.file(QStringLiteral("kopia.bin"));
    const Outcome fetched = await(session->get("duży.bin", copy));
    ASSERT_TRUE(fetched.ok) << str(fetched.error);
    EXPECT_EQ(fetched.lastProgress, big.size());
    EXPECT_TRUE(fileBytes(copy) == big);
}

TEST_F(Sftp, AbortEndsTheTransferAndTheWaitingJobs) {
    ASSERT_NO_FATAL_FAILURE(connectTrusting());
    // 100 MiB keeps the download running long enough for its first progress signal to arrive
    // before it ends.
    root.write(QStringLiteral("duzy.bin"), randomBytes(100 * 1024 * 1024, 3));
    const QString target = local.write(QStringLiteral("duzy.bin"), "earlier copy");
    RemoteJob* transfer = session->get("duzy.bin", target);
    // The listing is queued behind the download, so it is still waiting when abort is called.
    RemoteJob* waiting = session->list();
    bool aborted = false;
    // The flag makes abort run only on the first progress signal. session.get() is the context
    // object, so the handler runs in the session's thread.
    QObject::connect(transfer, &RemoteJob::progress, session.get(), [&](qint64) {
        if (!aborted) {
            aborted = true;
            session->abort();
        }
    });
    QString waitingError;
    // The test never awaits this job, so its error is caught at the moment done fires.
    QObject::connect(waiting, &RemoteJob::done, [&] { waitingError = waiting->error(); });
    const Outcome outcome = await(transfer);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.error, QString::fromUtf8(kAborted));
    EXPECT_EQ(waitingError, QString::fromUtf8(kAborted));
    EXPECT_FALSE(session->busy());
    // An abort leaves the session idle and disconnected. The next connectToServer has to log in
    // again.
    EXPECT_FALSE(session->connected());
    // The session is ready again, and the earlier local copy was left as it was.
    const Outcome again = await(session->connectToServer());
    EXPECT_TRUE(again.ok) << str(again.error);
    EXPECT_EQ(fileBytes(target), "earlier copy");
    // The local folder holds only the original file, so the aborted download left no partial or
    // temporary file beside it.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{QStringLiteral("duzy.bin")});
}

TEST_F(Sftp, DroppedConnectionIsReportedAndMadeAgain) {
    ASSERT_NO_FATAL_FAILURE(connectTrusting());
    ASSERT_TRUE(await(session->makeFolder("www")).ok);
    ASSERT_TRUE(await(session->changeFolder("www")).ok);

    // Dropped while idle: the next request connects again, in the same folder.
    server->dropConnections();
    // Gives the server time to close the idle connection before the next request is sent.
    pause(200);
    root.write(QStringLiteral("www/a.php"), "a");
    const Outcome listed = await(session->list());
    ASSERT_TRUE(listed.ok) << str(listed.error);
    // After reconnecting, the session returns to www, the folder it was in before the drop.
    EXPECT_EQ(listed.directory, root.path().toStdString() + "/www");
    EXPECT_EQ(names(listed.listing), (std::vector<std::string>{"..", "a.php"}));
    EXPECT_TRUE(log.contains(QStringLiteral("! Połączenie z serwerem zostało zerwane; ponowne łączenie")));

    // Dropped during a transfer: the job fails saying so, and the session carries on.
    root.write(QStringLiteral("www/duzy.bin"), randomBytes(100 * 1024 * 1024, 5));
    RemoteJob* transfer = session->get("duzy.bin", local.file(QStringLiteral("duzy.bin")));
    bool dropped = false;
    // The connections are dropped once, at the first progress of the download, while data is still
    // flowing.
    QObject::connect(transfer, &RemoteJob::progress, session.get(), [&](qint64) {
        if (!dropped) {
            dropped = true;
            server->dropConnections();
        }
    });
    const Outcome cut = await(transfer);
    EXPECT_FALSE(cut.ok);
    // The error names the full remote path and then says that the connection was broken.
    EXPECT_TRUE(cut.error.startsWith(QStringLiteral("Nie można pobrać pliku „") + root.path() +
                                     QStringLiteral("/www/duzy.bin”: połączenie z serwerem zostało zerwane")))
        << str(cut.error);
    // A download cut short leaves no local file at the target path.
    EXPECT_FALSE(QFile::exists(local.file(QStringLiteral("duzy.bin"))));
    const Outcome after = await(session->list());
    EXPECT_TRUE(after.ok) << str(after.error);
}

TEST_F(Sftp, KeepsAnIdleConnectionAliveAndStopsWhenTold) {
    ASSERT_NO_FATAL_FAILURE(connectTrusting());
    // Keep-alives every 100 ms over 1.5 s. The test then asks for at least 2, a loose bound for
    // slow machines.
    session->setKeepAlive(std::chrono::milliseconds(100));
    pause(1500);
    session->setKeepAlive(std::chrono::milliseconds(0));
    // Waits up to 100 × 20 ms = 2 s for a keep-alive that was already in flight to finish.
    for (int i = 0; i < 100 && session->busy(); ++i)
        pause(20);
    EXPECT_FALSE(session->busy());
    const qsizetype sent = log.count(QStringLiteral("> keepalive@openssh.com"));
    EXPECT_GE(sent, 2);
    EXPECT_TRUE(session->connected());
    // A zero interval stops keep-alives: the count must not grow during another 500 ms.
    pause(500);
    EXPECT_EQ(log.count(QStringLiteral("> keepalive@openssh.com")), sent);
}

// ---------------------------------------------------------------------------------------------
// Host keys.

TEST_F(Sftp, UnknownHostRefusedLeavesTheKnownHostsAlone) {
    // Refusing an unknown key ends the connect. The error carries the fingerprint, and no known
    // hosts file is created.
    trustAnswer = false;
    const Outcome outcome = connectWith(endpoint);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.error.startsWith(
        QStringLiteral("Nie można połączyć się z serwerem ani zalogować: klucz serwera nie jest zaufany")))
        << str(outcome.error);
    EXPECT_TRUE(outcome.error.contains(server->fingerprint()));
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(QFile::exists(knownHosts));
    EXPECT_TRUE(trusted.isEmpty());
    EXPECT_FALSE(session->connected());
}

TEST_F(Sftp, KnownHostsEntriesPlainOrHashedAreTrustedWithoutAsking) {
    // Runs the same check for a plain entry and for a hashed one. SCOPED_TRACE labels any failure
    // with the variant.
    for (bool hashed : {false, true}) {
        SCOPED_TRACE(hashed ? "hashed" : "plain");
        // Each pass starts from a known hosts file holding just the server's line.
        QFile::remove(knownHosts);
        keys.write(QStringLiteral("known_hosts"), server->knownHostsLine());
        if (hashed) {
            QString error;
            // ssh-keygen -H rewrites the file with hashed host names. The "|1|" prefix checked
            // next shows that the hashing took place.
            runTool(QStringLiteral("/usr/bin/ssh-keygen"),
                    {QStringLiteral("-H"), QStringLiteral("-f"), knownHosts}, &error);
            ASSERT_TRUE(error.isEmpty()) << str(error);
            ASSERT_TRUE(knownHostsBytes().startsWith("|1|"));
        }
        questions.clear();
        const Outcome outcome = connectWith(endpoint);
        EXPECT_TRUE(outcome.ok) << str(outcome.error);
        EXPECT_TRUE(questions.empty());
        // Disconnecting makes the next pass check the host key anew on a fresh connect.
        ASSERT_TRUE(await(session->disconnectFromServer()).ok);
    }
}

TEST_F(Sftp, KeyTrustedForTheSiteIsNotAskedAgain) {
    // The endpoint's trustedFingerprint is enough to skip the question even though no known hosts
    // file exists yet.
    RemoteEndpoint remembered = endpoint;
    remembered.trustedFingerprint = server->fingerprint().toStdString();
    const Outcome outcome = connectWith(remembered);
    EXPECT_TRUE(outcome.ok) << str(outcome.error);
    EXPECT_TRUE(questions.empty());

    // Another key than the site's is asked about as a changed one.
    ASSERT_TRUE(await(session->disconnectFromServer()).ok);
    // A stored fingerprint that does not match is asked about, marked changed, with the old value
    // passed along. trustAnswer is still false here, so the connect is refused.
    remembered.trustedFingerprint = "SHA256:inny";
    const Outcome changed = connectWith(remembered);
    EXPECT_FALSE(changed.ok);
    EXPECT_TRUE(changed.error.contains(QStringLiteral("różni się od zaufanego dla tej witryny")))
        << str(changed.error);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].changed);
    EXPECT_EQ(questions[0].previousFingerprint, "SHA256:inny");
}

TEST_F(Sftp, ChangedHostKeyIsRefusedWithAWarning) {
    QString error;
    // The second key pair is only a source of a different ed25519 public key for the known hosts
    // entry.
    const QString other = keys.file(QStringLiteral("inny_klucz"));
    ASSERT_TRUE(makeKeyPair(other, {}, &error)) << str(error);
    const QList<QByteArray> otherKey = fileBytes(other + QStringLiteral(".pub")).split(' ');
    // The entry uses the bracketed host:port form, with the type and key fields of the other
    // public key, so the host matches but its key differs.
    keys.write(QStringLiteral("known_hosts"), "[127.0.0.1]:" + QByteArray::number(server->port()) + ' ' +
                                                  otherKey[0] + ' ' + otherKey[1] + '\n');
    const QByteArray before = knownHostsBytes();
    // A mismatch in known hosts is refused with no question at all. A mismatch in the site's
    // trustedFingerprint is asked about.
    trustAnswer = true; // never asked: a changed key is refused outright
    const Outcome outcome = connectWith(endpoint);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.error.startsWith(QStringLiteral(
        "Nie można połączyć się z serwerem ani zalogować: UWAGA: klucz serwera (ssh-ed25519 ")))
        << str(outcome.error);
    EXPECT_TRUE(outcome.error.contains(server->fingerprint()));
    // The warning includes the ssh-keygen -R command for this host.
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("ssh-keygen -R 127.0.0.1")));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(knownHostsBytes(), before);
    EXPECT_FALSE(session->connected());
}

// ---------------------------------------------------------------------------------------------
// Logins.

TEST_F(Sftp, KeyFileWithPassphraseAsksUntilItOpens) {
    QString error;
    // Overwrites the SetUp key with one that has a passphrase. The server is restarted so that it
    // accepts the new public key.
    ASSERT_TRUE(makeKeyPair(clientKey, QStringLiteral("hasło klucza"), &error)) << str(error);
    startServer({});
    std::vector<bool> asked;
    std::vector<QString> answers{QStringLiteral("złe"), QStringLiteral("hasło klucza")};
    session->onPassphrase = [&](const QString& keyFile, bool again,
                                const RemoteSession::PassphraseAnswer& answer) {
        EXPECT_EQ(keyFile, clientKey);
        asked.push_back(again);
        // asked.size() is the 1-based count after the push. On the second call it is 2, which
        // selects answers[1], the right passphrase. Once the answers run out, nullopt cancels.
        answer(asked.size() <= answers.size() ? std::optional(answers[asked.size() - 1]) : std::nullopt);
    };
    trustAnswer = true;
    const Outcome outcome = connectWith(endpoint);
    EXPECT_TRUE(outcome.ok) << str(outcome.error);
    // The again flag is false on the first ask and true after the wrong passphrase.
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));

    // Cancelled: the login ends, saying why.
    ASSERT_TRUE(await(session->disconnectFromServer()).ok);
    // Answering nullopt cancels. The login fails with the key's path in the message.
    session->onPassphrase = [](const QString&, bool, const RemoteSession::PassphraseAnswer& answer) {
        answer(std::nullopt);
    };
    const Outcome cancelled = connectWith(endpoint);
    EXPECT_EQ(cancelled.error,
              QStringLiteral("Nie można połączyć się z serwerem ani zalogować: nie podano hasła "
                             "do klucza ") +
                  clientKey);
}

TEST_F(Sftp, RefusedKeyIsReportedAndTheSessionIsReadyAgain) {
    QString error;
    const QString stranger = keys.file(QStringLiteral("obcy"));
    ASSERT_TRUE(makeKeyPair(stranger, {}, &error)) << str(error);
    RemoteEndpoint wrong = endpoint;
    wrong.keyFile = stranger;
    // Trusting the host key means the failure comes from the login itself.
    trustAnswer = true;
    const Outcome refused = connectWith(wrong);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("serwer nie przyjął klucza z pliku ") + stranger))
        << str(refused.error);
    EXPECT_FALSE(session->connected());

    // A key path that does not exist gives a read error rather than a refusal by the server.
    wrong.keyFile = keys.file(QStringLiteral("brak"));
    const Outcome missing = connectWith(wrong);
    EXPECT_TRUE(missing.error.contains(QStringLiteral("nie można odczytać pliku klucza")))
        << str(missing.error);

    // After both failures the original endpoint logs in, so a failed login leaves the session able
    // to connect.
    const Outcome right = connectWith(endpoint);
    EXPECT_TRUE(right.ok) << str(right.error);
}

TEST_F(Sftp, LogsInThroughTheSshAgent) {
    const QString socket = keys.file(QStringLiteral("agent.sock"));
    QProcess agent;
    // -D keeps the agent in the foreground, so this QProcess owns it and can terminate it. -a puts
    // its socket at a known path.
    agent.start(QStringLiteral("/usr/bin/ssh-agent"), {QStringLiteral("-D"), QStringLiteral("-a"), socket});
    ASSERT_TRUE(agent.waitForStarted(5000));
    // Waits up to 100 × 20 ms for the agent to create its socket before ssh-add uses it.
    for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
        pause(20);
    QProcess add;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SSH_AUTH_SOCK"), socket);
    // SSH_AUTH_SOCK is set only in ssh-add's environment here, so the key goes into this agent.
    add.setProcessEnvironment(environment);
    add.start(QStringLiteral("/usr/bin/ssh-add"), {clientKey});
    ASSERT_TRUE(add.waitForFinished(10000));
    ASSERT_EQ(add.exitCode(), 0) << add.readAllStandardError().toStdString();

    const QByteArray previous = qgetenv("SSH_AUTH_SOCK");
    // The session runs in this process, so the variable is set here before connecting and restored
    // afterwards.
    qputenv("SSH_AUTH_SOCK", QFile::encodeName(socket));
    RemoteEndpoint viaAgent = endpoint;
    // With no key file, only the agent can supply the key. The log line confirms that the agent's
    // key was the one used.
    viaAgent.keyFile.clear();
    trustAnswer = true;
    const Outcome outcome = connectWith(viaAgent);
    EXPECT_TRUE(outcome.ok) << str(outcome.error);
    EXPECT_TRUE(log.contains(QStringLiteral("! Zalogowano kluczem z agenta SSH")));
    ASSERT_TRUE(await(session->disconnectFromServer()).ok);
    if (previous.isEmpty())
        qunsetenv("SSH_AUTH_SOCK");
    else
        qputenv("SSH_AUTH_SOCK", previous);
    agent.terminate();
    agent.waitForFinished(5000);
}

TEST_F(Sftp, PasswordLoginAndAWrongPassword) {
    if (!SshServer::passwordsPossible())
        GTEST_SKIP() << "password logins need sshd running as root (with a PAM service of the test's own)";
    // Restarts the server with a password login for the account.
    startServer(QStringLiteral("tajne hasło"));
    RemoteEndpoint byPassword = endpoint;
    // The key file is cleared so that the password is what gets tried.
    byPassword.keyFile.clear();
    byPassword.password = "złe";
    trustAnswer = true;
    const Outcome refused = connectWith(byPassword);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(
        refused.error.startsWith(QStringLiteral("Nie można połączyć się z serwerem ani zalogować: serwer "
                                                "odmówił zalogowania użytkownika ")))
        << str(refused.error);
    // After the common prefix, the refusal names the user and gives the wrong-name-or-password
    // reason.
    EXPECT_TRUE(refused.error.contains(QStringLiteral("błędna nazwa użytkownika lub hasło")));
    EXPECT_FALSE(session->connected());

    byPassword.password = "tajne hasło";
    const Outcome accepted = connectWith(byPassword);
    EXPECT_TRUE(accepted.ok) << str(accepted.error);
    EXPECT_TRUE(log.contains(QStringLiteral("! Zalogowano hasłem")));
    EXPECT_TRUE(await(session->list()).ok);
}

// ---------------------------------------------------------------------------------------------
// Without a server.

TEST(SftpPaths, FolderChanges) {
    // Covers relative, parent, absolute and empty current paths. ".." never goes above "/", an
    // absolute folder replaces the current path, and an empty current path yields a "./" prefix.
    struct Case {
        const char* current;
        const char* folder;
        const char* expected;
    } cases[] = {
        {"/home/www", "zdjęcia", "/home/www/zdjęcia"},
        {"/home/www", "..", "/home"},
        {"/home", "..", "/"},
        {"/", "..", "/"},
        {"/home/www", "/var/log", "/var/log"},
        {"", "www", "./www"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sftpFolderPath(c.current, c.folder), c.expected) << c.current << " " << c.folder;
}

TEST(SftpListing, RowsFromEntries) {
    const auto dir = std::uint8_t(SftpEntryType::Directory);
    const auto file = std::uint8_t(SftpEntryType::Regular);
    const auto unknown = std::uint8_t(SftpEntryType::Unknown);
    // The third field marks entries whose mode is given. An Unknown type with that flag takes its
    // type from the mode bits, while "nieznany", which lacks the flag, is dropped.
    const std::vector<SftpEntry> entries{
        {"b.php", file, false, 0},
        {".", dir, false, 0},
        {"..", dir, false, 0},
        {"Zdjęcia", dir, false, 0},
        {"a.txt", unknown, true, 0100644},    // the type only in the permission bits
        {"archiwum", unknown, true, 0040755}, // a folder the same way
        {"gniazdo", unknown, true, 0140777},  // a socket: not listed
        {"złe/imię", file, false, 0},         // a name that would lead elsewhere
        {std::string("a\0b", 3), file, false, 0},
        {"", file, false, 0},
        {"nieznany", unknown, false, 0},
        {"..", file, false, 0}, // ".." is never a file
    };
    const RemoteListing listing = listingFromSftpEntries(entries);
    // "." and every invalid name are dropped, and ".." comes first. Folders come before files, and
    // each keeps its order from the entries: b.php is still ahead of a.txt.
    EXPECT_EQ(names(listing), (std::vector<std::string>{"..", "Zdjęcia", "archiwum", "b.php", "a.txt"}));
    EXPECT_EQ(listing.items[0].kind, RemoteItemKind::ParentFolder);
    // Kinds follow the names: items[3] is b.php and items[4] is a.txt.
    EXPECT_EQ(listing.items[3].kind, RemoteItemKind::PhpFile);
    EXPECT_EQ(listing.items[4].kind, RemoteItemKind::TextFile);
    // listing.folders is ordered unlike the rows: archiwum comes before Zdjęcia, which byte order
    // would reverse.
    EXPECT_EQ(listing.folders, (std::vector<std::string>{"..", "archiwum", "Zdjęcia"}));
}

// The answers to pipelined writes are read off the channel by the session itself.
TEST(SftpPackets, StatusAnswers) {
    using namespace std::string_literals;
    struct Case {
        std::string body;
        std::optional<SftpStatus> expected;
    };
    const std::string head = "\x65\x00\x00\x01\x02\x00\x00\x00\x04"s; // STATUS, id 258, code 4
    // A body is accepted with or without a message. It is refused when a declared field runs past
    // the end, when the type byte is another packet's, or when the body is empty.
    const std::vector<Case> cases{
        {head + "\x00\x00\x00\x07"
                "Failure\x00\x00\x00\x00"s,
         SftpStatus{258, 4, "Failure"}},
        {head, SftpStatus{258, 4, ""}}, // an old server: no message
        {head + "\x00\x00\x00\x09"
                "Fail"s,
         std::nullopt},                           // the message cut short
        {head.substr(0, 7), std::nullopt},        // the code cut short
        {"\x66"s + head.substr(1), std::nullopt}, // another packet (DATA)
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<SftpStatus> status = parseSftpStatus(c.body);
        // The bodies hold binary bytes, so the failure message shows the body's size to identify
        // the case.
        ASSERT_EQ(status.has_value(), c.expected.has_value()) << c.body.size();
        if (!status) continue;
        EXPECT_EQ(status->id, c.expected->id);
        EXPECT_EQ(status->code, c.expected->code);
        EXPECT_EQ(status->message, c.expected->message);
    }
    // A write request: its length counts the data that follows the header.
    const std::string header = sftpWriteHeader(7, "h1", 0x100000000ull, 3);
    EXPECT_EQ(
        header,
        "\x00\x00\x00\x1a\x06\x00\x00\x00\x07\x00\x00\x00\x02h1\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x03"s);
    // The header size depends only on the handle's length, here 2 bytes. The 3 bytes of data are
    // not part of it.
    EXPECT_EQ(header.size(), sftpWriteHeaderSize(2));
}

} // namespace

// The host-key question answered from the event loop, later: the SSH step waits for it, and an
// abort while it is open withdraws it (a late answer then counts for nothing).
TEST_F(Sftp, HostKeyQuestionAnsweredLaterOrWithdrawn) {
    RemoteSession::TrustAnswer answer;
    // The answer is kept and not called inside the hook, so the question stays open while the test
    // goes on.
    session->onUntrustedServer = [&](const ServerIdentity& identity, RemoteSession::TrustAnswer given) {
        questions.push_back(identity);
        answer = std::move(given);
    };
    bool withdrawn = false;
    QObject::connect(session.get(), &RemoteSession::questionWithdrawn, [&] { withdrawn = true; });
    // Starts a connect and spins a nested loop, checking every 10 ms, until a question is held or
    // the job has finished. 60 s is the cap.
    const auto askAndWait = [&](Outcome& outcome) {
        session->setEndpoint(endpoint);
        RemoteJob* job = session->connectToServer();
        QObject::connect(job, &RemoteJob::done, [&outcome, job] {
            outcome.finished = true;
            outcome.ok = job->succeeded();
            outcome.error = job->error();
        });
        QEventLoop loop;
        QTimer poll;
        // &loop is the context, so this check is disconnected when the loop goes out of scope.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (answer || outcome.finished) loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    };

    Outcome withdrawnOutcome;
    askAndWait(withdrawnOutcome);
    ASSERT_TRUE(answer) << str(withdrawnOutcome.error);
    session->abort();
    // Abort withdraws the open question at once, because questionWithdrawn has already fired by
    // the next line.
    EXPECT_TRUE(withdrawn);
    answer(true);
    // A late true answer to a withdrawn question trusts nothing.
    EXPECT_TRUE(trusted.isEmpty());
    // Cleared so the next askAndWait waits for a fresh question rather than seeing the stale one.
    answer = nullptr;

    Outcome later;
    askAndWait(later);
    ASSERT_TRUE(answer) << later.finished << later.ok << str(later.error) << "\n"
                        << str(log.join(QLatin1Char(10)));
    // The connect stays pending for as long as the question is open.
    EXPECT_FALSE(later.finished);
    // Answered from the event loop, not from inside the question.
    QTimer::singleShot(0, [answer] { answer(true); });
    QElapsedTimer clock;
    clock.start();
    while (!later.finished && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(later.ok) << str(later.error) << "\n" << str(log.join('\n'));
    EXPECT_EQ(trusted, server->fingerprint());
}

// The host-key question left open longer than sshd waits for a login: the connect says, in
// Polish, that the server stopped waiting; the key answered for is kept, so the next connect
// logs in without a question.
TEST_F(Sftp, ServerThatStopsWaitingForTheAnswerIsNamed) {
    server.reset();
    // The server is restarted here and not through startServer, which cannot pass the 1. The
    // test's own wording calls that 1 the server's second for a login.
    server = std::make_unique<SshServer>(
        SshServer::Options{root.path(), clientKey + QStringLiteral(".pub"), {}, 1});
    ASSERT_TRUE(server->running()) << str(server->error());
    endpoint.port = server->port();
    RemoteSession::TrustAnswer answer;
    session->onUntrustedServer = [&](const ServerIdentity& identity, RemoteSession::TrustAnswer given) {
        questions.push_back(identity);
        answer = std::move(given);
    };
    session->setEndpoint(endpoint);
    Outcome outcome;
    RemoteJob* job = session->connectToServer();
    QObject::connect(job, &RemoteJob::done, [&outcome, job] {
        outcome.finished = true;
        outcome.ok = job->succeeded();
        outcome.error = job->error();
    });
    QElapsedTimer clock;
    clock.start();
    while (!answer && !outcome.finished && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(answer) << str(outcome.error);
    // Longer than the server's second for a login.
    pause(2500);
    answer(true);
    clock.restart();
    while (!outcome.finished && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("serwer przestał czekać na odpowiedź")))
        << str(outcome.error);
    questions.clear();
    answer = nullptr;
    // A null answer after the connect shows that no question was asked: the key accepted late was
    // kept.
    const Outcome again = await(session->connectToServer());
    EXPECT_TRUE(again.ok) << str(again.error);
    EXPECT_FALSE(answer);
}
