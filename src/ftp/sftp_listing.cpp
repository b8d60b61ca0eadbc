/*
 * Turns the entries of an SFTP folder listing into the remote browser's rows. sftpEntryKind takes
 * an entry's type byte when it holds one of the four known types, and otherwise falls back to the
 * POSIX file type bits of its permissions. listingFromSftpEntries filters names through
 * isListableName, adds directory rows as it meets them and collects regular files apart, then
 * appends those files after every folder row.
 */
#include "ftp/sftp_listing.h"

namespace wertan::ftp {

namespace {

// The file type bits of POSIX permissions, which SFTP carries unchanged.
constexpr std::uint32_t kTypeMask = 0170000;
constexpr std::uint32_t kDirectoryBits = 0040000;
constexpr std::uint32_t kRegularBits = 0100000;
constexpr std::uint32_t kLinkBits = 0120000;

} // namespace

SftpEntryType sftpEntryKind(const SftpEntry& entry) {
    switch (SftpEntryType(entry.type)) {
    case SftpEntryType::Regular:
    case SftpEntryType::Directory:
    case SftpEntryType::Symlink:
    case SftpEntryType::Special:
        return SftpEntryType(entry.type);
    default:
        break;
    }
    // A type byte of Unknown (5), or any value outside 1 to 4, comes here; without permissions
    // nothing more can be told.
    if (!entry.hasPermissions) return SftpEntryType::Unknown;
    switch (entry.permissions & kTypeMask) {
    case kDirectoryBits:
        return SftpEntryType::Directory;
    case kRegularBits:
        return SftpEntryType::Regular;
    case kLinkBits:
        return SftpEntryType::Symlink;
    // Zero type bits mean permissions without a file type; for example, 0644 & 0170000 is 0. Any
    // other unmatched type, such as a FIFO, is Special.
    case 0:
        return SftpEntryType::Unknown;
    default:
        return SftpEntryType::Special;
    }
}

bool isListableName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

RemoteListing listingFromSftpEntries(const std::vector<SftpEntry>& entries) {
    RemoteListing listing;
    std::vector<RemoteItem> files;
    for (const SftpEntry& entry : entries) {
        // ".." passes isListableName and is kept only as a directory, where it becomes the
        // parent-folder row.
        if (!isListableName(entry.name) || entry.name == ".") continue;
        switch (sftpEntryKind(entry)) {
        case SftpEntryType::Directory:
            listing.items.push_back(
                {entry.name, entry.name == ".." ? RemoteItemKind::ParentFolder : RemoteItemKind::Folder});
            listing.folders.push_back(entry.name);
            break;
        case SftpEntryType::Regular:
            // A regular file named ".." is dropped, so only a directory entry can give the parent
            // row.
            if (entry.name != "..") files.push_back({entry.name, fileKind(entry.name)});
            break;
        default:
            break;
        }
    }
    // Only the list of folder names is sorted; the rows keep the server's order, with the files
    // after all the folders.
    sortFolderNames(listing.folders);
    listing.items.insert(listing.items.end(), files.begin(), files.end());
    return listing;
}

} // namespace wertan::ftp
