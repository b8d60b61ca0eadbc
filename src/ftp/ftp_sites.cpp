/*
 * Converts stored FTP sites between their fixed 560-byte records and FtpSite values, keeps the
 * editable site list with its current index, and pairs the sites with the JSON file of what the
 * records cannot hold. loadSiteFile reads the records first and then applies the JSON entries to
 * them by name. It keeps whole records past the hundredth as raw bytes, which writeSiteFile
 * appends after the records before it writes the JSON file. Every setter of FtpSiteList edits only
 * the current site, whose index setSites, setCurrentIndex, add and removeCurrent keep within the
 * list or at -1.
 */
#include "ftp/ftp_sites.h"

#include "ftp/private_files.h"
#include "text/counted_text.h"
#include "text/file_bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace wertan::ftp {

namespace {
// Start of each field in a record: each counted text takes one byte more than its capacity, so the
// name (capacity 150) spans bytes 0 to 150 and the address starts at 151. The flag byte at 559 is
// the last of the 560.
constexpr std::size_t kAddressOffset = 151;
constexpr std::size_t kLoginOffset = 407;
constexpr std::size_t kPasswordOffset = 508;
constexpr std::size_t kInUseOffset = 559;

// Keeps at most capacity bytes from the front. It counts bytes, not characters, matching the byte
// capacities of the record fields.
std::string cut(const std::string& text, std::size_t capacity) {
    return text.substr(0, std::min(text.size(), capacity));
}
} // namespace

// Fields are appended in the order of the layout, so their positions match the offsets decodeSite
// reads from.
std::string encodeSite(const FtpSite& site) {
    std::string out;
    out.reserve(kSiteRecordSize);
    appendCountedText(out, site.name, kSiteNameCapacity);
    appendCountedText(out, site.address, kSiteAddressCapacity);
    appendCountedText(out, site.login, kSiteLoginCapacity);
    appendCountedText(out, site.password, kSitePasswordCapacity);
    out.push_back(site.passwordInUse ? '\1' : '\0');
    return out;
}

// Each field is read from its own slice, bounded by the next field's offset, so readCountedText
// sees only that field's bytes. bytes must reach offset 508 for every slice to be taken; a
// 559-byte input still decodes, with the flag false.
FtpSite decodeSite(std::string_view bytes) {
    FtpSite site;
    site.name = readCountedText(bytes.substr(0, kAddressOffset), kSiteNameCapacity);
    site.address =
        readCountedText(bytes.substr(kAddressOffset, kLoginOffset - kAddressOffset), kSiteAddressCapacity);
    site.login =
        readCountedText(bytes.substr(kLoginOffset, kPasswordOffset - kLoginOffset), kSiteLoginCapacity);
    site.password =
        readCountedText(bytes.substr(kPasswordOffset, kInUseOffset - kPasswordOffset), kSitePasswordCapacity);
    // Any nonzero byte counts as in use, not only 1.
    site.passwordInUse = bytes.size() > kInUseOffset && bytes[kInUseOffset] != '\0';
    return site;
}

std::string encodeSites(const std::vector<FtpSite>& sites) {
    std::string out;
    // One record per site in list order, with no header or count, so the file length alone gives
    // the number of records.
    out.reserve(sites.size() * kSiteRecordSize);
    for (const FtpSite& site : sites)
        out += encodeSite(site);
    return out;
}

std::vector<FtpSite> decodeSites(std::string_view bytes) {
    std::vector<FtpSite> sites;
    // Steps by whole records: 1200 bytes give two sites (1120 bytes), and the last 80 are left
    // unread. Reading stops at kMaxSites, so a file of 105 records gives 100 sites; loadSiteFile
    // keeps the other five as raw bytes.
    for (std::size_t at = 0; at + kSiteRecordSize <= bytes.size() && sites.size() < kMaxSites;
         at += kSiteRecordSize)
        sites.push_back(decodeSite(bytes.substr(at, kSiteRecordSize)));
    return sites;
}

// ---- The list -------------------------------------------------------------------------------------

void FtpSiteList::setSites(std::vector<FtpSite> sites) {
    // Sites past kMaxSites are dropped, so the list never holds more than isFull allows.
    if (sites.size() > kMaxSites) sites.resize(kMaxSites);
    sites_ = std::move(sites);
    // The first site becomes current, or none when the list is empty.
    current_ = sites_.empty() ? -1 : 0;
}

std::vector<std::string> FtpSiteList::names() const {
    std::vector<std::string> result;
    result.reserve(sites_.size());
    for (const FtpSite& site : sites_)
        result.push_back(site.name);
    return result;
}

void FtpSiteList::setCurrentIndex(int index) {
    // Out-of-range indices, -1 included, are ignored, so the current site cannot be cleared this
    // way while sites remain.
    if (index >= 0 && index < count()) current_ = index;
}

bool FtpSiteList::add() {
    if (isFull()) return false;
    FtpSite site;
    site.name = "Nowy serwer";
    sites_.push_back(site);
    current_ = count() - 1;
    return true;
}

void FtpSiteList::removeCurrent() {
    // Nothing to remove while no site is current.
    if (current_ < 0 || current_ >= count()) return;
    sites_.erase(sites_.begin() + current_);
    // With three sites, removing index 2 makes index 1 current. Removing index 0 gives max(0, -1)
    // = 0, the site that was second. An emptied list goes back to -1.
    if (sites_.empty())
        current_ = -1;
    else
        current_ = std::max(0, current_ - 1);
}

bool isBlankSiteName(const std::string& name) {
    // Only an exact single space counts; two spaces or other whitespace pass.
    return name.empty() || name == " ";
}

bool FtpSiteList::setName(const std::string& name) {
    // The blank check comes first and does not depend on there being a current site; the name is
    // stored cut to 150 bytes.
    if (isBlankSiteName(name)) return false;
    if (current_ >= 0) site(current_).name = cut(name, kSiteNameCapacity);
    return true;
}

void FtpSiteList::setAddress(const std::string& address) {
    // Like every setter below, this stores only while a site is current; site() uses at(), and the
    // list methods keep current_ in range for it.
    if (current_ >= 0) site(current_).address = cut(address, kSiteAddressCapacity);
}

void FtpSiteList::setLogin(const std::string& login) {
    if (current_ >= 0) site(current_).login = cut(login, kSiteLoginCapacity);
}

void FtpSiteList::setPassword(const std::string& password) {
    if (current_ >= 0) site(current_).password = cut(password, kSitePasswordCapacity);
}

void FtpSiteList::setPasswordInUse(bool inUse) {
    if (current_ >= 0) site(current_).passwordInUse = inUse;
}

void FtpSiteList::setProtocol(RemoteProtocol protocol) {
    if (current_ >= 0) site(current_).protocol = protocol;
}

void FtpSiteList::setPort(quint16 port) {
    // Port 0 stands for the protocol's default and is left out of the JSON entry.
    if (current_ >= 0) site(current_).port = port;
}

void FtpSiteList::setKeyFile(const std::string& keyFile) {
    // The key file and fingerprint are not cut: they go only to the JSON file, which has no
    // capacities.
    if (current_ >= 0) site(current_).keyFile = keyFile;
}

void FtpSiteList::setTrustedFingerprint(const std::string& fingerprint) {
    if (current_ >= 0) site(current_).trustedFingerprint = fingerprint;
}

// ---- What the records cannot hold ----------------------------------------------------------------

int siteForConnection(const std::vector<FtpSite>& sites, const std::string& host, const std::string& login,
                      int chosen) {
    // An empty host never matches, so a connection without a host belongs to no site, even one
    // whose address is empty.
    const auto matches = [&](const FtpSite& site) {
        return !host.empty() && site.address == host && site.login == login;
    };
    // The chosen index wins only when it is in range and matches. With sites 0 and 1 both at host
    // h and login u, chosen 1 gives 1; chosen -1, or a chosen site that does not match, gives 0,
    // the first match.
    if (chosen >= 0 && chosen < int(sites.size()) && matches(sites[std::size_t(chosen)])) return chosen;
    for (std::size_t i = 0; i < sites.size(); ++i)
        if (matches(sites[i])) return int(i);
    return -1;
}

QString siteConnectionsPath(const QString& siteFile) {
    // The file sits in the same folder as the site file, under a fixed name.
    return QFileInfo(siteFile).dir().filePath(QStringLiteral("sftp-polaczenia.json"));
}

std::string encodeSiteConnections(const std::vector<FtpSite>& sites) {
    QJsonArray entries;
    // True as soon as one site is not plain FTP, has a nonzero port, or has a key file or
    // fingerprint.
    const bool anyToKeep = std::any_of(sites.begin(), sites.end(), [](const FtpSite& site) {
        return site.protocol != RemoteProtocol::Ftp || site.port != 0 || !site.keyFile.empty() ||
               !site.trustedFingerprint.empty();
    });
    // Once one site needs an entry, every site gets one: entries match sites by name in order,
    // and two sites of one name must not swap what they hold.
    for (const FtpSite& site : sites) {
        // With nothing to keep, no entry is written and the result is an empty array. Otherwise
        // every site gets an entry: with three sites of which one uses SFTP, all three are
        // written.
        if (!anyToKeep) break;
        QJsonObject entry;
        // Site names are Windows-1250 bytes: kept as Latin-1 code points, so they come back byte
        // for byte.
        entry.insert(QStringLiteral("name"), QString::fromLatin1(site.name));
        // The protocol is written in every entry, because applySiteConnections skips any entry
        // whose protocol it cannot read.
        entry.insert(QStringLiteral("protocol"), QString::fromStdString(protocolName(site.protocol)));
        // Port 0 and empty texts are left out; they read back as 0 and empty.
        if (site.port != 0) entry.insert(QStringLiteral("port"), int(site.port));
        if (!site.keyFile.empty())
            entry.insert(QStringLiteral("keyFile"), QString::fromStdString(site.keyFile));
        if (!site.trustedFingerprint.empty())
            entry.insert(QStringLiteral("fingerprint"), QString::fromStdString(site.trustedFingerprint));
        entries.append(entry);
    }
    return QJsonDocument(entries).toJson(QJsonDocument::Indented).toStdString();
}

bool applySiteConnections(std::vector<FtpSite>& sites, std::string_view bytes) {
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
    // Anything but a JSON array, unparsable bytes included, leaves every site as it was.
    if (!document.isArray()) return false;
    // given marks sites already paired, so a second entry with the same name goes to the next site
    // of that name, in order.
    std::vector<bool> given(sites.size(), false);
    for (const QJsonValue& value : document.array()) {
        const QJsonObject entry = value.toObject();
        // Back to bytes through Latin-1, the inverse of fromLatin1 in encodeSiteConnections.
        const std::string name = entry.value(QStringLiteral("name")).toString().toLatin1().toStdString();
        const auto protocol =
            protocolFromName(entry.value(QStringLiteral("protocol")).toString().toStdString());
        // A missing port reads as 0, the default.
        const int port = entry.value(QStringLiteral("port")).toInt(0);
        // A skipped entry takes no site, so a later entry of the same name goes to the first
        // unpaired site of that name.
        if (!protocol || port < 0 || port > 65535) continue;
        for (std::size_t i = 0; i < sites.size(); ++i) {
            if (given[i] || sites[i].name != name) continue;
            given[i] = true;
            sites[i].protocol = *protocol;
            sites[i].port = quint16(port);
            // Missing keys give empty texts, clearing any key file or fingerprint the site held.
            sites[i].keyFile = entry.value(QStringLiteral("keyFile")).toString().toStdString();
            sites[i].trustedFingerprint = entry.value(QStringLiteral("fingerprint")).toString().toStdString();
            break;
        }
    }
    // True even when no entry matched a site.
    return true;
}

// ---- The file -------------------------------------------------------------------------------------

QString missingSitesMessage() {
    return QStringLiteral("Nie można wczytać ustawień serwerów FTP - Przywracanie domyślnych ustawień!");
}

QString blankSiteNameMessage() {
    return QStringLiteral("Pole nazwy serwera nie może pozostać puste");
}

bool writeSiteFile(const QString& path, const std::vector<FtpSite>& sites, QString* error,
                   std::string_view extraRecords) {
    // The sites' records come first and the kept extra records follow them, so the next read again
    // lists the same sites before stopping at the hundredth.
    std::string bytes = encodeSites(sites);
    bytes.append(extraRecords);
    // A failed record write returns before the JSON file is touched.
    if (!writePrivateFile(path, bytes, error)) return false;
    const QString beside = siteConnectionsPath(path);
    // The comparison below matches the empty array in the indented form this encoder produces,
    // which means no site needs an entry. An existing JSON file is still rewritten empty, so that
    // stale entries are not applied on the next load.
    const std::string connections = encodeSiteConnections(sites);
    // Without a site to describe, no file is made; one that exists is emptied.
    if (connections == "[\n]\n" && !QFileInfo::exists(beside)) return true;
    return writePrivateFile(beside, connections, error);
}

SiteFileLoad loadSiteFile(const QString& path) {
    SiteFileLoad result;
    if (!QFileInfo::exists(path)) {
        // The message is reported and a file of one default site is written, but result.sites
        // stays empty; a failed write only fills result.error.
        result.message = missingSitesMessage();
        writeSiteFile(path, {FtpSite{}}, &result.error);
        return result;
    }
    std::string bytes;
    // An unreadable file returns the read error with no sites.
    if (!readFileBytes(path, &bytes, &result.error)) return result;
    // A file that others could read is narrowed as soon as it is seen.
    keepFilePrivate(path);
    // Records are decoded before the JSON entries are applied, because the entries are paired with
    // the sites by name.
    result.sites = decodeSites(bytes);
    const QString beside = siteConnectionsPath(path);
    std::string connections;
    // A missing or unreadable JSON file is not an error, and the outcome of applySiteConnections
    // is ignored: the sites then stay plain FTP.
    if (QFileInfo::exists(beside) && readFileBytes(beside, &connections, nullptr)) {
        keepFilePrivate(beside);
        applySiteConnections(result.sites, connections);
    }
    // With 105 records and 30 trailing bytes, listed is 56000 and whole is 58800. The 2800 bytes
    // of five records are kept and the 30 partial bytes are dropped. When fewer than 100 records
    // were read, whole equals listed and nothing is kept.
    const std::size_t listed = result.sites.size() * kSiteRecordSize;
    const std::size_t whole = bytes.size() / kSiteRecordSize * kSiteRecordSize;
    if (whole > listed) result.extraRecords = bytes.substr(listed, whole - listed);
    return result;
}

} // namespace wertan::ftp
