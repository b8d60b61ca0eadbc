// The user's own files: where each file of the program is read and written, what a first start
// makes, what it takes over from an older version's writable program folder, and that the program
// folder itself is never written.
#include "ftp/ftp_options.h"
#include "ftp/ftp_sites.h"
#include "main_window_harness.h"
#include "settings/program_options.h"
#include "shell/user_files.h"
#include "support/child_process.h"
#include "text/document_text.h"
#include "text/win1250.h"

#include <QDateTime>
#include <sys/stat.h>
#include <unistd.h>

using namespace wertan;
using namespace wertan::test;

namespace {

// Every file under a folder with its size and modification time, to see whether anything changed.
QStringList snapshot(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (info.isSymLink()) continue; // the help tree is linked to the build's
        entries << QStringLiteral("%1 %2 %3")
                       .arg(QDir(folder).relativeFilePath(info.filePath()))
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

TEST(ProgramPathsTest, EachFileHasItsPlaceForTheUser) {
    const ProgramPaths paths(QStringLiteral("/usr/lib/wertanphp"),
                             QStringLiteral("/home/ala/.config/wertanphp"),
                             QStringLiteral("/home/ala/.local/share/wertanphp"));
    const struct {
        const char* relative;
        const char* written;
    } rows[] = {
        {"config/prog.dat2", "/home/ala/.config/wertanphp/prog.dat2"},
        {"config/reloaddoc.dat2", "/home/ala/.config/wertanphp/reloaddoc.dat2"},
        {"config/ftp.dat2", "/home/ala/.config/wertanphp/ftp.dat2"},
        {"data/sftp.dat2", "/home/ala/.config/wertanphp/sftp.dat2"},
        {"config/httpserv/path.dat", "/home/ala/.config/wertanphp/httpserv/path.dat"},
        {"config/dataserv/path.dat", "/home/ala/.config/wertanphp/dataserv/path.dat"},
        {"data\\classes\\class.cls", "/home/ala/.config/wertanphp/class.cls"},
        {"DATA\\Classes\\CLASS.CLS", "/home/ala/.config/wertanphp/class.cls"},
        {"data/classes/class.cls", "/home/ala/.config/wertanphp/class.cls"},
        // The user's own classes and their pictures keep the relative path the catalogue names.
        {"zklib\\koszyk\\koszyk.php", "/home/ala/.local/share/wertanphp/zklib/koszyk/koszyk.php"},
        {"data\\classes\\koszyk\\koszyk.bmp",
         "/home/ala/.local/share/wertanphp/data/classes/koszyk/koszyk.bmp"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(paths.userFile(QString::fromLatin1(row.relative)), QString::fromLatin1(row.written))
            << row.relative;
    EXPECT_EQ(paths.deliveredFile(QStringLiteral("config/httpserv/router.php")),
              QStringLiteral("/usr/lib/wertanphp/config/httpserv/router.php"));
    EXPECT_TRUE(paths.hasUserFolders());

    // The one-folder layout reads and writes everything in the program folder.
    const ProgramPaths one(QStringLiteral("/opt/wertan"));
    EXPECT_FALSE(one.hasUserFolders());
    EXPECT_EQ(one.userFile(QStringLiteral("config/prog.dat2")),
              QStringLiteral("/opt/wertan/config/prog.dat2"));
    EXPECT_EQ(one.file(QStringLiteral("config/prog.dat2")), QStringLiteral("/opt/wertan/config/prog.dat2"));
    EXPECT_EQ(one.file(QStringLiteral("zklib\\")), QStringLiteral("/opt/wertan/zklib/"));
}

TEST(ProgramPathsTest, FilesAreReadFromTheUsersCopyElseFromTheDeliveredTree) {
    TempDir dir;
    const ProgramPaths paths(dir.file(QStringLiteral("program")), dir.file(QStringLiteral("config")),
                             dir.file(QStringLiteral("data")));
    const QString catalogue = QStringLiteral("data/classes/class.cls");
    const QString delivered = dir.write(QStringLiteral("program/data/classes/class.cls"), "dostarczony");
    EXPECT_EQ(paths.file(catalogue), delivered);
    // Once the user's copy exists it is read instead.
    const QString own = dir.write(QStringLiteral("config/class.cls"), "własny");
    EXPECT_EQ(paths.file(catalogue), own);
    // A settings file that is neither delivered nor made yet is named where it will be.
    EXPECT_EQ(paths.file(QStringLiteral("config/prog.dat2")), dir.file(QStringLiteral("config/prog.dat2")));
    // An addition: the user's file if he has it, else the delivered one.
    dir.write(QStringLiteral("program/zklib/baza/baza.php"), "<?php");
    EXPECT_EQ(paths.file(QStringLiteral("zklib\\baza\\baza.php")),
              dir.file(QStringLiteral("program/zklib/baza/baza.php")));
    const QString added = dir.write(QStringLiteral("data/zklib/koszyk/koszyk.php"), "<?php");
    EXPECT_EQ(paths.file(QStringLiteral("zklib\\koszyk\\koszyk.php")), added);
    // The user's folder of added classes does not hide the delivered folder of the same name.
    EXPECT_EQ(paths.file(QStringLiteral("zklib\\")), dir.file(QStringLiteral("program/zklib/")));
}

TEST(ProgramPathsTest, TheUsersFoldersFollowXdg) {
    TempDir dir;
    PrivateXdgFolders xdg(dir.path());
    const ProgramPaths paths = ProgramPaths::forCurrentUser(QStringLiteral("/usr/lib/wertanphp"));
    EXPECT_EQ(paths.configDirectory(), dir.file(QStringLiteral("xdg_config_home/wertanphp/")));
    EXPECT_EQ(paths.dataDirectory(), dir.file(QStringLiteral("xdg_data_home/wertanphp/")));
}

class UserFilesTest : public ::testing::Test {
protected:
    TempDir dir;
    QString program = dir.file(QStringLiteral("program"));
    ProgramPaths paths{program, dir.file(QStringLiteral("home/.config/wertanphp")),
                       dir.file(QStringLiteral("home/.local/share/wertanphp"))};
    void SetUp() override {
        dir.write(QStringLiteral("program/config/httpserv/path.dat"), "Apache\r\n/usr/sbin\r\n0\r\n");
        dir.write(QStringLiteral("program/config/dataserv/path.dat"), "mySQL\r\n/usr/bin\r\n0\r\n");
        dir.write(QStringLiteral("program/config/httpserv/router.php"), "<?php\n");
    }
    std::string bytesOf(const QString& path) {
        std::string bytes;
        QString error;
        EXPECT_TRUE(readFileBytes(path, &bytes, &error)) << error.toStdString();
        return bytes;
    }
};

TEST_F(UserFilesTest, AFirstStartMakesTheDefaultsAndLeavesTheProgramFolderAlone) {
    const QStringList before = snapshot(program);
    const UserFilesSetup setup = prepareUserFiles(paths);
    EXPECT_TRUE(setup.firstStart);
    EXPECT_TRUE(setup.errors.isEmpty()) << setup.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(setup.takenOver.isEmpty());
    EXPECT_EQ(setup.made, (QStringList{QStringLiteral("config/prog.dat2"), QStringLiteral("config/ftp.dat2"),
                                       QStringLiteral("data/sftp.dat2")}));
    EXPECT_EQ(snapshot(program), before);

    // The options: the document root is this user's public_html.
    ProgramOptionsRecord options;
    QString error;
    ASSERT_TRUE(readProgramOptions(paths.userFile(QStringLiteral("config/prog.dat2")), &options, &error));
    EXPECT_EQ(options, recordFromForm(initialProgramOptionsForm()));
    EXPECT_EQ(fromWin1250(options.documentRoot), QDir::homePath() + QStringLiteral("/public_html"));
    ftp::FtpOptions ftpOptions;
    EXPECT_TRUE(ftp::decodeOptions(bytesOf(paths.userFile(QStringLiteral("config/ftp.dat2"))), &ftpOptions));
    // The site list is empty and private; so is the folder.
    const QString sites = paths.userFile(QStringLiteral("data/sftp.dat2"));
    EXPECT_EQ(bytesOf(sites), "");
    EXPECT_EQ(QFileInfo(sites).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(QFileInfo(paths.configDirectory()).permissions() &
                  (QFileDevice::ReadOther | QFileDevice::ExeOther),
              0);
    // The server settings are the delivered ones, byte for byte; the reopen list starts without a file.
    EXPECT_EQ(bytesOf(paths.userFile(QStringLiteral("config/httpserv/path.dat"))),
              "Apache\r\n/usr/sbin\r\n0\r\n");
    EXPECT_EQ(bytesOf(paths.userFile(QStringLiteral("config/dataserv/path.dat"))),
              "mySQL\r\n/usr/bin\r\n0\r\n");
    EXPECT_FALSE(QFileInfo::exists(paths.userFile(QStringLiteral("config/reloaddoc.dat2"))));

    // The next start is not a first start: a file the user lost stays missing.
    QFile::remove(paths.userFile(QStringLiteral("config/prog.dat2")));
    const UserFilesSetup next = prepareUserFiles(paths);
    EXPECT_FALSE(next.firstStart);
    EXPECT_FALSE(QFileInfo::exists(paths.userFile(QStringLiteral("config/prog.dat2"))));
}

TEST_F(UserFilesTest, FilesAnOlderVersionLeftInTheProgramFolderAreTakenOverOnce) {
    const std::string options(515, '\x07');
    const std::string reopen = "/home/ala/a.php\r\n";
    const std::string http = "Apache\r\n/opt/apache\r\n1\r\n";
    dir.write(QStringLiteral("program/config/prog.dat2"), bytes(options));
    dir.write(QStringLiteral("program/config/reloaddoc.dat2"), bytes(reopen));
    dir.write(QStringLiteral("program/config/httpserv/path.dat"), bytes(http));
    const QStringList before = snapshot(program);
    const UserFilesSetup setup = prepareUserFiles(paths);
    EXPECT_TRUE(setup.errors.isEmpty()) << setup.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(setup.takenOver,
              (QStringList{QStringLiteral("config/prog.dat2"), QStringLiteral("config/reloaddoc.dat2")}));
    EXPECT_EQ(bytesOf(paths.userFile(QStringLiteral("config/prog.dat2"))), options);
    EXPECT_EQ(bytesOf(paths.userFile(QStringLiteral("config/reloaddoc.dat2"))), reopen);
    EXPECT_EQ(bytesOf(paths.userFile(QStringLiteral("config/httpserv/path.dat"))), http);
    // What was not there is made from the defaults.
    EXPECT_EQ(setup.made, (QStringList{QStringLiteral("config/ftp.dat2"), QStringLiteral("data/sftp.dat2")}));
    EXPECT_EQ(snapshot(program), before) << "the old files stay for the older version";

    // Once: a later start takes nothing over again.
    QFile::remove(paths.userFile(QStringLiteral("config/reloaddoc.dat2")));
    EXPECT_TRUE(prepareUserFiles(paths).takenOver.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(paths.userFile(QStringLiteral("config/reloaddoc.dat2"))));
}

TEST_F(UserFilesTest, AnotherUsersFilesInTheProgramFolderAreNotTakenOver) {
    if (!canDropToNobody()) GTEST_SKIP() << "needs root to act as a second user";
    const QString old = dir.write(QStringLiteral("program/config/prog.dat2"), QByteArray(515, '\x07'));
    // The builder's (root's) options file in a folder the second user may write.
    for (const QString& folder : {dir.path(), program, program + QStringLiteral("/config")})
        ::chmod(QFile::encodeName(folder).constData(), 0777);
    const ChildResult result = runInChild(
        [&] {
            const ProgramPaths nobody(program, dir.file(QStringLiteral("nobody/.config/wertanphp")),
                                      dir.file(QStringLiteral("nobody/.local/share/wertanphp")));
            const UserFilesSetup setup = prepareUserFiles(nobody);
            return (setup.takenOver.join(QLatin1Char(',')) + QLatin1Char('|') +
                    setup.made.join(QLatin1Char(',')) + QLatin1Char('|') +
                    setup.errors.join(QLatin1Char(',')))
                .toStdString();
        },
        ChildUser{true, -1, {}});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.output, "|config/prog.dat2,config/ftp.dat2,data/sftp.dat2|");
    EXPECT_EQ(readAll(old), QByteArray(515, '\x07'));
}

TEST_F(UserFilesTest, AFolderThatCannotBeMadeIsReportedInPolish) {
    dir.write(QStringLiteral("home/.config"), "to jest plik");
    const UserFilesSetup setup = prepareUserFiles(paths);
    EXPECT_TRUE(setup.firstStart);
    ASSERT_EQ(setup.errors.size(), 1);
    EXPECT_TRUE(setup.errors[0].startsWith(
        QStringLiteral("Nie można utworzyć katalogu ") +
        QDir::toNativeSeparators(dir.file(QStringLiteral("home/.config/wertanphp")))))
        << setup.errors[0].toStdString();
    EXPECT_TRUE(setup.made.isEmpty());
}

// The program as a new user starts it: nothing asked, nothing written into the program folder, and
// his settings in his own folders; a second user gets settings of his own.
class FirstStartTest : public MainWindowHarness {
protected:
    void SetUp() override {} // each case starts the program itself
};

TEST_F(FirstStartTest, ANewUserIsAskedNothingAndEachUserHasHisOwnSettings) {
    const QStringList before = snapshot(programDir);
    start({});
    EXPECT_TRUE(prompts.asked().empty())
        << prompts.askedTexts(AskedPrompt::Kind::Message).join(QLatin1Char('|')).toStdString()
        << prompts.askedTexts(AskedPrompt::Kind::Error).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->settings().documentRoot, QDir::homePath() + QStringLiteral("/public_html"));
    for (const char* file : {"config/prog.dat2", "config/ftp.dat2", "data/sftp.dat2",
                             "config/httpserv/path.dat", "config/dataserv/path.dat"})
        EXPECT_TRUE(QFileInfo(userFile(QString::fromLatin1(file))).isFile()) << file;
    window.reset(); // writes what it keeps at exit
    EXPECT_EQ(snapshot(programDir), before);

    // The first user chooses another document root; a second user with a home of his own starts.
    QString error;
    ProgramOptionsForm form = initialProgramOptionsForm(QStringLiteral("/srv/ala"));
    ASSERT_TRUE(
        writeProgramOptions(userFile(QStringLiteral("config/prog.dat2")), recordFromForm(form), &error));
    TempDir second;
    PrivateXdgFolders secondXdg(second.path());
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", second.path().toUtf8());
    prompts.clear();
    start({});
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_EQ(window->settings().documentRoot, second.path() + QStringLiteral("/public_html"));
    EXPECT_TRUE(userFile(QStringLiteral("config/prog.dat2")).startsWith(second.path()));
    window.reset();
    qputenv("HOME", home);
}

} // namespace
