/*
 * Holds the window-free rules of documents: CR LF line ends, kind by extension, the remote marker,
 * untitled names, the open-dialog count, paths beside the active document and upper-cased
 * extensions. DocumentFileBytes keeps a view of the editor's UTF-8 text, which must outlive it,
 * and walks it twice through run(). The constructor's walk only counts, so size() and
 * unrepresentable() are known before anything is written. produce() walks it again and hands each
 * piece to a sink.
 */
#include "text/document_text.h"

#include <QDir>
#include <QFileInfo>

#include "text/win1250.h"

namespace wertan {

// Example: "a\nb" gives "a\r\nb\r\n", "a\r\n" comes back as it is, and an empty text stays empty.
std::string toCrLfLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Copy the run of ordinary bytes in one go; large files stay fast.
        std::size_t j = i;
        while (j < n && text[j] != '\r' && text[j] != '\n')
            ++j;
        out.append(text.data() + i, j - i);
        if (j == n) break;
        // A CR LF pair is one line end, while a lone CR or a lone LF each becomes CR LF, so "\n\r"
        // gives two line ends.
        if (text[j] == '\r' && j + 1 < n && text[j + 1] == '\n') ++j;
        out.append("\r\n", 2);
        i = j + 1;
    }
    if (!out.empty() && !(out.size() >= 2 && out[out.size() - 2] == '\r' && out.back() == '\n'))
        out.append("\r\n", 2);
    return out;
}

DocumentKind documentKindForExtension(const QString& extension) {
    const QString e = extension.toLower();
    // Today's PHP files end in ".php" (and ".php4", ".php5", ".phtml") as well as the older ".php3".
    for (const char* php : {".php", ".php3", ".php4", ".php5", ".phtml", ".inc"})
        if (e == QLatin1String(php)) return DocumentKind::Php;
    if (e == QLatin1String(".sql")) return DocumentKind::Sql;
    if (e == QLatin1String(".htm") || e == QLatin1String(".html")) return DocumentKind::Html;
    return DocumentKind::Other;
}

bool isRemotePath(const QString& path) {
    return path.left(5).toLower() == kRemoteMarker;
}

QString untitledName(int counter) {
    return QStringLiteral("Bez nazwy") + QString::number(counter);
}

QStringList filesToOpen(const QStringList& chosen) {
    // With 300 chosen files, 44 are opened; with exactly 256 or 512, 256 are opened; an empty list
    // stays empty.
    qsizetype count = chosen.size() % 256;
    if (count == 0 && !chosen.isEmpty()) count = 256;
    return chosen.mid(0, count);
}

QString pathNamedBySelection(const QString& selection, const QString& activeDocumentPath) {
    if (QDir::isAbsolutePath(selection)) return selection;
    QString directory;
    const qsizetype cut = activeDocumentPath.lastIndexOf(QDir::separator());
    // With the separator '/', active "/w/a.php" and selection "b.php" give "/w//b.php". A remote
    // or separator-less active path leaves only "/b.php".
    if (cut >= 0 && !isRemotePath(activeDocumentPath)) directory = activeDocumentPath.left(cut + 1);
    // The doubled separator from joining is kept; the file system reads it as one.
    return directory + QDir::separator() + selection;
}

QString upperExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the file name is searched, so a dot in a folder name, as in "v1.2/readme", gives an
    // empty result.
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

DocumentFileBytes::DocumentFileBytes(std::string_view utf8, TextEncoding encoding, bool byteOrderMark,
                                     std::size_t pieceSize)
    : utf8_(utf8), encoding_(encoding), byteOrderMark_(byteOrderMark && encoding == TextEncoding::Utf8),
      pieceSize_(std::max<std::size_t>(pieceSize, 8)) {
    // The counting walk runs once here, so produce() does not count again.
    run(nullptr, &size_, &unrepresentable_);
}

bool DocumentFileBytes::produce(const PieceSink& put) const {
    return run(&put, nullptr, nullptr);
}

bool DocumentFileBytes::run(const PieceSink* put, std::uint64_t* size, std::size_t* lost) const {
    std::uint64_t total = 0;
    std::size_t unrepresentable = 0;
    if (byteOrderMark_) {
        total += kUtf8Mark.size();
        if (put && !(*put)(kUtf8Mark)) return false;
    }
    const std::size_t n = utf8_.size();
    if (encoding_ == TextEncoding::Utf8) {
        // The editor's text is the file's text: handed over as it is, line ends and all.
        for (std::size_t start = 0; start < n; start += pieceSize_) {
            const std::string_view piece = utf8_.substr(start, std::min(pieceSize_, n - start));
            total += piece.size();
            if (put && !(*put)(piece)) return false;
        }
    } else {
        std::size_t start = 0;
        while (start < n) {
            // Example: with pieces of 8 and a two-byte character at bytes 7 and 8, the piece ends
            // at 7. It steps back at most four times and keeps at least one byte, so the loop
            // always advances.
            std::size_t end = std::min(n, start + pieceSize_);
            // A piece ends before a character, never inside one.
            for (int back = 0; back < 4 && end < n && end > start + 1 &&
                               (static_cast<unsigned char>(utf8_[end]) & 0xC0) == 0x80;
                 ++back)
                --end;
            std::size_t lostHere = 0;
            // Converted bytes can differ in number from the UTF-8 bytes, so the total counts what
            // is handed over.
            const std::string bytes = utf8ToWin1250(utf8_.substr(start, end - start), &lostHere);
            unrepresentable += lostHere;
            total += bytes.size();
            if (put && !(*put)(bytes)) return false;
            start = end;
        }
    }
    // These are set only when the walk reaches the end. A refusing sink leaves them unset; the
    // counting walk has no sink to refuse.
    if (size) *size = total;
    if (lost) *lost = unrepresentable;
    return true;
}

} // namespace wertan
