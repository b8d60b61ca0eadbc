// The file of servers trusted from the command line.
#include "ftp/known_servers.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using wertan::ftp::KnownServers;
using wertan::test::TempDir;

// The file does not exist before load, and load still reports success with an empty list.
TEST(KnownServers, RemembersPerHostAndPortInAPrivateFile) {
    TempDir folder;
    const QString path = folder.file(QStringLiteral("wertan/znane"));
    KnownServers known(path);
    QString error;
    ASSERT_TRUE(known.load(&error)) << "a missing file is an empty list";
    // An unknown host and port gives an empty fingerprint.
    EXPECT_EQ(known.fingerprint("serwer.pl", 21), "");
    ASSERT_TRUE(known.remember("serwer.pl", 21, "AA:BB", &error)) << error.toStdString();
    // The same host on another port is a separate entry.
    ASSERT_TRUE(known.remember("serwer.pl", 990, "CC:DD", &error));
    // A host with a space in it is refused, since lines are fields split by spaces, as the next
    // test's file shows.
    EXPECT_FALSE(known.remember("zły serwer", 21, "EE", &error));

    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    // Only the owner may read and write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second instance reads the file anew, proving both entries were written to disk and not
    // only kept in memory.
    KnownServers reread(path);
    ASSERT_TRUE(reread.load(&error));
    EXPECT_EQ(reread.fingerprint("serwer.pl", 21), "AA:BB");
    EXPECT_EQ(reread.fingerprint("serwer.pl", 990), "CC:DD");
    EXPECT_EQ(reread.fingerprint("inny.pl", 21), "");
}

// The lines lack a fingerprint, have a port that is not a number, and have a port above 65535.
// Each is skipped, the good line after them is still read, and load still succeeds.
TEST(KnownServers, DamagedLinesTrustNothing) {
    TempDir folder;
    const QString path =
        folder.write(QStringLiteral("znane"), "serwer.pl 21\nserwer.pl x AA\ninny.pl 99999 BB\n"
                                              "dobry.pl 21 CC\n");
    KnownServers known(path);
    QString error;
    ASSERT_TRUE(known.load(&error));
    EXPECT_EQ(known.fingerprint("serwer.pl", 21), "");
    EXPECT_EQ(known.fingerprint("dobry.pl", 21), "CC");
}
