#pragma once
// The rows of the remote browser from the entries of an SFTP folder listing: the name and the
// attributes the server sent for each entry, whatever the server put in them.
#include "ftp/remote_listing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wertan::ftp {

// The entry types of the SFTP attributes (version 3 servers send none; libssh then derives the
// type from the permission bits, as does sftpEntryKind).
enum class SftpEntryType : std::uint8_t { Regular = 1, Directory = 2, Symlink = 3, Special = 4, Unknown = 5 };

struct SftpEntry {
    std::string name; // as the server sent it
    std::uint8_t type = std::uint8_t(SftpEntryType::Unknown);
    bool hasPermissions = false;
    std::uint32_t permissions = 0;
};

// What an entry is: its type, else the file type bits of its permissions, else Unknown.
SftpEntryType sftpEntryKind(const SftpEntry& entry);

// A name the browser may show and send back inside a path: not empty, no "/" and no NUL.
bool isListableName(const std::string& name);

// The listing of a folder: folders in the server's order, then regular files in the server's
// order; "." and names that are not listable are dropped, ".." is the parent folder, links are
// listed as what they point to (resolved by the caller; unresolved ones are dropped, as the FTP
// listing drops them) and special files are not listed.
RemoteListing listingFromSftpEntries(const std::vector<SftpEntry>& entries);

} // namespace wertan::ftp
