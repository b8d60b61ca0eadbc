#pragma once
// The rules of documents that need no window: line ends, document kinds by extension, remote
// paths, and the bytes a document is saved as.
#include "text/file_bytes.h"
#include "text/text_format.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>

namespace wertan {

// Documents are written as lines joined by CR LF with a CR LF after the last line. A text that is
// already in that form comes back unchanged, so a file opened and saved unchanged is identical.
std::string toCrLfLines(std::string_view text);

// What a document gets by its file extension (compared without regard to ASCII case).
enum class DocumentKind { Php, Sql, Html, Other };
DocumentKind documentKindForExtension(const QString& extension);

// "[ftp]" in any case at the start of the path marks a document opened from an FTP site.
inline const QString kRemoteMarker = QStringLiteral("[ftp]");
bool isRemotePath(const QString& path);

// The untitled caption (and path) for a counter value: "Bez nazwy" followed by the number.
QString untitledName(int counter);

// Of the files chosen in the open dialog, the ones that are opened: the count is kept in 8 bits.
QStringList filesToOpen(const QStringList& chosen);

// The file named by a selection: an absolute name as it is, otherwise beside the active document
// (the directory part with its separator, then a separator, then the name).
QString pathNamedBySelection(const QString& selection, const QString& activeDocumentPath);

// The extension with its dot, upper-cased ("a.php3" gives ".PHP3"); empty when there is none.
QString upperExtension(const QString& path);

// The bytes a document's text (UTF-8, as the editor holds it) is saved as: in the document's
// encoding (with the UTF-8 byte order mark when asked), every line end as the text holds it. They
// are produced in pieces of about `pieceSize` bytes, so a large document is saved without a second
// copy of it in memory.
class DocumentFileBytes {
public:
    DocumentFileBytes(std::string_view utf8, TextEncoding encoding, bool byteOrderMark = false,
                      std::size_t pieceSize = 1 << 20);
    // The number of bytes produce() hands over.
    std::uint64_t size() const { return size_; }
    // Characters the code page has no byte for (written as "?").
    std::size_t unrepresentable() const { return unrepresentable_; }
    // Hands the pieces in order to `put`; false as soon as `put` is.
    bool produce(const PieceSink& put) const;

private:
    // Without `put`, only counts.
    bool run(const PieceSink* put, std::uint64_t* size, std::size_t* lost) const;
    std::string_view utf8_;
    TextEncoding encoding_;
    bool byteOrderMark_;
    std::size_t pieceSize_;
    std::uint64_t size_ = 0;
    std::size_t unrepresentable_ = 0;
};

} // namespace wertan
