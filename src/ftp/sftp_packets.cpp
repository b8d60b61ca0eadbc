/*
 * Encodes the WRITE request header and decodes STATUS answers in SFTP's big-endian wire format.
 * File-local helpers append and read 32- and 64-bit integers, most significant byte first. The
 * header is built without its data, so the caller sends the data straight after it.
 */
#include "ftp/sftp_packets.h"

namespace wertan::ftp {

namespace {

void appendU32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xff));
}

void appendU64(std::string& out, std::uint64_t value) {
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xff));
}

bool readU32(std::string_view& in, std::uint32_t& value) {
    // A short input is left untouched and reported as false, so the caller can reject the packet
    // as cut short.
    if (in.size() < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | std::uint8_t(in[std::size_t(i)]);
    in.remove_prefix(4);
    return true;
}

} // namespace

std::string sftpWriteHeader(std::uint32_t id, std::string_view handle, std::uint64_t offset,
                            std::uint32_t length) {
    std::string header;
    header.reserve(sftpWriteHeaderSize(handle.size()));
    // The packet's length counts everything after it, the data included.
    const std::size_t body = sftpWriteHeaderSize(handle.size()) - 4 + length;
    appendU32(header, std::uint32_t(body));
    header.push_back(char(kSftpWrite));
    appendU32(header, id);
    appendU32(header, std::uint32_t(handle.size()));
    header.append(handle);
    appendU64(header, offset);
    appendU32(header, length);
    return header;
}

std::optional<SftpStatus> parseSftpStatus(std::string_view body) {
    if (body.empty() || std::uint8_t(body[0]) != kSftpStatus) return std::nullopt;
    body.remove_prefix(1);
    SftpStatus status;
    if (!readU32(body, status.id) || !readU32(body, status.code)) return std::nullopt;
    std::uint32_t length = 0;
    if (body.empty()) return status; // no message: an old server
    // The message must fit in what remains of the body; the language tag after it is ignored.
    if (!readU32(body, length) || length > body.size()) return std::nullopt;
    status.message.assign(body.substr(0, length));
    return status;
}

} // namespace wertan::ftp
