/*
 * Works out which server a connection reaches and with what protocol, port, key file, trust and
 * password. resolveConnection starts from a copy of the FTP options, puts a document's origin
 * server in their place when one is given, checks the port, then lets the matching stored site
 * supply protocol, key file, trusted fingerprint and, for an unnamed port, the port.
 * siteOfEndpoint maps a finished endpoint back to its site. StoredSiteEndpoints runs both through
 * its Sources callbacks and writes a newly trusted fingerprint into that site before calling
 * sitesChanged.
 */
#include "ftp/site_endpoints.h"

#include "text/win1250.h"

namespace wertan::ftp {

namespace {

// An empty port, the service name "ftp" and "21" all count as unnamed, so a site or its protocol's
// default may supply the port instead.
bool isDefaultPort(const std::string& port) {
    return port.empty() || port == "ftp" || port == "21";
}

// The first site of an address and login that speaks the protocol; -1 for none.
int siteOfProtocol(const std::vector<FtpSite>& sites, const std::string& host, const std::string& login,
                   RemoteProtocol protocol) {
    // The first exact match on address, login and protocol wins; sites later in the list with the
    // same three are never returned.
    for (std::size_t i = 0; i < sites.size(); ++i)
        if (sites[i].address == host && sites[i].login == login && sites[i].protocol == protocol)
            return int(i);
    return -1;
}

} // namespace

std::optional<ResolvedConnection> resolveConnection(const FtpOptions& options, bool passive,
                                                    const std::vector<FtpSite>& sites, int appliedSite,
                                                    const RemoteOrigin* server, QString* error) {
    FtpOptions settings = options;
    int site = -1;
    if (server) {
        site = siteForConnection(sites, server->host, server->login, appliedSite);
        // siteForConnection's pick stands only if its protocol is the origin's; otherwise the
        // first site of that protocol is sought. If there is none, a plain-FTP origin keeps the
        // earlier pick, while any other protocol ends with -1.
        if (site < 0 || sites[std::size_t(site)].protocol != server->protocol) {
            const int ofProtocol = siteOfProtocol(sites, server->host, server->login, server->protocol);
            // An origin recorded before origins kept their protocol says plain FTP: the site of
            // its address and login still brings its own.
            if (ofProtocol >= 0 || server->protocol != RemoteProtocol::Ftp) site = ofProtocol;
        }
        if (!sameServer(*server, settings.host, settings.port, settings.login)) {
            // The options may name another server by now (another site chosen, a new run): the
            // document's own server, with the password the options or its stored site hold for it.
            const bool sameLogin = settings.host == server->host && settings.login == server->login;
            // Only a different host or login changes the password: options naming the same host
            // and login on another port keep their own. With no site the password is emptied.
            if (!sameLogin) settings.password = site >= 0 ? sites[std::size_t(site)].password : std::string();
            settings.host = server->host;
            settings.port = server->port;
            settings.login = server->login;
        }
    } else {
        site = siteForConnection(sites, settings.host, settings.login, appliedSite);
    }

    ResolvedConnection resolved;
    RemoteEndpoint& endpoint = resolved.endpoint;
    endpoint.host = settings.host;
    endpoint.login = settings.login;
    endpoint.password = settings.password;
    endpoint.passive = passive;
    resolved.port = settings.port;
    resolved.site = site;
    bool numeric = false;
    // "ftp" fails toUInt but is unnamed, so it passes. "2222" gives 2222, while "0", "70000" or
    // "abc" return null with the error.
    const uint number = QString::fromStdString(settings.port).toUInt(&numeric);
    const bool portUnnamed = isDefaultPort(settings.port);
    if (!portUnnamed && (!numeric || number == 0 || number > 65535)) {
        if (error) *error = QStringLiteral("Nieprawidłowy numer portu: %1.").arg(fromWin1250(settings.port));
        return std::nullopt;
    }
    // Zero marks an unnamed port that the site step below may still replace.
    endpoint.port = portUnnamed ? 0 : quint16(number);
    endpoint.protocol = server ? server->protocol : RemoteProtocol::Ftp;
    if (site >= 0) {
        // The site brings its protocol, its port and its trust.
        const FtpSite& chosen = sites[std::size_t(site)];
        endpoint.protocol = chosen.protocol;
        endpoint.keyFile = QString::fromStdString(chosen.keyFile);
        endpoint.trustedFingerprint = chosen.trustedFingerprint;
        // Only an unnamed port is replaced. An SFTP site with port 0 reached with options port
        // "21" gets defaultPort(Sftp), and resolved.port becomes that number as text; an FTP site
        // with port 0 leaves 0.
        if (portUnnamed && (chosen.port != 0 || chosen.protocol != RemoteProtocol::Ftp)) {
            endpoint.port = chosen.port != 0 ? chosen.port : defaultPort(chosen.protocol);
            resolved.port = std::to_string(endpoint.port);
        }
    }
    return resolved;
}

int siteOfEndpoint(const std::vector<FtpSite>& sites, const RemoteEndpoint& endpoint, int chosen) {
    const auto fits = [&](const FtpSite& site) {
        // A site with port 0 matches an endpoint on any port.
        const quint16 port = site.port != 0 ? site.port : defaultPort(site.protocol);
        return site.address == endpoint.host && site.login == endpoint.login &&
               site.protocol == endpoint.protocol && (site.port == 0 || port == endpoint.effectivePort());
    };
    // The caller's chosen site is preferred when it is in range and fits; an out-of-range index is
    // ignored.
    if (chosen >= 0 && chosen < int(sites.size()) && fits(sites[std::size_t(chosen)])) return chosen;
    for (std::size_t i = 0; i < sites.size(); ++i)
        if (fits(sites[i])) return int(i);
    // Without a full match, address and login alone decide.
    return siteForConnection(sites, endpoint.host, endpoint.login, chosen);
}

std::optional<RemoteEndpoint> StoredSiteEndpoints::endpointFor(const RemoteOrigin& origin, QString* error) {
    // Missing callbacks fall back to default options, no sites, active mode and no applied site.
    const FtpOptions settings = sources_.settings ? sources_.settings() : FtpOptions{};
    // A static empty list so the reference below stays valid after the call.
    static const std::vector<FtpSite> none;
    const std::vector<FtpSite>& sites = sources_.sites ? sources_.sites->sites() : none;
    const std::optional<ResolvedConnection> resolved =
        resolveConnection(settings, sources_.passive && sources_.passive(), sites,
                          sources_.appliedSite ? sources_.appliedSite() : -1, &origin, error);
    if (!resolved) return std::nullopt;
    return resolved->endpoint;
}

void StoredSiteEndpoints::trusted(const RemoteEndpoint& endpoint, const std::string& fingerprint) {
    if (!sources_.sites) return;
    const int site =
        siteOfEndpoint(sources_.sites->sites(), endpoint, sources_.appliedSite ? sources_.appliedSite() : -1);
    // No matching site: the fingerprint is not remembered and sitesChanged is not called.
    if (site < 0) return;
    // Remembered for the site: the next connection is not asked again.
    sources_.sites->site(site).trustedFingerprint = fingerprint;
    if (sources_.sitesChanged) sources_.sitesChanged();
}

} // namespace wertan::ftp
