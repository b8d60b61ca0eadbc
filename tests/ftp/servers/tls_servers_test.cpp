// The FTP session over TLS against vsftpd, ProFTPD and Pure-FTPd as hosts run them, each in its
// default TLS settings, in its strictest, with TLS limited to version 1.2, and with implicit TLS
// where it offers it; in passive and in active mode. Every data connection must resume the
// control connection's TLS session (all three insist on it) and end the way the server expects.
#include "job_outcome.h"
#include "tls_ftp_server.h"

#include "ftp/ftp_session.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

using namespace wertan::ftp;
using namespace wertan::test;

namespace {

// One row of the parameter table. name is both the test's suffix, through the generator given to
// INSTANTIATE_TEST_SUITE_P, and its printed form, through PrintTo. passive picks passive or active
// data connections, for the session and for wertan-ftp's flag alike.
struct Case {
    const char* name;
    FtpServerKind server;
    TlsSetting setting;
    bool passive;
};

// gtest finds this by argument-dependent lookup and prints a Case as its name in failure messages,
// not as a dump of its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class TlsServers : public ::testing::TestWithParam<Case> {
protected:
    // A fresh server of the case's kind and setting is started for every test. A program missing
    // on this machine skips the test, while any other failure to start fails it. Only the Implicit
    // setting uses implicit TLS; the other three settings use explicit TLS on the same port.
    void SetUp() override {
        server = std::make_unique<TlsFtpServer>(GetParam().server, GetParam().setting);
        // GTEST_SKIP inside SetUp marks the test skipped, and its body never runs.
        if (server->unavailable()) GTEST_SKIP() << str(server->error());
        ASSERT_TRUE(server->running()) << str(server->error());
        endpoint.protocol = GetParam().setting == TlsSetting::Implicit ? RemoteProtocol::FtpImplicitTls
                                                                       : RemoteProtocol::FtpExplicitTls;
        endpoint.host = "127.0.0.1";
        endpoint.port = server->port();
        endpoint.login = server->login();
        endpoint.password = TlsFtpServer::password();
        endpoint.passive = GetParam().passive;
        session.setEndpoint(endpoint);
        // Every line the session logs is kept for trace(), and the tests also count commands in it
        // (lines starting with "> ").
        QObject::connect(&session, &RemoteSession::logLine, [this](const QString& line) { log << line; });
        // Each of these servers has a throw-away certificate that nothing vouches for, so every
        // trust question is answered yes.
        session.onUntrustedServer = [](const ServerIdentity&, const RemoteSession::TrustAnswer& answer) {
            answer(true);
        };
    }

    // What to read when a step fails: the session's exchange and the server's own logs.
    std::string trace() const { return str(log.join('\n') + QStringLiteral("\n---\n") + server->logs()); }

    // Uses fatal assertions, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test too.
    // The encrypted() check fails a session that logged in without TLS.
    void connectInto(const std::string& folder) {
        const Outcome connected = await(session.connectToServer());
        ASSERT_TRUE(connected.ok) << str(connected.error) << "\n" << trace();
        ASSERT_TRUE(session.client().encrypted());
        const Outcome into = await(session.changeFolder(folder));
        ASSERT_TRUE(into.ok) << str(into.error) << "\n" << trace();
    }

    // A path on disk inside the served "www" folder, so a test can check what the server really
    // holds without going through FTP.
    QString www(const QString& name) const { return server->rootFolder() + QStringLiteral("/www/") + name; }

    // Held by pointer so that it is built in SetUp, where GetParam() is known.
    std::unique_ptr<TlsFtpServer> server;
    TempDir local;
    RemoteEndpoint endpoint;
    FtpSession session;
    QStringList log;
};

// Non-ASCII names check that paths travel as UTF-8 both ways, inside the file's name and inside a
// folder's name.
TEST_P(TlsServers, WorksWithFilesAndFoldersOfPolishNames) {
    ASSERT_NO_FATAL_FAILURE(connectInto("www"));
    // Every setting other than Tls12 is expected to end up on TLS 1.3.
    EXPECT_EQ(session.client().tlsProtocol(),
              GetParam().setting == TlsSetting::Tls12 ? QSsl::TlsV1_2 : QSsl::TlsV1_3);

    const std::string folder = "zażółć";
    const std::string file = "gęślą jaźń.php";
    const Outcome made = await(session.makeFolder(folder));
    ASSERT_TRUE(made.ok) << str(made.error) << "\n" << trace();
    ASSERT_TRUE(await(session.changeFolder(folder)).ok) << trace();

    // Stored under a temporary name, then renamed over the target.
    const QByteArray content = "<?php echo 'Żółw'; ?>\r\n\x00\xff";
    const Outcome stored = await(session.put(local.write(QStringLiteral("a.php"), content), file));
    ASSERT_TRUE(stored.ok) << str(stored.error) << "\n" << trace();
    // storedDirectly false means the upload went to a temporary name and was then renamed over the
    // target, as the two log counts below confirm.
    EXPECT_FALSE(stored.storedDirectly);
    const QString onServer = www(QStringLiteral("zażółć/gęślą jaźń.php"));
    EXPECT_EQ(fileBytes(onServer), content);
    // The temporary copy carries the "~wertan-" prefix, and after the rename it must be gone.
    EXPECT_FALSE(QFile::exists(www(QStringLiteral("zażółć/~wertan-gęślą jaźń.php"))));
    // Exactly one upload to a temporary name and one rename, so the store ran once with no retry.
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^> STOR ~wertan-"))).size(), 1) << trace();
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^> RNTO "))).size(), 1) << trace();

    const Outcome listed = await(session.list());
    ASSERT_TRUE(listed.ok) << str(listed.error) << "\n" << trace();
    // Only the file is listed; a leftover temporary name would show up here.
    EXPECT_EQ(names(listed.listing), std::vector<std::string>{file});

    const QString copy = local.file(QStringLiteral("kopia.php"));
    const Outcome fetched = await(session.get(file, copy));
    ASSERT_TRUE(fetched.ok) << str(fetched.error) << "\n" << trace();
    EXPECT_EQ(fileBytes(copy), content);

    // Storing over the file replaces it whole.
    const QByteArray newer = "<?php echo 'nowszy'; ?>\n";
    // The second store has shorter content than the first, so leftover trailing bytes of the old
    // file would make the comparison fail.
    ASSERT_TRUE(await(session.put(local.write(QStringLiteral("b.php"), newer), file)).ok) << trace();
    EXPECT_EQ(fileBytes(onServer), newer);

    EXPECT_TRUE(await(session.remove(file)).ok) << trace();
    EXPECT_FALSE(QFile::exists(onServer));
    // Removing an already removed file must fail. The message starts with the Polish prefix and
    // carries the server's 550 reply.
    const Outcome missing = await(session.remove(file));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.startsWith(QStringLiteral("Nie można usunąć pliku: 550")))
        << str(missing.error);

    EXPECT_TRUE(await(session.disconnectFromServer()).ok) << trace();
}

// Fifty MiB of seeded random bytes is a transfer of many buffers each way. Sizes are compared
// first so that a short file gives a readable failure. The contents are then compared with
// EXPECT_TRUE, so that gtest does not print 50 MiB.
TEST_P(TlsServers, CarriesFiftyMegabytesByteExactBothWays) {
    ASSERT_NO_FATAL_FAILURE(connectInto("www"));
    const QByteArray big = randomBytes(50 * 1024 * 1024, 37);
    const Outcome stored = await(session.put(local.write(QStringLiteral("duzy.bin"), big), "duży.bin"));
    ASSERT_TRUE(stored.ok) << str(stored.error) << "\n" << trace();
    const QByteArray received = fileBytes(www(QStringLiteral("duży.bin")));
    EXPECT_EQ(received.size(), big.size());
    EXPECT_TRUE(received == big);

    const QString copy = local.file(QStringLiteral("kopia.bin"));
    const Outcome fetched = await(session.get("duży.bin", copy));
    ASSERT_TRUE(fetched.ok) << str(fetched.error) << "\n" << trace();
    const QByteArray copied = fileBytes(copy);
    EXPECT_EQ(copied.size(), big.size());
    EXPECT_TRUE(copied == big);
}

// The 530 reply to the login must reach the user inside the Polish connection message, and the
// session must be left disconnected.
TEST_P(TlsServers, WrongPasswordIsRefusedInPolish) {
    endpoint.password = "złe hasło";
    session.setEndpoint(endpoint);
    const Outcome refused = await(session.connectToServer());
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(
        refused.error.startsWith(QStringLiteral("Nie można połączyć się z serwerem ani zalogować: 530")))
        << str(refused.error) << "\n"
        << trace();
    EXPECT_FALSE(session.connected());
}

// The 64 MiB file is written straight into the served folder on disk, so only the download goes
// over the wire.
TEST_P(TlsServers, ServerStoppedMidTransferIsReportedInPolish) {
    ASSERT_NO_FATAL_FAILURE(connectInto("www"));
    QFile big(www(QStringLiteral("duzy.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(randomBytes(64 * 1024 * 1024, 3));
    big.close();

    const QString target = local.file(QStringLiteral("duzy.bin"));
    // The job is kept, not awaited at once, so that its progress signal can be hooked before the
    // event loop runs.
    RemoteJob* transfer = session.get("duzy.bin", target);
    bool stopped = false;
    // Progress fires many times, but stopped lets the server be killed only on the first. Using
    // session as the context object disconnects the lambda once the session is gone.
    QObject::connect(transfer, &RemoteJob::progress, &session, [&](qint64) {
        if (!stopped) {
            stopped = true;
            server->stop();
        }
    });
    const Outcome cut = await(transfer);
    // finished is false only when await's own 60 s timer ran out before the job ended.
    ASSERT_TRUE(cut.finished) << "the transfer never ended\n" << trace();
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(cut.ok);
    EXPECT_TRUE(cut.error.startsWith(QStringLiteral("Nie można pobrać pliku: "))) << str(cut.error);
    // Told at once from the broken connection, not by running out of time.
    EXPECT_FALSE(cut.error.contains(QStringLiteral("w wyznaczonym czasie"))) << str(cut.error);
    // A broken download leaves no partial file behind at the target.
    EXPECT_FALSE(QFile::exists(target));
}

// The command-line front end, as a user would try a server first: list, store, fetch.
TEST_P(TlsServers, WertanFtpListsStoresAndFetchesByteExact) {
    // Three MiB plus 17 is odd, so it is not a whole number of any power-of-two block.
    const QByteArray content = randomBytes(3 * 1024 * 1024 + 17, 11);
    const QString source = local.write(QStringLiteral("źródło.bin"), content);
    const QString copy = local.file(QStringLiteral("kopia.bin"));
    // Pointing XDG_CONFIG_HOME at a fresh folder sends whatever the tool keeps under its config
    // folder there, not to the user's own.
    TempDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess tool;
    tool.setProcessEnvironment(environment);
    // ftps is the implicit-TLS protocol and ftpes the explicit one. --accept-new trusts the
    // throw-away certificate, and the commands cd, put, ls and get run in that order over one
    // login.
    tool.start(QStringLiteral(WERTAN_TOOLS_DIR "/wertan-ftp"),
               {"--host",
                "127.0.0.1",
                "--port",
                QString::number(server->port()),
                "--user",
                QString::fromStdString(server->login()),
                "--password",
                QString::fromStdString(TlsFtpServer::password()),
                "--protocol",
                GetParam().setting == TlsSetting::Implicit ? "ftps" : "ftpes",
                "--accept-new",
                GetParam().passive ? "--passive" : "--active",
                "cd",
                "www",
                "put",
                source,
                "zażółć.bin",
                "ls",
                "get",
                "zażółć.bin",
                copy});
    // Two minutes at most; false means the tool hung.
    ASSERT_TRUE(tool.waitForFinished(120000)) << "wertan-ftp did not end";
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 0) << str(err) << "\n" << str(server->logs());
    // The ls command must have printed the stored name to standard output.
    EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardOutput()).contains(QStringLiteral("zażółć.bin")));
    EXPECT_TRUE(fileBytes(www(QStringLiteral("zażółć.bin"))) == content);
    EXPECT_TRUE(fileBytes(copy) == content);
}

// 17 cases. Pure-FTPd has no implicit case, as the header gives implicit TLS only to vsftpd and
// ProFTPD. The tls12 and implicit cases run in passive mode only.
INSTANTIATE_TEST_SUITE_P(
    Servers, TlsServers,
    ::testing::Values(Case{"vsftpd_default_passive", FtpServerKind::Vsftpd, TlsSetting::Default, true},
                      Case{"vsftpd_default_active", FtpServerKind::Vsftpd, TlsSetting::Default, false},
                      Case{"vsftpd_strict_passive", FtpServerKind::Vsftpd, TlsSetting::Strict, true},
                      Case{"vsftpd_strict_active", FtpServerKind::Vsftpd, TlsSetting::Strict, false},
                      Case{"vsftpd_tls12", FtpServerKind::Vsftpd, TlsSetting::Tls12, true},
                      Case{"vsftpd_implicit", FtpServerKind::Vsftpd, TlsSetting::Implicit, true},
                      Case{"proftpd_default_passive", FtpServerKind::Proftpd, TlsSetting::Default, true},
                      Case{"proftpd_default_active", FtpServerKind::Proftpd, TlsSetting::Default, false},
                      Case{"proftpd_strict_passive", FtpServerKind::Proftpd, TlsSetting::Strict, true},
                      Case{"proftpd_strict_active", FtpServerKind::Proftpd, TlsSetting::Strict, false},
                      Case{"proftpd_tls12", FtpServerKind::Proftpd, TlsSetting::Tls12, true},
                      Case{"proftpd_implicit", FtpServerKind::Proftpd, TlsSetting::Implicit, true},
                      Case{"pureftpd_default_passive", FtpServerKind::PureFtpd, TlsSetting::Default, true},
                      Case{"pureftpd_default_active", FtpServerKind::PureFtpd, TlsSetting::Default, false},
                      Case{"pureftpd_strict_passive", FtpServerKind::PureFtpd, TlsSetting::Strict, true},
                      Case{"pureftpd_strict_active", FtpServerKind::PureFtpd, TlsSetting::Strict, false},
                      Case{"pureftpd_tls12", FtpServerKind::PureFtpd, TlsSetting::Tls12, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
