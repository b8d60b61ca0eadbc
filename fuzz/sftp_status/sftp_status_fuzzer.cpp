// Feeds packet bodies, as a server sends them in answer to writes, to the STATUS reader.
#include "ftp/sftp_packets.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace wertan::ftp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto status = parseSftpStatus(body);
    if (!status) return 0;
    // A status is only ever read from a STATUS packet, and its text lies inside the packet.
    if (body.empty() || std::uint8_t(body[0]) != kSftpStatus) __builtin_trap();
    if (status->message.size() + 9 > size) __builtin_trap();
    return 0;
}
