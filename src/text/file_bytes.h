#pragma once
// Whole files read and replaced: a reader that refuses what is not a regular file, and a writer
// that replaces a file atomically (POSIX write-then-rename, in place where no temporary file can
// be made) so that a failed save leaves the old file as it was.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace wertan {

// Files above this size are opened only after the user agrees. A file whose size the system does
// not report (as those under /proc) is read to its end, up to this size.
inline constexpr std::uint64_t kLargeFileBytes = 100ull * 1024 * 1024;

// Reads a whole regular file to its end. Anything else (a folder, a FIFO, a device, a socket) is
// refused without being opened for reading, so no reader can hang on it. On failure returns false
// and sets a Polish message naming the path and the reason.
bool readFileBytes(const QString& path, std::string* bytes, QString* error);

// The file a chain of symbolic links ends at (the path itself when it is no link); the end may not
// exist yet. Relative links are taken from the folder of the link. Empty with `code` set when the
// chain cannot be followed (a loop, an unreadable link).
QString followSymlinks(const QString& path, int* code = nullptr);

// Replaces a file atomically: the bytes go to a temporary file beside it, which is checked (a short
// write is a failure), synced and renamed over the old one. A chain of symbolic links is followed
// to its end, which gets the text; the links stay links. The old file's permissions, owner and
// group are kept. A file the user may not write, or one that is not a regular file, is refused.
// Where no temporary file can be made beside the file (a folder the user may not write), or the
// owner or group could not be kept by a rename, the file is written in place after the space for
// the new bytes has been reserved. On failure the old file is left as it was and no temporary file
// remains. Temporary files of this program's naming that an earlier, interrupted save left beside
// the file, and that no running process holds, are removed.
bool writeFileAtomically(const QString& path, std::string_view bytes, QString* error);

// The same for bytes produced in pieces, so a large text is not copied whole: `pieces` hands every
// piece in order to the function it gets and returns false when that function did or when it gives
// up; `size` is the number of bytes it will hand over.
using PieceSink = std::function<bool(std::string_view piece)>;
using PieceSource = std::function<bool(const PieceSink& put)>;
bool writeFileAtomically(const QString& path, std::uint64_t size, const PieceSource& pieces, QString* error);

} // namespace wertan
