// Feeds arbitrary bytes as the file beside the site records (protocol, port, key file, trusted
// fingerprint per site): whatever it holds, the sites keep their records, every port is a port,
// and writing the sites out again and reading that back gives the same sites.
#include "ftp/ftp_sites.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using namespace wertan::ftp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<FtpSite> sites(3);
    sites[0].name = "a";
    sites[1].name = "b";
    sites[2].name = "a";
    const std::vector<FtpSite> records = sites;
    applySiteConnections(sites, bytes);
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (sites[i].name != records[i].name || sites[i].address != records[i].address) __builtin_trap();
    }
    std::vector<FtpSite> again = records;
    if (!applySiteConnections(again, encodeSiteConnections(sites))) __builtin_trap();
    if (again != sites) __builtin_trap();
    return 0;
}
