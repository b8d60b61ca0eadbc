/*
 * Checks replacing a file whole and reading it back: the new bytes land with the old permissions,
 * a write that fails leaves the old content and no temporary file beside it, and a missing folder
 * gives an error on both writing and reading.
 */
#include "support/temp_dir.h"
#include "text/file_bytes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace wertan;
using wertan::test::TempDir;

TEST(AtomicWrite, ReplacesTheFileAndKeepsItsPermissions) {
    TempDir dir;
    const QString path = dir.write(QStringLiteral("a.php"), "old");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "new\r\n", &error)) << error.toStdString();
    EXPECT_EQ(test::readAll(path), QByteArray("new\r\n"));
    // The owner's execute bit, set before the save, survives it, so the replacement keeps the old
    // file's mode.
    EXPECT_TRUE(QFile::permissions(path) & QFile::ExeOwner);
    std::string back;
    ASSERT_TRUE(readFileBytes(path, &back, &error));
    EXPECT_EQ(back, "new\r\n");
}

TEST(AtomicWrite, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    TempDir dir;
    const QString path = dir.write(QStringLiteral("a.php"), "old");
    QString error;
    {
        test::FileSizeLimit limit(1024); // the write of 4096 bytes fails, even for root
        EXPECT_FALSE(writeFileAtomically(path, std::string(4096, 'n'), &error));
    }
    // The error text opens with the fixed Polish wording of a failed save, ahead of the reason.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie można zapisać pliku"))) << error.toStdString();
    EXPECT_EQ(test::readAll(path), QByteArray("old"));
    // Only a.php is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
}

TEST(AtomicWrite, AMissingFolderIsReported) {
    TempDir dir;
    QString error;
    // The folder "none" is never made, so neither the write nor the read below can reach the path.
    EXPECT_FALSE(writeFileAtomically(dir.file(QStringLiteral("none/a.php")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    std::string bytes;
    EXPECT_FALSE(readFileBytes(dir.file(QStringLiteral("none/a.php")), &bytes, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie można otworzyć pliku")));
}
