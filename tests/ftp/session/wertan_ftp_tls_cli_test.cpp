// wertan-ftp over TLS against pyftpdlib (TLS required, a self-signed certificate): an untrusted
// server is refused with a Polish reason, --accept-new trusts and remembers it, a changed one is
// refused even then.
#include "test_servers.h"

#include "support/temp_dir.h"
#include "tool_run.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using wertan::test::PyFtpServer;
using wertan::test::runWertanFtp;
using wertan::test::TempDir;
using wertan::test::ToolRun;

namespace {

// Runs once per parameter: "ftpes" starts pyftpdlib with explicit TLS, any other value (here
// "ftps") with implicit TLS.
class TlsCli : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString mode = QString::fromLatin1(GetParam()) == QStringLiteral("ftpes")
                                 ? QStringLiteral("explicit")
                                 : QStringLiteral("implicit");
        server = std::make_unique<PyFtpServer>(
            root.path(), QStringLiteral("127.0.0.1"),
            QStringList{QStringLiteral("--tls"), mode, keys.file("serwer.pem")});
        ASSERT_TRUE(server->running()) << server->error().toStdString();
    }

    ToolRun run(const QStringList& extra, const QStringList& commands) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // XDG_CONFIG_HOME points at the test's own folder, so the list of remembered servers
        // starts empty in each test and is written under config.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        return runWertanFtp(QStringList{"--host", "127.0.0.1", "--port", QString::number(server->port()),
                                        "--user", "wertan", "--password", "tajne", "--protocol",
                                        QString::fromLatin1(GetParam())} +
                                extra + commands,
                            environment);
    }

    TempDir root;
    TempDir local;
    TempDir keys;
    TempDir config;
    std::unique_ptr<PyFtpServer> server;
};

TEST_P(TlsCli, UntrustedServerIsRefusedUnlessAcceptedOnce) {
    const QString source = local.write(QStringLiteral("strona.php"), "<?php echo 'ż'; ?>\n");
    const ToolRun refused = run({}, {"ls"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("certyfikat serwera nie jest zaufany")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--accept-new")));
    EXPECT_FALSE(refused.err.contains(QStringLiteral("> USER"))) << "no login before the server is trusted";

    // Accepted once, the server is trusted, and then the upload and listing run in the same call.
    const ToolRun accepted = run({"--accept-new"}, {"put", source, "gęś.php", "ls"});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err.toStdString();
    EXPECT_TRUE(accepted.out.contains(QStringLiteral("gęś.php")));
    QFile stored(root.file(QStringLiteral("gęś.php")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The uploaded bytes, including the Polish letter, reach the server unchanged.
    EXPECT_EQ(stored.readAll(), QByteArray("<?php echo 'ż'; ?>\n"));

    // Remembered: trusted without the option from now on.
    const ToolRun again = run({}, {"rm", "gęś.php"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("gęś.php"))));
}

TEST_P(TlsCli, ChangedCertificateIsRefusedEvenWithAcceptNew) {
    // The first accepted run records this server's certificate under config.
    ASSERT_EQ(run({"--accept-new"}, {"pwd"}).exitCode, 0);
    // Another server with a new certificate on the same port's entry.
    QFile known(config.file(QStringLiteral("wertan/znane-serwery")));
    ASSERT_TRUE(known.open(QIODevice::ReadOnly));
    QByteArray entries = known.readAll();
    known.close();
    // Everything after the last space in the file is replaced, so the entry keeps its host and
    // port but its last field becomes "AB:CD", which the server's certificate does not match.
    entries = entries.left(entries.lastIndexOf(' ') + 1) + "AB:CD\n";
    ASSERT_TRUE(known.open(QIODevice::WriteOnly | QIODevice::Truncate));
    known.write(entries);
    known.close();
    // --accept-new only adds unknown servers, so the changed entry must still refuse with exit 1.
    const ToolRun changed = run({"--accept-new"}, {"pwd"});
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_TRUE(changed.err.contains(QStringLiteral("różni się od zapamiętanego")))
        << changed.err.toStdString();
}

// Every test of the fixture runs for both explicit and implicit TLS.
INSTANTIATE_TEST_SUITE_P(Protocols, TlsCli, ::testing::Values("ftpes", "ftps"));

// An unknown protocol name is a call error, exit code 2, reported on standard error.
TEST(TlsCliCalls, UnknownProtocolIsAWrongCall) {
    QProcess process;
    process.start(QStringLiteral(WERTAN_TOOLS_DIR "/wertan-ftp"),
                  {"--host", "127.0.0.1", "--user", "u", "--protocol", "gopher", "pwd"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                    .contains(QStringLiteral("nieznany protokół: gopher")));
}

} // namespace
