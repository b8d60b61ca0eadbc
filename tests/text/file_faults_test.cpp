// Reading and replacing files where the file system works against the program: files and folders
// of other users, links, special files, full disks, interrupted saves.
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "text/document_text.h"
#include "text/error_text.h"
#include "text/file_bytes.h"
#include "text/win1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace wertan;
using wertan::test::ChildResult;
using wertan::test::ChildUser;
using wertan::test::TempDir;

namespace {

// Paths go to the POSIX calls in the file name encoding that Qt uses for the local file system.
QByteArray name(const QString& path) {
    return QFile::encodeName(path);
}

// lstat, not stat: a link is described as itself, so inode comparisons show whether the entry at
// the path was replaced.
struct stat statOf(const QString& path) {
    struct stat st {};
    ::lstat(name(path).constData(), &st);
    return st;
}

// The names in a folder other than the ones given.
QStringList othersIn(const QString& folder, const QStringList& known) {
    // System and hidden entries are listed too, so FIFOs, sockets and dot-named files count as
    // left behind.
    QStringList found =
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& k : known)
        found.removeAll(k);
    return found;
}

// A save run in a child: "1" and nothing else on success, "0" and the error text on failure.
std::string saveResult(const QString& path, const std::string& bytes) {
    QString error;
    const bool ok = writeFileAtomically(path, bytes, &error);
    // A success is expected to carry an empty error, so its output is exactly "1"; callers split
    // the flag from the message with substr(0, 1) and substr(1).
    return (ok ? "1" : "0") + error.toStdString();
}

// A folder that the user nobody can reach: the test's temporary folder is private to root.
class SharedFolder : public ::testing::Test {
protected:
    // The folder is opened to 0755 so that a child running as nobody can reach the files inside
    // it.
    void SetUp() override { ASSERT_EQ(::chmod(name(dir.path()).constData(), 0755), 0); }
    // Writes the file as the test's user, then gives it the owner and group; the mode is set last,
    // so it is the one the case asks for.
    QString make(const QString& relative, const QByteArray& bytes, mode_t mode, uid_t owner, gid_t group) {
        const QString path = dir.write(relative, bytes);
        EXPECT_EQ(::chown(name(path).constData(), owner, group), 0);
        EXPECT_EQ(::chmod(name(path).constData(), mode), 0);
        return path;
    }
    // A folder is made the same way as a file: the path first, then the owner and group, then the
    // mode.
    QString folder(const QString& relative, mode_t mode, uid_t owner, gid_t group) {
        const QString path = dir.file(relative);
        QDir().mkpath(path);
        EXPECT_EQ(::chown(name(path).constData(), owner, group), 0);
        EXPECT_EQ(::chmod(name(path).constData(), mode), 0);
        return path;
    }
    TempDir dir;
};

// Who owns the file and its folder, and what a user who is not root may do with them.
struct OwnerCase {
    // Each row gives the folder's mode and owner, the file's mode, owner and group, and what a
    // save done as nobody must do.
    const char* what;
    mode_t folderMode;
    // Else the folder belongs to root.
    bool folderOfNobody;
    mode_t fileMode;
    bool fileOfNobody;
    bool fileGroupIsRoot; // else nobody's own group
    // Whether the save done as nobody must succeed.
    bool saves;
    bool replacedByRename; // else written in place, the same file
    const char* reason;    // in the error, when it does not save
};

// Every row expects the owner, group and mode to be kept. Rename is expected only in the first
// row, where nobody owns both the file and the folder; elsewhere a saved file keeps its inode,
// because a file made by nobody would change the owner or group. The two refusals are files that
// nobody may not write itself.
const OwnerCase kOwnerCases[] = {
    {"the user's own file in the user's own folder", 0755, true, 0640, true, false, true, true, ""},
    {"a read-only file of another user in a folder the user may write", 0777, false, 0444, false, false,
     false, false, "Brak uprawnień"},
    {"a shared file of another user, group-writable, in a shared set-group folder", 02775, false, 0664, false,
     false, true, false, ""},
    {"the user's file whose group the user is not in", 0777, false, 0644, true, true, true, false, ""},
    {"the user's file in a folder the user may not write", 0755, false, 0644, true, false, true, false, ""},
    {"a file nobody may write in a folder nobody may write", 0755, false, 0444, true, false, false, false,
     "Brak uprawnień"},
};

// The shared-folder fixture, run once for each OwnerCase.
class SaveByOwner : public SharedFolder, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(SaveByOwner, KeepsTheOwnerOrRefuses) {
    if (!test::canDropToNobody()) GTEST_SKIP() << "needs root to act as the user nobody";
    const OwnerCase& c = GetParam();
    const uid_t nobody = test::nobodyUid();
    const gid_t nogroup = test::nobodyGid();
    // The folder's group is nogroup only when the set-group bit 02000 is in its mode, root
    // otherwise; 02775 is such a mode.
    const QString site = folder(QStringLiteral("site"), c.folderMode, c.folderOfNobody ? nobody : 0,
                                c.folderMode & 02000 ? nogroup : 0);
    const QString path = make(QStringLiteral("site/index.php"), "old text", c.fileMode,
                              c.fileOfNobody ? nobody : 0, c.fileGroupIsRoot ? 0 : nogroup);
    // Stat before the save; afterwards the owner, group, mode and inode are compared with it.
    const struct stat before = statOf(path);

    // The save runs in a child acting as nobody, so its permission checks are those of an ordinary
    // user, while the parent keeps root to inspect the result.
    const ChildResult result =
        test::runInChild([&] { return saveResult(path, "new text"); }, ChildUser{true, -1, {}});
    ASSERT_TRUE(result.finished) << c.what;
    // An empty output means the child sent nothing back, not even the flag.
    ASSERT_FALSE(result.output.empty()) << c.what;
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_uid, before.st_uid) << c.what << ": the owner is kept";
    EXPECT_EQ(after.st_gid, before.st_gid) << c.what << ": the group is kept";
    // Only the permission, set-id and sticky bits (07777) are compared; the file type bits are
    // left out.
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << c.what;
    EXPECT_EQ(othersIn(site, {QStringLiteral("index.php")}), QStringList())
        << c.what << ": nothing left behind";
    if (c.saves) {
        EXPECT_EQ(result.output, "1") << c.what;
        EXPECT_EQ(test::readAll(path), QByteArray("new text")) << c.what;
        // A rename gives the path a new inode and an in-place write keeps the old one; which of
        // the two is expected follows replacedByRename.
        EXPECT_EQ(after.st_ino != before.st_ino, c.replacedByRename) << c.what;
    } else {
        EXPECT_EQ(result.output.substr(0, 1), "0") << c.what;
        const QString error = QString::fromStdString(result.output.substr(1));
        // The message names the path it could not save, then the reason.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Nie można zapisać pliku ") + path))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_EQ(test::readAll(path), QByteArray("old text")) << c.what;
        // A refused save must not swap the file either: the inode stays the same.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(FilesUnderFaults, SaveByOwner, ::testing::ValuesIn(kOwnerCases));

// Mounts a small file system of its own over `where`, in a namespace private to the child.
bool mountSmallDisk(const QByteArray& where, const char* size) {
    // unshare gives the child its own mount namespace, and marking "/" recursively private keeps
    // the tmpfs from spreading back to the parent, so the small disk vanishes with the child. The
    // size string is a tmpfs option such as "size=128k".
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", where.constData(), "tmpfs", 0, size) == 0;
}

// Saves that cannot fit: the old file stays as it was, and the reason is given in Polish.
struct NoRoomCase {
    const char* what;
    bool inPlace;  // the folder cannot take a temporary file
    bool fullDisk; // else a file size limit
    const char* reason;
};

// Each cause is tried both with a temporary file beside the document and written in place, and the
// reason must be the same either way.
const NoRoomCase kNoRoomCases[] = {
    {"a full disk, temporary file beside", false, true, "Brak miejsca na dysku"},
    {"a full disk, written in place", true, true, "Brak miejsca na dysku"},
    {"a size limit, temporary file beside", false, false, "Plik jest za duży"},
    {"a size limit, written in place", true, false, "Plik jest za duży"},
};

class SaveWithoutRoom : public SharedFolder, public ::testing::WithParamInterface<NoRoomCase> {};

TEST_P(SaveWithoutRoom, LeavesTheOldFileAndSaysWhyInPolish) {
    if (!test::canDropToNobody()) GTEST_SKIP() << "needs root to mount a small disk and act as nobody";
    const NoRoomCase& c = GetParam();
    // The mount point is made by the parent, with owner and group 0 (root).
    const QString disk = folder(QStringLiteral("disk"), 0755, false, 0);
    // The old text (20000 bytes) fits on the 128 KiB disk and under the 60000-byte limit. The new
    // text (200000 bytes) exceeds both, so only the save can run out of room.
    const std::string old(20000, 'o');
    const std::string fresh(200000, 'n');
    const ChildResult result = test::runInChild(
        [&]() -> std::string {
            const QString path = disk + QStringLiteral("/site/index.php");
            const std::string saved = saveResult(path, fresh);
            const QByteArray after = test::readAll(path);
            const bool intact = after == test::bytes(old);
            const QStringList rest = othersIn(disk + QStringLiteral("/site"), {QStringLiteral("index.php")});
            // The output is the save's flag and text, then "|intact" or "|CHANGED", then "|LEFT
            // BEHIND" if anything but index.php remains in the folder.
            return saved + (intact ? "|intact" : "|CHANGED") + (rest.isEmpty() ? "" : "|LEFT BEHIND");
        },
        ChildUser{true, -1, [&] {
                      // Only the full-disk cases mount the tmpfs; the size-limit cases stay on the
                      // temporary folder's own file system.
                      if (c.fullDisk && !mountSmallDisk(name(disk), "size=128k")) return false;
                      const QString site = disk + QStringLiteral("/site");
                      if (!QDir().mkpath(site)) return false;
                      const QString path = site + QStringLiteral("/index.php");
                      QFile file(path);
                      if (!file.open(QIODevice::WriteOnly) ||
                          file.write(old.data(), qint64(old.size())) != qint64(old.size()))
                          return false;
                      file.close();
                      // The old file belongs to nobody, so the user may write it in place.
                      if (::chown(name(path).constData(), test::nobodyUid(), test::nobodyGid()) != 0)
                          return false;
                      // When a temporary file is to go beside the document, the folder is given to
                      // nobody too; in the in-place cases it stays root's, so nobody cannot add a
                      // file there.
                      if (!c.inPlace &&
                          ::chown(name(site).constData(), test::nobodyUid(), test::nobodyGid()) != 0)
                          return false;
                      if (!c.fullDisk) {
                          // With SIGXFSZ ignored, a write over the limit fails with EFBIG, which
                          // gives the save its reason, instead of killing the child. The soft and
                          // hard limits are both 60000, so the user cannot raise them again.
                          std::signal(SIGXFSZ, SIG_IGN);
                          rlimit limit{60000, 60000};
                          if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
                      }
                      return true;
                  }});
    ASSERT_TRUE(result.finished) << c.what;
    // Exit code 91 marks a setup that failed, as the message says, not a failed save.
    ASSERT_NE(result.exitCode, 91) << c.what << ": the small disk could not be set up";
    EXPECT_EQ(result.output.substr(0, 1), "0") << c.what << ": " << result.output;
    EXPECT_NE(result.output.find(c.reason), std::string::npos) << c.what << ": " << result.output;
    // The old 20000 bytes must still be there, whichever way the save failed.
    EXPECT_NE(result.output.find("|intact"), std::string::npos) << c.what << ": " << result.output;
    EXPECT_EQ(result.output.find("LEFT BEHIND"), std::string::npos) << c.what << ": " << result.output;
}

INSTANTIATE_TEST_SUITE_P(FilesUnderFaults, SaveWithoutRoom, ::testing::ValuesIn(kNoRoomCases));

// Saves through symbolic links: the file at the end of the chain gets the text.
struct LinkCase {
    const char* what;
    const char* top; // the link the user opened
    const char* mid; // its target, "" when it links to the file directly
    bool absolute;   // links hold absolute paths
    bool endExists;
};

// In the last row real/target.php is not made, so the chain dangles and the save must create the
// file at its end.
const LinkCase kLinkCases[] = {
    {"one relative link", "top.php", "", false, true},
    {"a chain of relative links", "top.php", "mid.php", false, true},
    {"a chain of absolute links", "top.php", "mid.php", true, true},
    {"a chain through another folder", "top.php", "other/mid.php", false, true},
    {"a chain whose end is not made yet", "top.php", "mid.php", false, false},
};

class SaveThroughLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SaveThroughLinks, WritesTheEndOfTheChainAndKeepsTheLinks) {
    const LinkCase& c = GetParam();
    TempDir dir;
    QDir().mkpath(dir.file(QStringLiteral("other")));
    QDir().mkpath(dir.file(QStringLiteral("real")));
    const QString end = dir.file(QStringLiteral("real/target.php"));
    if (c.endExists) dir.write(QStringLiteral("real/target.php"), "old");
    const QString top = dir.file(QString::fromUtf8(c.top));
    // An empty mid means the top links straight to the end.
    const QString mid = *c.mid ? dir.file(QString::fromUtf8(c.mid)) : QString();
    auto link = [&](const QString& from, const QString& to) {
        // Relative link text is computed from the link's own folder, so other/mid.php points to
        // the end with "../real/target.php".
        const QString text = c.absolute ? to : QFileInfo(from).absoluteDir().relativeFilePath(to);
        ASSERT_EQ(::symlink(name(text).constData(), name(from).constData()), 0);
    };
    if (mid.isEmpty()) {
        link(top, end);
    } else {
        link(mid, end);
        link(top, mid);
    }
    QString error;
    ASSERT_TRUE(writeFileAtomically(top, "new", &error)) << c.what << ": " << error.toStdString();
    EXPECT_EQ(test::readAll(end), QByteArray("new")) << c.what;
    // The links themselves stay links; no regular file takes the place of the one the user opened.
    EXPECT_TRUE(QFileInfo(top).isSymLink()) << c.what;
    if (!mid.isEmpty()) {
        EXPECT_TRUE(QFileInfo(mid).isSymLink()) << c.what;
    }
    // Following the links from the top still ends at the same file.
    EXPECT_EQ(QFileInfo(followSymlinks(top)).canonicalFilePath(), QFileInfo(end).canonicalFilePath())
        << c.what;
    // Nothing but the target is left in real, the folder at the end of the chain.
    EXPECT_EQ(othersIn(dir.file(QStringLiteral("real")), {QStringLiteral("target.php")}), QStringList())
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(FilesUnderFaults, SaveThroughLinks, ::testing::ValuesIn(kLinkCases));

TEST(SaveThroughLinks, ALoopOfLinksIsReportedAndNothingIsWritten) {
    TempDir dir;
    const QString a = dir.file(QStringLiteral("a.php"));
    const QString b = dir.file(QStringLiteral("b.php"));
    // a.php and b.php point at each other, so following either of them never ends at a file.
    ASSERT_EQ(::symlink("b.php", name(a).constData()), 0);
    ASSERT_EQ(::symlink("a.php", name(b).constData()), 0);
    QString error;
    EXPECT_FALSE(writeFileAtomically(a, "x", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Za dużo poziomów dowiązań symbolicznych")))
        << error.toStdString();
    // The failed save leaves both links as they were.
    EXPECT_TRUE(QFileInfo(a).isSymLink());
    EXPECT_TRUE(QFileInfo(b).isSymLink());
}

// Temporary files that an interrupted save left beside a document.
struct LeftoverCase {
    const char* what;
    const char* name;
    mode_t mode;
    bool held; // a running save holds it
    bool removed;
};

// Only the unlocked 0600 file named after this document with the suffix "Ab3dE9" is expected to be
// removed. Each look-alike differs from it in the document name, the mode or the letters after
// "wertan-", and each one is kept.
const LeftoverCase kLeftoverCases[] = {
    {"a leftover of this document", "index.php.wertan-Ab3dE9", 0600, false, true},
    {"a leftover that a running save holds", "index.php.wertan-Ab3dE9", 0600, true, false},
    {"a leftover of another document", "other.php.wertan-Ab3dE9", 0600, false, false},
    {"the user's file of a similar name", "index.php.wertan-backup", 0644, false, false},
    {"the user's file of a similar name, other letters", "index.php.wertan-copy.1", 0600, false, false},
};

class LeftoverTemporaries : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(LeftoverTemporaries, AreRemovedOnlyWhenTheyAreTheProgramsAndNoSaveHoldsThem) {
    const LeftoverCase& c = GetParam();
    TempDir dir;
    const QString path = dir.write(QStringLiteral("index.php"), "old");
    const QString leftover = dir.write(QString::fromUtf8(c.name), "half a save");
    ASSERT_EQ(::chmod(name(leftover).constData(), c.mode), 0);
    int holder = -1;
    // An exclusive flock on the leftover stands for a save that is still writing it; that file
    // must survive.
    if (c.held) {
        holder = ::open(name(leftover).constData(), O_RDONLY);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    }
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "new", &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo::exists(leftover), !c.removed) << c.what;
    // The lock is released only after the save, so the save saw it held the whole time.
    if (holder >= 0) ::close(holder);
    EXPECT_EQ(test::readAll(path), QByteArray("new"));
}

INSTANTIATE_TEST_SUITE_P(FilesUnderFaults, LeftoverTemporaries, ::testing::ValuesIn(kLeftoverCases));

TEST(LeftoverTemporaries, ASaveKilledHalfWayLeavesTheOldFileAndNothingBeside) {
    TempDir dir;
    const QString path = dir.write(QStringLiteral("big.php"), "old");
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const ChildResult result = test::runInChild(
        [&]() -> std::string {
            // Each piece is 1 MiB, and 400 of them make the 400 MiB total given below.
            const std::string piece(1 << 20, 'n');
            QString error;
            // This form takes the total size and a producer that feeds pieces through put; a false
            // from put or from the producer ends the save.
            writeFileAtomically(
                path, 400ull << 20,
                [&](const PieceSink& put) {
                    for (int i = 0; i < 400; ++i) {
                        if (!put(piece)) return false;
                        // After the third piece (3 MiB written) the saver signals on the pipe and
                        // pauses, so the kill lands in the middle of the write.
                        if (i == 2) {
                            const char go = 1;
                            [[maybe_unused]] const ssize_t n = ::write(started[1], &go, 1);
                            ::pause(); // the parent kills the save here
                        }
                    }
                    return true;
                },
                &error);
            return "finished";
        },
        ChildUser{false, -1, [&] {
                      // The killer runs beside the save, as a second child of the test.
                      const pid_t saver = ::getpid();
                      // The setup runs in the saver, so getpid above is the saver's pid. The
                      // forked killer waits for the byte on the pipe and then sends SIGKILL; if
                      // the pipe closes with no byte sent, read returns 0 and nothing is killed.
                      if (::fork() == 0) {
                          char go;
                          if (::read(started[0], &go, 1) == 1) ::kill(saver, SIGKILL);
                          ::_exit(0);
                      }
                      return true;
                  }});
    ::close(started[0]);
    ::close(started[1]);
    // A child that was killed does not count as finished.
    EXPECT_FALSE(result.finished) << "the save was killed";
    // The old content is still there, so the killed save changed nothing at the path.
    EXPECT_EQ(test::readAll(path), QByteArray("old"));
    QString error;
    // The next save must also clear the killed save's leftover, because only big.php may remain
    // afterwards.
    ASSERT_TRUE(writeFileAtomically(path, "new", &error)) << error.toStdString();
    EXPECT_EQ(othersIn(dir.path(), {QStringLiteral("big.php")}), QStringList());
}

// Things that are not regular files, where a stored file or a document should be.
struct SpecialCase {
    const char* what;
    // A kind that starts with "/" is used as the path itself.
    const char* kind; // "fifo", "folder", "socket", "missing", or a system path
    const char* reason;
};

// The saving tests take only the first three rows: the FIFO, the folder and the socket.
const SpecialCase kSpecialCases[] = {
    {"a FIFO", "fifo", "potok (FIFO)"},
    {"a folder", "folder", "To jest folder"},
    {"a socket", "socket", "gniazdo"},
    {"a missing file", "missing", "Nie ma takiego pliku ani folderu"},
    {"an endless device", "/dev/zero", "urządzenie"},
    {"an empty device", "/dev/null", "urządzenie"},
    {"a dangling link", "dangling", "Nie ma takiego pliku ani folderu"},
};

class SpecialFiles : public ::testing::TestWithParam<SpecialCase> {
protected:
    // Every kind except a system path is made at prog.dat2 in the temporary folder; "missing"
    // makes nothing there, and the path is returned anyway.
    QString make(const SpecialCase& c) {
        const QString kind = QString::fromUtf8(c.kind);
        if (kind.startsWith(QLatin1Char('/'))) return kind;
        const QString path = dir.file(QStringLiteral("prog.dat2"));
        if (kind == QLatin1String("fifo")) {
            EXPECT_EQ(::mkfifo(name(path).constData(), 0644), 0);
        }
        if (kind == QLatin1String("folder")) QDir().mkpath(path);
        if (kind == QLatin1String("dangling")) {
            EXPECT_EQ(::symlink("nowhere", name(path).constData()), 0);
        }
        if (kind == QLatin1String("socket")) {
            // Binding the socket to the path creates the socket file; the socket is kept open
            // until TearDown.
            socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray bytes = name(path);
            std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
            EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        }
        return path;
    }
    void TearDown() override {
        if (socket_ >= 0) ::close(socket_);
    }
    TempDir dir;
    // -1 means no socket was made, so TearDown closes nothing.
    int socket_ = -1;
};

TEST_P(SpecialFiles, AreNotReadAndTheReasonIsGiven) {
    const SpecialCase& c = GetParam();
    const QString path = make(c);
    // In a child with a time limit: a reader that waits on a FIFO would hang the test run.
    const ChildResult result = test::runInChild(
        [&] {
            std::string bytes;
            QString error;
            const bool read = readFileBytes(path, &bytes, &error);
            return (read ? "1" : "0") + error.toStdString();
        },
        {}, 10);
    // A read that never returns leaves the child unfinished.
    ASSERT_TRUE(result.finished) << c.what << ": the read did not end";
    EXPECT_EQ(result.output.substr(0, 1), "0") << c.what;
    const QString error = QString::fromStdString(result.output.substr(1));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie można otworzyć pliku ") + path)) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << error.toStdString();
}

// Saves over them (system files such as /dev/null are not written by tests).
class SpecialFilesSaved : public SpecialFiles {};

TEST_P(SpecialFilesSaved, AreNotReplaced) {
    const SpecialCase& c = GetParam();
    const QString path = make(c);
    const struct stat before = statOf(path);
    const ChildResult result = test::runInChild([&] { return saveResult(path, "x"); }, {}, 10);
    ASSERT_TRUE(result.finished) << c.what;
    EXPECT_EQ(result.output.substr(0, 1), "0") << c.what;
    EXPECT_NE(result.output.find(c.reason), std::string::npos) << c.what << ": " << result.output;
    // lstat sees the FIFO, folder or socket itself; an unchanged inode shows that the save renamed
    // nothing over it.
    EXPECT_EQ(statOf(path).st_ino, before.st_ino) << c.what << ": still there, not replaced";
    // The failed save leaves no temporary file beside the path.
    EXPECT_EQ(othersIn(dir.path(), {QStringLiteral("prog.dat2")}), QStringList()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(FilesUnderFaults, SpecialFiles, ::testing::ValuesIn(kSpecialCases));
INSTANTIATE_TEST_SUITE_P(FilesUnderFaults, SpecialFilesSaved,
                         ::testing::ValuesIn(kSpecialCases, kSpecialCases + 3));

// Files under /proc report a size of 0 yet have content, so the read must go on to the end of the
// file and not stop at the stated size.
TEST(SpecialFiles, FilesOfUnknownSizeAreReadToTheirEnd) {
    std::string bytes;
    QString error;
    ASSERT_TRUE(readFileBytes(QStringLiteral("/proc/self/status"), &bytes, &error)) << error.toStdString();
    EXPECT_NE(bytes.find("Pid:"), std::string::npos);
    EXPECT_NE(bytes.find("VmRSS"), std::string::npos) << "read past the first block";
}

// The reasons of failures, in Polish for the common causes.
struct ReasonCase {
    // A system errno, or a code of the program's own such as kErrorHostNotFound.
    int code;
    const char* text;
};

const ReasonCase kReasonCases[] = {
    {EACCES, "Brak uprawnień"},
    {ENOENT, "Nie ma takiego pliku ani folderu"},
    {ENOSPC, "Brak miejsca na dysku"},
    {EROFS, "System plików jest tylko do odczytu"},
    {EFBIG, "Plik jest za duży"},
    {EISDIR, "To jest folder, a nie plik"},
    {ECONNREFUSED, "Połączenie odrzucone"},
    {ETIMEDOUT, "Przekroczony czas oczekiwania"},
    {kErrorHostNotFound, "Nie znaleziono komputera o tej nazwie"},
};

// Each reason is checked given as a code and, for codes above zero, given as the system's own
// text, so a reason from either source reads the same.
TEST(PolishReasons, CommonCausesAreInPolishWhetherGivenAsCodeOrAsTheSystemsText) {
    for (const ReasonCase& c : kReasonCases) {
        EXPECT_EQ(polishErrorReason(c.code), QString::fromUtf8(c.text)) << c.code;
        // Only codes above zero are looked up with strerror.
        if (c.code > 0) {
            EXPECT_EQ(polishErrorReason(QString::fromLocal8Bit(std::strerror(c.code))),
                      QString::fromUtf8(c.text))
                << c.code;
        }
    }
    // Qt's own wordings of socket errors.
    const std::pair<const char*, const char*> qtWordings[] = {
        {"Host not found", "Nie znaleziono komputera o tej nazwie"},
        {"Connection refused", "Połączenie odrzucone"},
        {"The remote host closed the connection", "Połączenie zostało zamknięte"},
        {"Network unreachable", "Sieć jest nieosiągalna"},
        {"Socket operation timed out", "Przekroczony czas oczekiwania"},
    };
    // Qt's socket errors come as text without a code, so these are matched by their wording alone.
    for (const auto& [qtText, polish] : qtWordings)
        EXPECT_EQ(polishErrorReason(QString::fromLatin1(qtText)), QString::fromUtf8(polish)) << qtText;
}

// A cause with no Polish wording keeps the system's text. "Unknown error" given together with a
// code takes the code's reason; given alone it must still not show the word "Unknown".
TEST(PolishReasons, OtherCausesKeepTheSystemsTextAndNothingIsUnknown) {
    EXPECT_EQ(polishErrorReason(EDOM), QString::fromLocal8Bit(std::strerror(EDOM)));
    EXPECT_EQ(polishErrorReason(QStringLiteral("Some other trouble")), QStringLiteral("Some other trouble"));
    EXPECT_EQ(polishErrorReason(QStringLiteral("Unknown error"), ENOSPC),
              QStringLiteral("Brak miejsca na dysku"));
    // An empty text with a code also falls back on the code's reason.
    EXPECT_EQ(polishErrorReason(QString(), EACCES), QStringLiteral("Brak uprawnień"));
    EXPECT_FALSE(polishErrorReason(QStringLiteral("Unknown error")).contains(QStringLiteral("Unknown")));
}

} // namespace

namespace {

// A large document is saved in pieces: the pieces together are the bytes a whole conversion gives.
TEST(DocumentSavedInPieces, GivesTheSameBytesAsAWholeConversionAtAnyPieceSize) {
    // The texts mix every kind of line end, a CR at the end, characters outside Windows-1250 and
    // broken UTF-8, and a run of 1000 bytes, so the pieces must split multi-byte sequences and CR
    // LF pairs.
    const std::string texts[] = {
        "",
        "\n",
        "no line end",
        "a\r\nb\rc\nd",
        "ends with CR\r",
        "\r\r\n\n\r",
        "za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 g\xc4\x99\xc5\x9bl\xc4\x85 ja\xc5\xba\xc5\x84\r\n", // Polish
                                                                                                // letters
        "outside the code page: \xe2\x82\xac \xf0\x9f\x98\x80 \xe4\xb8\xad\n",
        "broken: \xc5 \x80\x80\x80\x80\x80 \xe2\x82 \xff\r\n",
        std::string(1000, 'x') + "\r" + std::string(7, '\xc5') + "\n\xc4\x85",
    };
    for (const std::string& text : texts) {
        // Counts the characters that the whole conversion could not represent.
        std::size_t wholeLost = 0;
        // Windows-1250, every line end kept as the text holds it.
        const std::string whole = utf8ToWin1250(text, &wholeLost);
        // Piece sizes 8, 9 and 13 cut lines and multi-byte sequences at shifting places; 1 MiB
        // holds each text in a single piece.
        for (const std::size_t pieceSize :
             {std::size_t(8), std::size_t(9), std::size_t(13), std::size_t(1) << 20}) {
            // The third argument, true in the UTF-8 case below, puts kUtf8Mark in front of the
            // bytes; here it is false.
            const DocumentFileBytes pieces(text, TextEncoding::Windows1250, false, pieceSize);
            std::string joined;
            ASSERT_TRUE(pieces.produce([&](std::string_view piece) {
                joined.append(piece);
                return true;
            }));
            EXPECT_EQ(joined, whole) << "piece size " << pieceSize << ", text "
                                     << testing::PrintToString(text);
            // size() must match the produced bytes, because a save is given the total before any
            // piece is produced.
            EXPECT_EQ(pieces.size(), whole.size());
            EXPECT_EQ(pieces.unrepresentable(), wholeLost);
            // UTF-8 documents are their text, behind the byte order mark when they have one.
            const DocumentFileBytes utf8(text, TextEncoding::Utf8, true, pieceSize);
            std::string joinedUtf8;
            ASSERT_TRUE(utf8.produce([&](std::string_view piece) {
                joinedUtf8.append(piece);
                return true;
            }));
            EXPECT_EQ(joinedUtf8, std::string(kUtf8Mark) + text);
            EXPECT_EQ(utf8.size(), kUtf8Mark.size() + text.size());
            // UTF-8 can represent every character, so nothing is counted as lost.
            EXPECT_EQ(utf8.unrepresentable(), 0u);
        }
    }
}

TEST(DocumentSavedInPieces, AFailedPieceStopsTheSaveAndTheOldFileStays) {
    TempDir dir;
    const QString path = dir.write(QStringLiteral("a.php"), "old");
    const std::string text(100, 'x');
    // 100 bytes in pieces of 10 would make ten pieces if the save were let through.
    const DocumentFileBytes bytes(text, TextEncoding::Windows1250, false, 10);
    int pieces = 0;
    QString error;
    EXPECT_FALSE(writeFileAtomically(
        path, bytes.size(),
        [&](const PieceSink& put) {
            // The sink counts each piece and refuses the third: when ++pieces reaches 3, the &&
            // skips put and returns false. So only two pieces reach the file, and produce must
            // stop at the refusal.
            return bytes.produce([&](std::string_view piece) { return ++pieces < 3 && put(piece); });
        },
        &error));
    EXPECT_EQ(pieces, 3);
    EXPECT_EQ(test::readAll(path), QByteArray("old"));
    // The failed save leaves no temporary file beside a.php.
    EXPECT_EQ(othersIn(dir.path(), {QStringLiteral("a.php")}), QStringList());
}

} // namespace
