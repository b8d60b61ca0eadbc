#pragma once
// Which server a connection reaches and how: the FTP options' connection, or a document's own
// server, with the protocol, port, key file, trust and password of the stored site it belongs to.
#include "ftp/ftp_options.h"
#include "ftp/ftp_sites.h"
#include "ftp/remote_connections.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wertan::ftp {

struct ResolvedConnection {
    RemoteEndpoint endpoint;
    std::string port; // the port as a document's origin names it
    int site = -1;    // the stored site whose protocol and trust apply; -1 for none
};

// The options' connection (server null), or the server of a document's origin: a server other
// than the options' is reached with the password of the stored site with its address and login.
// The site chosen in the options (appliedSite) is preferred among sites sharing an address and
// login; for an origin, the one of its protocol. Null, with *error in Polish, for a port that is
// no port.
std::optional<ResolvedConnection> resolveConnection(const FtpOptions& settings, bool passive,
                                                    const std::vector<FtpSite>& sites, int appliedSite,
                                                    const RemoteOrigin* server, QString* error);

// The stored site of an endpoint: its address, login, protocol and port, else the first of its
// address and login; -1 for none.
int siteOfEndpoint(const std::vector<FtpSite>& sites, const RemoteEndpoint& endpoint, int chosen = -1);

// The endpoints of documents' servers from the stored sites and the FTP options; a trusted
// certificate or host key is written into its site.
class StoredSiteEndpoints : public SiteEndpoints {
public:
    struct Sources {
        std::function<FtpOptions()> settings;
        std::function<bool()> passive;
        std::function<int()> appliedSite;
        FtpSiteList* sites = nullptr;
        std::function<void()> sitesChanged; // writes the site file
    };
    explicit StoredSiteEndpoints(Sources sources) : sources_(std::move(sources)) {}

    std::optional<RemoteEndpoint> endpointFor(const RemoteOrigin& origin, QString* error) override;
    void trusted(const RemoteEndpoint& endpoint, const std::string& fingerprint) override;

private:
    Sources sources_;
};

} // namespace wertan::ftp
