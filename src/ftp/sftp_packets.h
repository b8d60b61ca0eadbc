#pragma once
// The two SFTP packets that uploads send and read themselves, on the channel, to keep many writes
// in flight (libssh's sftp_write waits for the answer of each): the WRITE request going out and
// the STATUS answer coming back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wertan::ftp {

// The packet types of SFTP version 3 used here.
constexpr std::uint8_t kSftpWrite = 6;
constexpr std::uint8_t kSftpStatus = 101;

// The bytes of a WRITE request before its data: packet length, type, request id, the file
// handle, the offset and the data's length. The data follows it directly.
std::string sftpWriteHeader(std::uint32_t id, std::string_view handle, std::uint64_t offset,
                            std::uint32_t length);

// The size of that header for a handle of this length.
constexpr std::size_t sftpWriteHeaderSize(std::size_t handleLength) {
    return 4 + 1 + 4 + 4 + handleLength + 8 + 4;
}

// A server's STATUS answer.
struct SftpStatus {
    std::uint32_t id = 0;
    std::uint32_t code = 0;
    std::string message; // the server's text, may be empty
};

// The longest packet body read as an answer to a write; a STATUS is a few dozen bytes, so
// anything longer is not one.
constexpr std::uint32_t kSftpLongestStatus = 64 * 1024;

// A packet's body (what follows its length) read as a STATUS answer: nothing when it is another
// packet or cut short. Version 3 servers may leave out the message and its language.
std::optional<SftpStatus> parseSftpStatus(std::string_view body);

} // namespace wertan::ftp
