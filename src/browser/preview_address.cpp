/*
 * Works out the address the program's browsers load for a document. documentAddress does the core
 * work: it checks the test address and the document root, resolves both paths through realPath,
 * and puts the document's path relative to the root after the test address's scheme, user info,
 * host and port. previewAddress, previewTarget and livePreviewTarget call it for their different
 * views and differ only when it fails. previewAddress passes the failure on, previewTarget falls
 * back to the test address with a note, and livePreviewTarget gives a note and no address.
 * notePage wraps such a note in a page.
 */
#include "browser/preview_address.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace wertan {

namespace {
// The real path when the file exists (links resolved), else the cleaned absolute path.
QString realPath(const QString& path) {
    // canonicalFilePath is empty for a path that does not exist, hence the fallback. Root and
    // document are resolved the same way, so a document reached through a symbolic link still
    // matches its root.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}
} // namespace

std::optional<QString> documentAddress(const QString& documentPath, const QString& documentRoot,
                                       const QString& testUrl, QString* error) {
    // Only the scheme, user info, host and port of the test address are used later; its path is
    // dropped. An address that does not parse, or lacks a scheme or host, fails before the paths
    // are looked at.
    const QUrl base(testUrl.trimmed());
    if (!base.isValid() || base.scheme().isEmpty() || base.host().isEmpty()) {
        if (error)
            *error = QStringLiteral("Adres testowy \"%1\" nie ma postaci http://komputer:port/..., więc nie "
                                    "wiadomo, pod jakim adresem serwer pokazuje dokumenty.")
                         .arg(testUrl);
        return std::nullopt;
    }
    // A root made only of whitespace counts as missing.
    if (documentRoot.trimmed().isEmpty() || documentPath.isEmpty()) {
        if (error) *error = QStringLiteral("Nie podano głównego katalogu serwera (Narzędzia > Opcje...).");
        return std::nullopt;
    }
    const QString root = realPath(documentRoot);
    const QString document = realPath(documentPath);
    // With root /home/u/public_html, the document /home/u/public_html/a/kontakt.php gives
    // "a/kontakt.php", and is accepted. The document /home/u/other.php gives "../other.php" and is
    // refused. "." means the document is the root itself; an absolute result is refused as well.
    const QString relative = QDir(root).relativeFilePath(document);
    if (relative.isEmpty() || relative == QLatin1String(".") || relative.startsWith(QLatin1String("../")) ||
        relative == QLatin1String("..") || QDir::isAbsolutePath(relative)) {
        if (error)
            *error = QStringLiteral("Dokument %1 nie leży w głównym katalogu serwera %2, więc serwer go nie "
                                    "pokaże. Zapisz go w tym katalogu (albo otwórz projekt założony w tym "
                                    "katalogu) lub zmień katalog w oknie \"Konfiguracja Wertan PHP\" "
                                    "(Narzędzia > Opcje...).")
                         .arg(QDir::toNativeSeparators(documentPath), QDir::toNativeSeparators(documentRoot));
        return std::nullopt;
    }
    // The URL is built from parts, so the test address's path, query and fragment do not carry
    // over. base.port() is -1 when the test address names no port, and the result then has none
    // either.
    QUrl url;
    url.setScheme(base.scheme());
    url.setUserInfo(base.userInfo());
    url.setHost(base.host());
    url.setPort(base.port());
    url.setPath(QLatin1Char('/') + relative);
    return url.toString();
}

// For TestAddress the test address is returned unchecked; for Nothing nullopt is returned. In both
// cases error is left untouched, so only ActiveDocument can fill it.
std::optional<QString> previewAddress(PreviewChoice choice, const QString& testUrl,
                                      const QString& documentPath, const QString& documentRoot,
                                      QString* error) {
    switch (choice) {
    case PreviewChoice::TestAddress:
        return testUrl;
    case PreviewChoice::ActiveDocument:
        return documentAddress(documentPath, documentRoot, testUrl, error);
    case PreviewChoice::Nothing:
        break;
    }
    return std::nullopt;
}

PreviewTarget previewTarget(PreviewChoice choice, const QString& testUrl, const QString& documentPath,
                            const QString& documentRoot) {
    // Nothing gives an empty address and an empty note, so the preview loads nothing and explains
    // nothing.
    if (choice == PreviewChoice::Nothing) return {};
    if (choice == PreviewChoice::TestAddress) return {testUrl, {}};
    if (documentPath.isEmpty())
        return {testUrl,
                QStringLiteral("Dokument nie jest zapisany na dysku, więc podgląd pokazuje adres testowy "
                               "%1. Zapisz dokument w głównym katalogu serwera, aby zobaczyć jego "
                               "stronę.")
                    .arg(testUrl)};
    QString error;
    if (const auto address = documentAddress(documentPath, documentRoot, testUrl, &error))
        return {*address, {}};
    // The test address is parsed again to tell the two kinds of failure apart. If it is unusable,
    // no address is given, only the reason. Otherwise the document lies outside the root or no
    // root is set: the test address is shown, with a sentence naming it appended to the reason.
    const QUrl base(testUrl.trimmed());
    if (!base.isValid() || base.scheme().isEmpty() || base.host().isEmpty()) return {{}, error};
    return {testUrl, error + QStringLiteral(" Podgląd pokazuje adres testowy %1.").arg(testUrl)};
}

PreviewTarget livePreviewTarget(const QString& testUrl, const QString& documentPath, bool remote,
                                const QString& documentRoot) {
    // Remote is checked before the path, because a remote document's path is empty and would
    // otherwise get the note meant for unsaved documents.
    if (remote)
        return {
            {},
            QStringLiteral("Dokument pochodzi z serwera FTP, więc lokalny serwer go nie pokaże. Zapisz jego "
                           "kopię w głównym katalogu serwera (Plik > Zapisz jako...), aby zobaczyć tu jego "
                           "stronę.")};
    if (documentPath.isEmpty())
        return {{},
                QStringLiteral("Dokument nie jest jeszcze zapisany. Zapisz go w głównym katalogu serwera "
                               "(albo w projekcie założonym w tym katalogu), a podgląd pokaże jego stronę i "
                               "odświeży ją po każdym zapisie.")};
    QString error;
    if (const auto address = documentAddress(documentPath, documentRoot, testUrl, &error))
        return {*address, {}};
    return {{}, error};
}

// The title fills both %1 places, in <title> and <h1>. Both arguments are HTML-escaped, so markup
// in a note shows as text.
QString notePage(const QString& title, const QString& text) {
    return QStringLiteral("<!DOCTYPE html><html lang=\"pl\"><head><meta charset=\"utf-8\"><title>%1</title>"
                          "<style>body{font-family:sans-serif;margin:1.5em;color:#333}"
                          "h1{font-size:1.2em}</style></head><body><h1>%1</h1><p>%2</p></body></html>")
        .arg(title.toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace wertan
