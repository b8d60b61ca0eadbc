// wertan-ftp over SFTP against the tests' own sshd: an unknown host is refused with a Polish
// reason, --accept-new trusts it and adds it to ~/.ssh/known_hosts, a changed host key is refused
// even then; the commands work on the server's files.
#include "job_outcome.h"
#include "ssh_test_server.h"

#include "support/temp_dir.h"
#include "tool_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <memory>

using namespace wertan::test;

namespace {

// Each test gets a fresh key pair, an sshd that serves root's folder to the current user with that
// key, and separate folders for local files and for HOME.
class SftpCli : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(makeKeyPair(clientKey, {}, &error)) << str(error);
        server = std::make_unique<SshServer>(
            SshServer::Options{root.path(), clientKey + QStringLiteral(".pub"), QString()});
        ASSERT_TRUE(server->running()) << str(server->error());
    }

    // The tool with HOME in a folder of the test, so that ~/.ssh/known_hosts is the test's.
    ToolRun run(const QStringList& extra, const QStringList& commands) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        // The agent socket is dropped, so no keys of a running agent are offered besides the one
        // given with --key.
        environment.remove(QStringLiteral("SSH_AUTH_SOCK"));
        return runWertanFtp(QStringList{"--protocol", "sftp", "--host", "127.0.0.1", "--port",
                                        QString::number(server->port()), "--user", SshServer::user(), "--key",
                                        clientKey} +
                                extra + commands,
                            environment);
    }

    QString knownHosts() const { return home.file(QStringLiteral(".ssh/known_hosts")); }

    TempDir root;
    TempDir local;
    TempDir keys;
    TempDir home;
    // Built from keys, which is declared above and so constructed first; moving this line above
    // keys would read a TempDir not yet built.
    QString clientKey = keys.file(QStringLiteral("klucz"));
    std::unique_ptr<SshServer> server;
};

TEST_F(SftpCli, UnknownHostIsRefusedUnlessAcceptedOnce) {
    const QString source = local.write(QStringLiteral("strona.php"), "<?php echo 'ż'; ?>\n");
    const ToolRun refused = run({}, {"ls"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("klucz serwera nie jest zaufany"))) << str(refused.err);
    EXPECT_TRUE(refused.err.contains(server->fingerprint()));
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--accept-new")));
    // The refused run must not create the known hosts file.
    EXPECT_FALSE(QFile::exists(knownHosts()));

    const QString copies = local.path() + QStringLiteral("/kopie");
    ASSERT_TRUE(QDir().mkpath(copies));
    // All commands run in one session: mkdir and cd move into www, so put and ls act there, and
    // pwd prints root.path()/www because the SFTP start folder is the link to root.
    const ToolRun accepted = run({"--accept-new"}, {"mkdir", "www", "cd", "www", "put", source, "gęś.php",
                                                    "ls", "get", "gęś.php", copies, "pwd"});
    EXPECT_EQ(accepted.exitCode, 0) << str(accepted.err);
    EXPECT_TRUE(accepted.out.contains(QStringLiteral("gęś.php"))) << str(accepted.out);
    EXPECT_TRUE(accepted.out.contains(root.path() + QStringLiteral("/www\n"))) << str(accepted.out);
    EXPECT_EQ(fileBytes(root.file(QStringLiteral("www/gęś.php"))), "<?php echo 'ż'; ?>\n");
    EXPECT_EQ(fileBytes(copies + QStringLiteral("/gęś.php")), "<?php echo 'ż'; ?>\n");
    EXPECT_TRUE(QFile::exists(knownHosts()));

    // Known now: trusted without the option.
    const ToolRun again = run({}, {"rm", "www/gęś.php"});
    EXPECT_EQ(again.exitCode, 0) << str(again.err);
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("www/gęś.php"))));

    // The same rm fails now that the file is gone, and the tool exits 1.
    const ToolRun missing = run({}, {"rm", "www/gęś.php"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("nie ma takiego pliku ani folderu"))) << str(missing.err);
}

TEST_F(SftpCli, ChangedHostKeyIsRefusedEvenWithAcceptNew) {
    QString error;
    const QString other = keys.file(QStringLiteral("inny"));
    ASSERT_TRUE(makeKeyPair(other, {}, &error)) << str(error);
    // The other key's .pub splits into type, base64 and comment; its first two fields pose as a
    // different key recorded for this server's port.
    const QList<QByteArray> key = fileBytes(other + QStringLiteral(".pub")).split(' ');
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral(".ssh"))));
    home.write(QStringLiteral(".ssh/known_hosts"),
               "[127.0.0.1]:" + QByteArray::number(server->port()) + ' ' + key[0] + ' ' + key[1] + '\n');
    // --accept-new trusts only a host with no entry, so the mismatching entry must still refuse.
    const ToolRun changed = run({"--accept-new"}, {"pwd"});
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_TRUE(changed.err.contains(QStringLiteral("UWAGA: klucz serwera"))) << str(changed.err);
}

} // namespace
