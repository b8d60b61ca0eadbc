#pragma once
// What the preview loads. The browser menu's choices: the active document's own address
// ("Przeglądaj bieżący dokument", the first choice): its path under the document root put after the
// scheme, host and port of the test address; the test address ("Przeglądaj jako plik..."); or
// nothing ("Brak zdefinowanego pliku do przeglądania").
#include <QString>
#include <optional>

namespace wertan {

enum class PreviewChoice { TestAddress, Nothing, ActiveDocument };

// The address of a document served from the document root, e.g. /home/u/public_html/a/kontakt.php
// with the root /home/u/public_html and the test address http://localhost:8000/index.php3 gives
// http://localhost:8000/a/kontakt.php. Nothing, with a Polish reason, when the document does not lie
// under the root or the test address has no scheme and host.
std::optional<QString> documentAddress(const QString& documentPath, const QString& documentRoot,
                                       const QString& testUrl, QString* error);

// The address a preview, "&Przeglądarka" and "Przeglądarka systemowa" use for a choice; nothing
// for the choice "Brak ...", or with a reason when the document's address cannot be made.
std::optional<QString> previewAddress(PreviewChoice choice, const QString& testUrl,
                                      const QString& documentPath, const QString& documentRoot,
                                      QString* error);

// What the preview shows for a choice, and why the document itself is not shown when it cannot be.
struct PreviewTarget {
    QString address; // empty: nothing is loaded
    QString note;    // Polish: why the page shown is not the document's and how to change that
};

// The active document's choice falls back to the test address when the document has no address
// of its own (untitled, remote, outside the document root), with a note saying why and how to
// fix it; an unusable test address gives no address and its reason. documentPath is empty for an
// untitled or remote document.
PreviewTarget previewTarget(PreviewChoice choice, const QString& testUrl, const QString& documentPath,
                            const QString& documentRoot);

// What the live preview beside the editor shows for the active document: its own address, or no
// address and a note saying why and what to do. It never falls back to the test address: beside
// the editor, a page that is not the document's would pass for its output. documentPath is empty
// for an untitled document; remote documents are named by `remote`.
PreviewTarget livePreviewTarget(const QString& testUrl, const QString& documentPath, bool remote,
                                const QString& documentRoot);

// A small Polish page that shows a note in a browser (the text is escaped).
QString notePage(const QString& title, const QString& text);

} // namespace wertan
