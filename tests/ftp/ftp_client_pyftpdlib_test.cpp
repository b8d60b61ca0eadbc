// The FTP client against a real server: pyftpdlib on 127.0.0.1.
#include "client_probe.h"
#include "test_servers.h"

#include "ftp/ftp_client.h"
#include "support/temp_dir.h"
#include "text/win1250.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace wertan::ftp;
using wertan::test::ClientProbe;
using wertan::test::PyFtpServer;
using wertan::test::TempDir;

namespace {

// A fixed seed gives the same bytes on every run, so a failure repeats; each draw contributes its
// low byte.
QByteArray randomBytes(qsizetype size, unsigned seed) {
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(generator() & 0xFF);
    return bytes;
}

// Line ends of every kind and every byte value: what an ASCII-type transfer would rewrite.
QByteArray lineEndsAndAllBytes() {
    QByteArray bytes("cr\rlf\ncrlf\r\nlfcr\n\rcrcrlf\r\r\n");
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    bytes.append("\n\r");
    return bytes;
}

std::string str(const QString& s) {
    return s.toStdString();
}

// Each test gets a fresh server serving root, and settings that point at it with the user wertan;
// members are built in declaration order and destroyed in reverse, so root exists before SetUp
// starts the server and outlives it, and probe, built last, goes before the client it refers to.
class PyFtp : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<PyFtpServer>(root.path());
        // Without a running server the test stops here, showing the server's own error.
        ASSERT_TRUE(server->running()) << str(server->error());
        probe.settings.host = "127.0.0.1";
        probe.settings.port = std::to_string(server->port());
        probe.settings.userName = "wertan";
        probe.settings.password = "tajne";
    }

    void login() { ASSERT_TRUE(probe.run(FtpRequestKind::Connect)) << probe.result.errorMessage; }

    TempDir root;  // served by the server
    TempDir local; // the client's side
    std::unique_ptr<PyFtpServer> server;
    FtpClient client;
    ClientProbe probe{client};
};

TEST_F(PyFtp, LogsInWithUserAndPasswordAndQuits) {
    ASSERT_TRUE(probe.run(FtpRequestKind::Connect)) << probe.result.errorMessage;
    EXPECT_TRUE(client.connected());
    EXPECT_EQ(client.state(), FtpState::Ready);
    EXPECT_EQ(probe.result.code, 230);
    EXPECT_EQ(probe.connected, std::vector<int>{0});
    // The password goes out masked in the display, and USER and PASS are the only commands of a
    // login.
    EXPECT_EQ(probe.commands(), (std::vector<std::string>{"USER wertan", "PASS ********"}));
    EXPECT_FALSE(probe.displayedContaining("tajne")) << "the password must not reach the display";
    // Server replies are shown after "< ", here the 220 greeting.
    EXPECT_TRUE(probe.displayedContaining("< 220 "));

    ASSERT_TRUE(probe.run(FtpRequestKind::Quit)) << probe.result.errorMessage;
    // Quit ends the session: the client is no longer connected and reports closing with error 0.
    EXPECT_FALSE(client.connected());
    EXPECT_EQ(client.state(), FtpState::NotConnected);
    EXPECT_EQ(probe.result.code, 221);
    EXPECT_EQ(probe.closed, std::vector<int>{0});
    // Each request is reported done once, with error 0 on success.
    EXPECT_EQ(probe.done, (std::vector<std::pair<FtpRequestKind, int>>{{FtpRequestKind::Connect, 0},
                                                                       {FtpRequestKind::Quit, 0}}));
}

// The server accepts this user at USER with 230, so the client must not send PASS.
TEST_F(PyFtp, UserAcceptedAtUserGetsNoPass) {
    probe.settings.userName = "bezhasla";
    probe.settings.password.clear();
    ASSERT_TRUE(probe.run(FtpRequestKind::Connect)) << probe.result.errorMessage;
    EXPECT_EQ(probe.result.code, 230);
    EXPECT_EQ(probe.commands(), std::vector<std::string>{"USER bezhasla"});
}

TEST_F(PyFtp, RefusedLoginFailsAndLeavesNoSessionBehind) {
    struct Case {
        const char* password;
        int code;
        const char* message;
    };
    // A wrong password is refused by the server with 530; an empty one ends with code 500 and
    // "Password empty" and is still reported done, unlike the requests refused before starting
    // further below.
    const Case cases[] = {{"zle", 530, "530 Authentication failed."}, {"", 500, "Password empty"}};
    for (const Case& c : cases) {
        probe.settings.password = c.password;
        // Cleared so lastDone reads this attempt's report.
        probe.done.clear();
        EXPECT_FALSE(probe.run(FtpRequestKind::Connect)) << c.password;
        EXPECT_EQ(probe.result.errorMessage, c.message);
        EXPECT_EQ(probe.result.code, c.code);
        EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Connect, c.code));
        // A refused login leaves no connection, so the next Connect is not refused as already
        // connected.
        EXPECT_FALSE(client.connected());
        EXPECT_EQ(client.state(), FtpState::NotConnected);
    }
    probe.settings.password = "tajne";
    // The right password then logs in, and the earlier error message is cleared.
    EXPECT_TRUE(probe.run(FtpRequestKind::Connect)) << probe.result.errorMessage;
    EXPECT_TRUE(probe.result.errorMessage.empty());
}

TEST_F(PyFtp, DirectoryRequestsReportDirectoriesSizesAndCodes) {
    root.write("plik.txt", QByteArray(1234, 'x'));
    login();
    struct Step {
        const char* what;
        std::function<bool()> run;
        FtpRequestKind kind;
        int error;
        std::string directory; // expected ReplyDirectory after success
    };
    // Both helpers build closures that set the request's field and run it; name points to a string
    // literal, so it stays valid inside them.
    const auto withFile = [this](const char* name, FtpRequestKind request) {
        return [this, name, request] {
            probe.request.remoteFile = name;
            return probe.run(request);
        };
    };
    const auto cwd = [this](const char* name) {
        return [this, name] {
            probe.request.directory = name;
            return probe.run(FtpRequestKind::Cwd);
        };
    };
    // The steps depend on their order: MKD makes /nowy so the second MKD gets 550, CWD enters it
    // and CDUP leaves it, and DELE removes plik.txt so the second DELE gets 550.
    const std::vector<Step> steps = {
        {"pwd", [this] { return probe.run(FtpRequestKind::Pwd); }, FtpRequestKind::Pwd, 0, "/"},
        {"mkd", withFile("nowy", FtpRequestKind::Mkd), FtpRequestKind::Mkd, 0, "/nowy"},
        {"mkd existing", withFile("nowy", FtpRequestKind::Mkd), FtpRequestKind::Mkd, 550, ""},
        {"cwd", cwd("nowy"), FtpRequestKind::Cwd, 0, "/nowy"},
        {"pwd inside", [this] { return probe.run(FtpRequestKind::Pwd); }, FtpRequestKind::Pwd, 0, "/nowy"},
        {"cdup", [this] { return probe.run(FtpRequestKind::CdUp); }, FtpRequestKind::CdUp, 0, "/"},
        {"cwd missing", cwd("brak"), FtpRequestKind::Cwd, 550, ""},
        {"size", withFile("plik.txt", FtpRequestKind::Size), FtpRequestKind::Size, 0, ""},
        {"size missing", withFile("brak.txt", FtpRequestKind::Size), FtpRequestKind::Size, 550, ""},
        {"dele", withFile("plik.txt", FtpRequestKind::Dele), FtpRequestKind::Dele, 0, ""},
        {"dele missing", withFile("plik.txt", FtpRequestKind::Dele), FtpRequestKind::Dele, 550, ""},
    };
    for (const Step& step : steps) {
        // Cleared so each step checks exactly its own single report.
        probe.done.clear();
        const bool ok = step.run();
        EXPECT_EQ(ok, step.error == 0) << step.what << ": " << probe.result.errorMessage;
        EXPECT_EQ(probe.done, (std::vector<std::pair<FtpRequestKind, int>>{{step.kind, step.error}}))
            << step.what;
        EXPECT_EQ(client.state(), FtpState::Ready) << step.what;
        if (step.error != 0) {
            EXPECT_EQ(probe.result.code, step.error) << step.what;
            // A failed step's message is the server's reply itself, starting with its code and a
            // space, as in "550 ".
            EXPECT_EQ(probe.result.errorMessage, probe.result.reply) << step.what;
            EXPECT_EQ(probe.result.errorMessage.substr(0, 4), std::to_string(step.error) + " ") << step.what;
        } else {
            EXPECT_TRUE(probe.result.errorMessage.empty()) << step.what;
            // Only the directory requests report a directory.
            if (step.kind != FtpRequestKind::Size && step.kind != FtpRequestKind::Dele) {
                EXPECT_EQ(probe.result.directory, step.directory) << step.what;
            }
        }
        if (std::string(step.what) == "size") {
            // root.write gave the file 1234 bytes.
            EXPECT_EQ(probe.result.size, 1234);
        }
    }
    // The server's tree must show the effects of the steps.
    EXPECT_TRUE(QDir(root.file("nowy")).exists());
    EXPECT_FALSE(QFile::exists(root.file("plik.txt")));
}

TEST_F(PyFtp, ListsTheCurrentOrANamedDirectoryIntoTheLocalFile) {
    root.write("a.php", "<?php");
    root.write("sub/b.txt", "b");
    login();
    probe.request.localFile = local.file("FTPDIR.TXT");

    // An empty remote name sends LIST with no argument, listing the current directory.
    probe.request.remoteFile.clear();
    ASSERT_TRUE(probe.run(FtpRequestKind::Dir)) << probe.result.errorMessage;
    EXPECT_EQ(probe.commands().back(), "LIST");
    QByteArray listing = wertan::test::readAll(probe.request.localFile);
    // The listing is stored with the server's CRLF line ends; a first character of d or - is the
    // type column of a Unix-style line.
    EXPECT_TRUE(listing.contains(" a.php\r\n")) << listing.toStdString();
    EXPECT_TRUE(listing.contains(" sub\r\n")) << listing.toStdString();
    EXPECT_TRUE(listing.startsWith('d') || listing.startsWith('-'));

    probe.request.remoteFile = "sub";
    ASSERT_TRUE(probe.run(FtpRequestKind::Dir)) << probe.result.errorMessage;
    // A named directory goes out as LIST's argument.
    EXPECT_EQ(probe.commands().back(), "LIST sub");
    listing = wertan::test::readAll(probe.request.localFile);
    EXPECT_TRUE(listing.contains(" b.txt\r\n")) << listing.toStdString();
    EXPECT_FALSE(listing.contains("a.php"));

    // A failed listing leaves the earlier listing file as it was.
    probe.request.remoteFile = "brak";
    EXPECT_FALSE(probe.run(FtpRequestKind::Dir));
    EXPECT_EQ(probe.result.code, 550);
    EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Dir, 550));
    // The failed listing must not have touched the file written by the one before.
    EXPECT_EQ(wertan::test::readAll(probe.request.localFile), listing);
    EXPECT_EQ(client.state(), FtpState::Ready);
}

// The parameter is settings.passive: false for active transfers, true for passive.
class PyFtpTransfer : public PyFtp, public ::testing::WithParamInterface<bool> {};

TEST_P(PyFtpTransfer, PutAndGetKeepEveryByte) {
    probe.settings.passive = GetParam();
    login();
    struct File {
        const char* name;
        QByteArray bytes;
    };
    // An empty file, a small one, one of line ends and every byte value that an ASCII transfer
    // would change, and 5 MiB plus 17 bytes so the last block is partial.
    const File files[] = {
        {"pusty.bin", QByteArray()},
        {"jeden_blok.bin", randomBytes(1000, 1)},
        {"konce_linii.bin", lineEndsAndAllBytes()},
        {"duzy.bin", randomBytes(5 * 1024 * 1024 + 17, 2)},
    };
    for (const File& file : files) {
        probe.request.localFile = local.write(file.name, file.bytes);
        probe.request.remoteFile = file.name;
        ASSERT_TRUE(probe.run(FtpRequestKind::Put)) << file.name << ": " << probe.result.errorMessage;
        EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Put, 0)) << file.name;
        EXPECT_TRUE(wertan::test::readAll(root.file(file.name)) == file.bytes)
            << file.name << " on the server";

        // Fetched into a new name, so the uploaded source cannot pass for the download.
        probe.request.localFile = local.file(QStringLiteral("z_serwera_") + file.name);
        ASSERT_TRUE(probe.run(FtpRequestKind::Get)) << file.name << ": " << probe.result.errorMessage;
        EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Get, 0)) << file.name;
        EXPECT_TRUE(wertan::test::readAll(probe.request.localFile) == file.bytes)
            << file.name << " fetched back";
        // The summary line names the byte count; the time may not be 0 seconds, so any line with
        // the count and the sentence's start also passes.
        EXPECT_TRUE(
            probe.displayed("! " + std::to_string(file.bytes.size()) + " bytes received/sent in 0 seconds") ||
            probe.displayedContaining("! " + std::to_string(file.bytes.size()) + " bytes received/sent in "))
            << file.name;
    }
    const std::vector<std::string> sent = probe.commands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "TYPE I"), 1) << "binary type is set once per session";
    const auto startsWith = [&sent](const std::string& prefix) {
        return std::count_if(sent.begin(), sent.end(),
                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    // Four files each uploaded and downloaded make eight data connections, each opened by EPSV in
    // passive mode or by PORT to 127,0,0,1 in active mode.
    if (GetParam()) {
        EXPECT_EQ(startsWith("EPSV"), 8);
        EXPECT_EQ(startsWith("PORT"), 0);
    } else {
        EXPECT_EQ(startsWith("PORT 127,0,0,1,"), 8);
        EXPECT_EQ(startsWith("EPSV"), 0);
    }
}

// The parameter names the instances Active and Passive.
INSTANTIATE_TEST_SUITE_P(Modes, PyFtpTransfer, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Passive" : "Active";
                         });

// Over IPv6 the client must open data connections with EPRT in active mode and EPSV in passive
// mode.
TEST(PyFtpOverIpv6, TransfersUseEprtOrEpsv) {
    TempDir root;
    TempDir local;
    PyFtpServer server(root.path(), QStringLiteral("::1"));
    ASSERT_TRUE(server.running()) << str(server.error());
    const QByteArray bytes = lineEndsAndAllBytes();
    for (const bool passive : {false, true}) {
        // A fresh client and probe for each mode, both logging into the one server.
        FtpClient client;
        ClientProbe probe(client);
        probe.settings.host = "::1";
        probe.settings.port = std::to_string(server.port());
        probe.settings.userName = "wertan";
        probe.settings.password = "tajne";
        probe.settings.passive = passive;
        ASSERT_TRUE(probe.run(FtpRequestKind::Connect)) << probe.result.errorMessage;
        probe.request.localFile = local.write("v6.bin", bytes);
        probe.request.remoteFile = "v6.bin";
        ASSERT_TRUE(probe.run(FtpRequestKind::Put)) << probe.result.errorMessage;
        probe.request.localFile = local.file("v6_z_serwera.bin");
        ASSERT_TRUE(probe.run(FtpRequestKind::Get)) << probe.result.errorMessage;
        EXPECT_TRUE(wertan::test::readAll(probe.request.localFile) == bytes);
        const std::vector<std::string> sent = probe.commands();
        const std::string expected = passive ? "EPSV" : "EPRT |2|::1|";
        // One upload and one download per mode give exactly two such commands.
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                                [&](const std::string& c) { return c.rfind(expected, 0) == 0; }),
                  2)
            << expected;
    }
}

TEST_F(PyFtp, ProgressFollowsEveryBlock) {
    login();
    const QByteArray bytes = randomBytes(10000, 3);
    probe.request.localFile = local.write("postep.bin", bytes);
    probe.request.remoteFile = "postep.bin";
    ASSERT_TRUE(probe.run(FtpRequestKind::Put)) << probe.result.errorMessage;
    // The upload reports after each 1514 bytes sent and once more at the end: 6 × 1514 = 9084,
    // then the last 916 bytes give 10000.
    EXPECT_EQ(probe.progress, (std::vector<std::int64_t>{1514, 3028, 4542, 6056, 7570, 9084, 10000}));

    probe.progress.clear();
    probe.request.localFile = local.file("postep_z_serwera.bin");
    ASSERT_TRUE(probe.run(FtpRequestKind::Get)) << probe.result.errorMessage;
    // Download reports follow what arrives, so only their order is fixed: strictly rising and
    // ending at 10000.
    ASSERT_FALSE(probe.progress.empty());
    EXPECT_TRUE(std::is_sorted(probe.progress.begin(), probe.progress.end()));
    EXPECT_EQ(std::adjacent_find(probe.progress.begin(), probe.progress.end()), probe.progress.end());
    EXPECT_EQ(probe.progress.back(), 10000);
}

TEST_F(PyFtp, AbortFlagEndsTheTransferAndKeepsTheOldLocalFile) {
    root.write("duzy.bin", randomBytes(4 * 1024 * 1024, 4));
    login();
    probe.request.localFile = local.write("duzy.bin", "stara zawartosc");
    probe.request.remoteFile = "duzy.bin";
    // Setting abort on the first report stops each transfer there.
    probe.onProgress = [](std::int64_t, bool& abort) { abort = true; };
    EXPECT_FALSE(probe.run(FtpRequestKind::Get));
    EXPECT_TRUE(probe.displayed("! Abort requested"));
    EXPECT_EQ(probe.result.errorMessage, "426 Abort requested");
    EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Get, 426));
    // One report came, the one that asked for the abort.
    EXPECT_EQ(probe.progress.size(), 1u);
    // The old local file survives the aborted download.
    EXPECT_EQ(wertan::test::readAll(probe.request.localFile), QByteArray("stara zawartosc"));

    // An aborted upload fails too, whatever the server says of the part it received.
    probe.progress.clear();
    probe.request.localFile = local.write("wysylany.bin", randomBytes(100000, 5));
    probe.request.remoteFile = "wysylany.bin";
    EXPECT_FALSE(probe.run(FtpRequestKind::Put));
    EXPECT_EQ(probe.result.errorMessage, "426 Abort requested");
    EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Put, 426));

    // Cleared so later runs are not aborted; the control connection stays open and still answers
    // PWD.
    probe.onProgress = nullptr;
    EXPECT_TRUE(client.connected());
    EXPECT_TRUE(probe.run(FtpRequestKind::Pwd)) << probe.result.errorMessage;
}

TEST_F(PyFtp, LocalWriteFailureFailsTheDownloadAndKeepsTheOldFile) {
    root.write("duzy.bin", randomBytes(3 * 1024 * 1024, 6));
    login();
    probe.request.localFile = local.write("duzy.bin", "stara zawartosc");
    probe.request.remoteFile = "duzy.bin";
    {
        // Writes past 200 KiB fail inside this block only; the 3 MiB download exceeds that, and
        // the limit is lifted before the checks after it.
        wertan::test::FileSizeLimit limit(200 * 1024);
        EXPECT_FALSE(probe.run(FtpRequestKind::Get));
    }
    // rfind at position 0 tests that the message starts with 426, the local-write text in
    // Windows-1250 and the path; the system's reason follows.
    EXPECT_EQ(probe.result.errorMessage.rfind(
                  wertan::toWin1250(QStringLiteral("426 Nie można zapisać pliku lokalnego ") +
                                    probe.request.localFile + QStringLiteral(": ")),
                  0),
              0u)
        << probe.result.errorMessage;
    EXPECT_EQ(probe.result.code, 426);
    EXPECT_EQ(probe.lastDone(), std::pair(FtpRequestKind::Get, 426));
    EXPECT_EQ(wertan::test::readAll(probe.request.localFile), QByteArray("stara zawartosc"));
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{"duzy.bin"})
        << "no temporary file is left";
    // The session survives the local failure and takes the next request.
    EXPECT_TRUE(probe.run(FtpRequestKind::Pwd)) << probe.result.errorMessage;
}

TEST_F(PyFtp, UnopenableLocalFileEndsTheTransferBeforeAnythingIsSent) {
    login();
    root.write("plik.bin", "na serwerze");
    const QString missing = local.file("brak/plik.bin");
    const QString folder = local.path();
    // The reason, in Polish, follows the message.
    const std::string noSuchFile = wertan::toWin1250(QStringLiteral("Nie ma takiego pliku ani folderu"));
    const std::string isFolder = wertan::toWin1250(QStringLiteral("To jest folder, a nie plik"));
    struct Case {
        FtpRequestKind kind;
        QString path;
        std::string message;
    };
    // The code is 426 in each case; only the Put messages begin with "426 ".
    const Case cases[] = {
        {FtpRequestKind::Get, missing, "Unable to open local file " + str(missing) + ": " + noSuchFile},
        {FtpRequestKind::Get, folder, "Unable to open local file " + str(folder) + ": " + isFolder},
        {FtpRequestKind::Dir, missing, "Unable to open local file " + str(missing) + ": " + noSuchFile},
        {FtpRequestKind::Put, missing, "426 Unable to open local file " + str(missing) + ": " + noSuchFile},
        {FtpRequestKind::Put, folder, "426 Unable to open local file " + str(folder) + ": " + isFolder},
    };
    for (const Case& c : cases) {
        probe.request.localFile = c.path;
        probe.request.remoteFile = "plik.bin";
        // Commands sent so far, to show that the failed request adds none.
        const std::size_t sentBefore = probe.commands().size();
        EXPECT_FALSE(probe.run(c.kind));
        EXPECT_EQ(probe.result.errorMessage, c.message);
        EXPECT_EQ(probe.result.code, 426);
        EXPECT_EQ(probe.lastDone(), std::pair(c.kind, 426));
        // The local file is opened before anything is sent, so no command goes out.
        EXPECT_EQ(probe.commands().size(), sentBefore);
        EXPECT_EQ(client.state(), FtpState::Ready);
    }
    // The server's file keeps its bytes.
    EXPECT_EQ(wertan::test::readAll(root.file("plik.bin")), QByteArray("na serwerze"));
}

TEST_F(PyFtp, RequestsThatCannotStartFailAtOnceWithTheirMessage) {
    // Before login a request is refused at once with this message.
    EXPECT_FALSE(probe.run(FtpRequestKind::Pwd));
    EXPECT_EQ(probe.result.errorMessage, "FTP component not connected");
    probe.settings.userName.clear();
    // Connect with no user name is refused before any connection is made.
    EXPECT_FALSE(probe.run(FtpRequestKind::Connect));
    EXPECT_EQ(probe.result.errorMessage, "UserName empty");
    probe.settings.userName = "wertan";
    login();

    struct Case {
        const char* what;
        std::function<bool()> run;
        std::string message;
    };
    // Each case is refused by start() while logged in, before anything is sent.
    const std::vector<Case> cases = {
        {"connect again", [this] { return probe.run(FtpRequestKind::Connect); },
         "FTP component already connected"},
        {"cwd without a directory",
         [this] {
             probe.request.directory.clear();
             return probe.run(FtpRequestKind::Cwd);
         },
         "HostDirName empty"},
        {"get without a local file",
         [this] {
             probe.request.localFile.clear();
             probe.request.remoteFile = "a";
             return probe.run(FtpRequestKind::Get);
         },
         "LocalFileName empty"},
        {"line break in a name",
         [this] {
             // A CR, LF or NUL in a parameter is refused, since CR LF would end the command line
             // and begin another.
             probe.request.remoteFile = "a\r\nDELE b";
             return probe.run(FtpRequestKind::Size);
         },
         "Niedozwolony znak (CR, LF lub NUL) w parametrze polecenia FTP"},
    };
    // Taken before the cases, to show none of them is reported done or sends a command.
    const std::size_t doneBefore = probe.done.size();
    const std::size_t sentBefore = probe.commands().size();
    for (const Case& c : cases) {
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_EQ(probe.result.errorMessage, c.message) << c.what;
        // A refusal also appears in the display after "! ".
        EXPECT_TRUE(probe.displayed("! " + c.message)) << c.what;
        EXPECT_EQ(client.state(), FtpState::Ready) << c.what;
    }
    EXPECT_EQ(probe.done.size(), doneBefore) << "a request that never started is not reported done";
    EXPECT_EQ(probe.commands().size(), sentBefore);
    // remoteFile still holds the refused name; PWD sends no name, so it runs.
    EXPECT_TRUE(probe.run(FtpRequestKind::Pwd))
        << "a request that does not send the name is not held up by it";
}

TEST_F(PyFtp, ASecondRequestWhileOneRunsIsRefused) {
    root.write("plik.bin", randomBytes(300000, 7));
    login();
    probe.request.localFile = local.file("plik.bin");
    probe.request.remoteFile = "plik.bin";
    std::vector<std::pair<bool, std::string>> nested;
    // The nested run is tried at the first progress report only; start() refuses it, so it returns
    // at once without entering the event loop.
    probe.onProgress = [&](std::int64_t, bool&) {
        if (nested.empty()) {
            const bool ok = probe.run(FtpRequestKind::Pwd);
            nested.emplace_back(ok, probe.result.errorMessage);
        }
    };
    ASSERT_TRUE(probe.run(FtpRequestKind::Get)) << probe.result.errorMessage;
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_FALSE(nested[0].first);
    EXPECT_EQ(nested[0].second, "FTP component not ready");
    // The nested refusal wrote only result.errorMessage, and the outer request's report then
    // replaced the whole result.
    EXPECT_TRUE(probe.result.errorMessage.empty()) << "the running request keeps its own result";
    // The download still received all 300000 bytes.
    EXPECT_EQ(wertan::test::readAll(probe.request.localFile).size(), 300000);
}

} // namespace
