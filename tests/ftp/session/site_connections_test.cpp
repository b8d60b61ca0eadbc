// What the 560-byte site records cannot hold, kept in the file beside them.
#include "ftp/ftp_sites.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace wertan::ftp;
using wertan::test::TempDir;

namespace {

// Fixed address, login and password. The default Ftp protocol and port 0 are what a loaded site
// has when no side file exists.
FtpSite site(const char* name, RemoteProtocol protocol = RemoteProtocol::Ftp, quint16 port = 0) {
    FtpSite result;
    result.name = name;
    result.address = "serwer.pl";
    result.login = "jan";
    result.password = "tajne";
    result.protocol = protocol;
    result.port = port;
    return result;
}

// Gives an empty array when the file cannot be opened.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SiteConnections, RoundTripBesideUnchangedRecords) {
    TempDir folder;
    const QString path = folder.file(QStringLiteral("sftp.dat2"));
    std::vector<FtpSite> sites{site("zwykły"), site("sklep", RemoteProtocol::Sftp, 2222),
                               site("bank", RemoteProtocol::FtpImplicitTls)};
    sites[0].name = "zwyk\xb3y"; // Windows-1250 bytes
    sites[1].keyFile = "/home/jan/.ssh/id_ed25519";
    sites[2].trustedFingerprint = "AB:CD";
    QString error;
    ASSERT_TRUE(writeSiteFile(path, sites, &error)) << error.toStdString();

    // The records are exactly those of sites without these fields.
    std::vector<FtpSite> plain = sites;
    // Rebuilding each site from its first five members leaves the remaining fields at their
    // defaults. The records are then compared byte for byte with what was written.
    for (FtpSite& s : plain)
        s = FtpSite{s.name, s.address, s.login, s.password, s.passwordInUse};
    EXPECT_EQ(readAll(path).toStdString(), encodeSites(plain));
    // Three sites take 3 × kSiteRecordSize bytes, so the extra fields added nothing to the records
    // file.
    EXPECT_EQ(readAll(path).size(), qsizetype(3 * kSiteRecordSize));

    const QString beside = siteConnectionsPath(path);
    // The side file's name is derived from the records path and kept in the same folder.
    EXPECT_EQ(beside, folder.file(QStringLiteral("sftp-polaczenia.json")));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(beside).constData(), &info), 0);
    // The side file is readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const SiteFileLoad load = loadSiteFile(path);
    ASSERT_TRUE(load.error.isEmpty()) << load.error.toStdString();
    // Loading joins records and side file back into sites equal to those written, including the
    // Windows-1250 name.
    EXPECT_EQ(load.sites, sites);
}

TEST(SiteConnections, WithoutTheFileEverySiteIsPlainFtp) {
    TempDir folder;
    const QString path = folder.file(QStringLiteral("sftp.dat2"));
    QFile records(path);
    ASSERT_TRUE(records.open(QIODevice::WriteOnly));
    records.write(QByteArray::fromStdString(encodeSites({site("a"), site("b")})));
    records.close();
    const SiteFileLoad load = loadSiteFile(path);
    ASSERT_EQ(load.sites.size(), 2u);
    for (const FtpSite& s : load.sites) {
        EXPECT_EQ(s.protocol, RemoteProtocol::Ftp);
        EXPECT_EQ(s.port, 0);
    }
    QString error;
    ASSERT_TRUE(writeSiteFile(path, load.sites, &error));
    // Sites with nothing beyond the records write no side file.
    EXPECT_FALSE(QFile::exists(siteConnectionsPath(path))) << "nothing to keep, no file";
}

TEST(SiteConnections, EntriesMatchSitesByNameAndDamageChangesNothing) {
    const struct {
        const char* name;
        const char* json;
        RemoteProtocol first;
        RemoteProtocol second;
        quint16 secondPort;
    } cases[] = {
        {"by name, twice the same name",
         R"([{"name":"a","protocol":"ftpes"},{"name":"a","protocol":"sftp","port":22}])",
         RemoteProtocol::FtpExplicitTls, RemoteProtocol::Sftp, 22},
        {"unknown protocol", R"([{"name":"a","protocol":"gopher"}])", RemoteProtocol::Ftp,
         RemoteProtocol::Ftp, 0},
        {"port out of range", R"([{"name":"a","protocol":"ftps","port":70000}])", RemoteProtocol::Ftp,
         RemoteProtocol::Ftp, 0},
        {"no such site", R"([{"name":"zz","protocol":"ftps"}])", RemoteProtocol::Ftp, RemoteProtocol::Ftp, 0},
        {"not JSON", "<<<", RemoteProtocol::Ftp, RemoteProtocol::Ftp, 0},
    };
    for (const auto& c : cases) {
        std::vector<FtpSite> sites{site("a"), site("a")};
        // Both sites are rebuilt fresh for each case, so one case cannot affect the next.
        applySiteConnections(sites, c.json);
        EXPECT_EQ(sites[0].protocol, c.first) << c.name;
        EXPECT_EQ(sites[1].protocol, c.second) << c.name;
        EXPECT_EQ(sites[1].port, c.secondPort) << c.name;
    }
}

TEST(SiteConnections, ListSettersChangeTheCurrentSite) {
    FtpSiteList list;
    // The setters act on the current index only. Site 0 must equal an untouched site("a") as a
    // whole.
    list.setSites({site("a"), site("b")});
    list.setCurrentIndex(1);
    list.setProtocol(RemoteProtocol::Sftp);
    list.setPort(2200);
    list.setKeyFile("/k");
    list.setTrustedFingerprint("SHA256:x");
    EXPECT_EQ(list.site(0), site("a"));
    EXPECT_EQ(list.site(1).protocol, RemoteProtocol::Sftp);
    EXPECT_EQ(list.site(1).port, 2200);
    EXPECT_EQ(list.site(1).keyFile, "/k");
    EXPECT_EQ(list.site(1).trustedFingerprint, "SHA256:x");
}

} // namespace
