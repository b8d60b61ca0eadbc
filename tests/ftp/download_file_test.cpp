/*
 * Checks that a DownloadFile leaves its target untouched until commit and then replaces it, and
 * that cancel, destruction without either, a refused open or a failed write leave the directory
 * holding only the old file with its old bytes. Every test works in its own TempDir and reads
 * results back through readAll; filesIn lists the directory with hidden files included, so a
 * leftover file of any name fails the comparisons.
 */
#include "ftp/download_file.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using wertan::ftp::DownloadFile;
using wertan::test::TempDir;

namespace {

QStringList filesIn(const TempDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
}

TEST(DownloadFile, ReplacesTheTargetOnlyOnCommit) {
    TempDir dir;
    const QString target = dir.write("plik.txt", "stary");
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    DownloadFile file(target);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("nowy", 4));
    EXPECT_EQ(wertan::test::readAll(target), QByteArray("stary")) << "nothing changes before the commit";
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(wertan::test::readAll(target), QByteArray("nowy"));
    // The replaced file keeps the owner read/write mode set above; ReadUser and WriteUser are Qt's
    // flags for the running user, who here is the owner.
    EXPECT_EQ(QFile::permissions(target), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(filesIn(dir), QStringList{"plik.txt"});

    const QString fresh = dir.file("nowy.txt");
    DownloadFile created(fresh);
    ASSERT_TRUE(created.open());
    ASSERT_TRUE(created.commit());
    EXPECT_TRUE(QFile::exists(fresh));
    // A target that did not exist before is created readable by others.
    EXPECT_TRUE(QFile::permissions(fresh) & QFileDevice::ReadOther);
}

TEST(DownloadFile, CancelAndRefusedTargetsLeaveEverythingAsItWas) {
    TempDir dir;
    const QString target = dir.write("plik.txt", "stary");
    {
        DownloadFile file(target);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("nowy", 4));
        file.cancel();
    }
    {
        // Destruction alone must discard the written bytes.
        DownloadFile abandoned(target); // dropped without commit or cancel
        ASSERT_TRUE(abandoned.open());
        ASSERT_TRUE(abandoned.write("nowy", 4));
    }
    EXPECT_EQ(wertan::test::readAll(target), QByteArray("stary"));
    EXPECT_EQ(filesIn(dir), QStringList{"plik.txt"});

    const QString readOnly = dir.write("tylko_do_odczytu.txt", "chroniony");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    // Three paths open must refuse, each with a reason: the directory itself, a file in a missing
    // directory and a read-only file.
    for (const QString& path : {dir.path(), dir.file("brak/plik.txt"), readOnly}) {
        DownloadFile file(path);
        EXPECT_FALSE(file.open()) << path.toStdString();
        EXPECT_FALSE(file.errorString().isEmpty()) << path.toStdString();
    }
    EXPECT_EQ(wertan::test::readAll(readOnly), QByteArray("chroniony"));
}

// Writes reach the file in gathered blocks: a failure shows wherever it happens, in a write that
// hands a block on or in the commit that hands on the rest, with the system's reason.
TEST(DownloadFile, FullDiskFailsTheWriteOrTheCommitAndKeepsTheOldFile) {
    TempDir dir;
    const QString target = dir.write("plik.bin", "stary");
    const QByteArray piece(4096, 'x');
    struct Case {
        int pieces; // 4 KiB each; a block is 1 MiB
        bool failsInWrite;
    };
    // Under the 32 KiB limit, 16 pieces (64 KiB) stay within one 1 MiB block, so nothing reaches
    // the disk before commit, which then fails; 600 pieces (2400 KiB) fill a block, so a write
    // fails first.
    for (const Case c : {Case{16, false}, Case{600, true}}) {
        wertan::test::FileSizeLimit limit(32 * 1024);
        DownloadFile file(target);
        ASSERT_TRUE(file.open());
        bool written = true;
        for (int i = 0; i < c.pieces && written; ++i)
            written = file.write(piece.constData(), piece.size());
        EXPECT_EQ(!written, c.failsInWrite) << c.pieces;
        if (written) {
            EXPECT_FALSE(file.commit()) << c.pieces;
        }
        // The failure's reason must still be there after cancel.
        file.cancel();
        EXPECT_FALSE(file.errorString().isEmpty()) << c.pieces;
        EXPECT_EQ(wertan::test::readAll(target), QByteArray("stary")) << c.pieces;
        EXPECT_EQ(filesIn(dir), QStringList{"plik.bin"}) << c.pieces;
    }
}

} // namespace
