// Feeds the entries of an SFTP folder listing, in the wire form of a version 3 NAME answer,
// through the mapping to the browser's rows. After each entry's attributes one byte gives the
// entry type, which version 4 servers send and libssh derives for version 3 ones.
#include "ftp/sftp_listing.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace wertan::ftp;

namespace {

// SFTP attribute flags.
constexpr std::uint32_t kSize = 0x1;
constexpr std::uint32_t kOwners = 0x2;
constexpr std::uint32_t kPermissions = 0x4;
constexpr std::uint32_t kTimes = 0x8;
constexpr std::uint32_t kExtended = 0x80000000;

// Reads the input as big-endian wire fields; each read fails without moving when too few bytes
// remain, so `at_` never passes `size_`.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool u8(std::uint8_t& value) {
        if (at_ + 1 > size_) return false;
        value = data_[at_++];
        return true;
    }
    bool u32(std::uint32_t& value) {
        if (at_ + 4 > size_) return false;
        // Big-endian: bytes 00 00 01 02 give 258.
        value = std::uint32_t(data_[at_]) << 24 | std::uint32_t(data_[at_ + 1]) << 16 |
                std::uint32_t(data_[at_ + 2]) << 8 | data_[at_ + 3];
        at_ += 4;
        return true;
    }
    bool skip(std::size_t count) {
        // Compared against the bytes left rather than `at_ + count`, so a huge count cannot wrap
        // around and pass the check.
        if (count > size_ - at_) return false;
        at_ += count;
        return true;
    }
    bool string(std::string& value) {
        std::uint32_t length = 0;
        // A length longer than the rest of the input fails the read, though its four length bytes
        // stay consumed.
        if (!u32(length) || length > size_ - at_) return false;
        value.assign(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Reads one NAME entry (name, long name, attributes) and then the extra type byte; false as soon
// as any field runs past the input.
bool readEntry(Reader& reader, SftpEntry& entry) {
    std::string longName;
    std::uint32_t flags = 0;
    if (!reader.string(entry.name) || !reader.string(longName) || !reader.u32(flags)) return false;
    // The size is one 64-bit field and the owners two 32-bit ids, eight bytes each; both are
    // skipped because the mapping is not given them.
    if ((flags & kSize) && !reader.skip(8)) return false;
    if ((flags & kOwners) && !reader.skip(8)) return false;
    entry.hasPermissions = (flags & kPermissions) != 0;
    if (entry.hasPermissions && !reader.u32(entry.permissions)) return false;
    // Access and modification times, two 32-bit fields.
    if ((flags & kTimes) && !reader.skip(8)) return false;
    if (flags & kExtended) {
        std::uint32_t count = 0;
        if (!reader.u32(count)) return false;
        // Each extended attribute is a type string and a data string, read only to move past them.
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string type, data;
            if (!reader.string(type) || !reader.string(data)) return false;
        }
    }
    return reader.u8(entry.type);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader reader(data, size);
    std::uint32_t count = 0;
    if (!reader.u32(count)) return 0;
    std::vector<SftpEntry> entries;
    SftpEntry entry;
    // The first entry cut short ends the list and is not pushed, so a count above the entries
    // present is harmless.
    while (entries.size() < count && readEntry(reader, entry))
        entries.push_back(entry);
    const RemoteListing listing = listingFromSftpEntries(entries);
    // Every row names a listed entry by a name that stays inside its folder; folders come first.
    if (listing.items.size() > entries.size()) __builtin_trap();
    // Set at the first file row; a folder after it breaks the folders-first order.
    bool filesBegun = false;
    std::size_t folders = 0;
    for (const RemoteItem& item : listing.items) {
        if (!isListableName(item.name) || item.name == ".") __builtin_trap();
        if (item.isFolder()) {
            if (filesBegun) __builtin_trap();
            ++folders;
        } else {
            filesBegun = true;
            if (item.name == "..") __builtin_trap();
        }
        (void)displayName(item.name);
    }
    if (folders != listing.folders.size()) __builtin_trap();
    // The folder list must already be in the order that sortFolderNames gives.
    std::vector<std::string> sorted = listing.folders;
    sortFolderNames(sorted);
    if (sorted != listing.folders) __builtin_trap();
    return 0;
}
