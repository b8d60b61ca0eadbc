#pragma once
// PHP's errors in the preview name their file and line ("in <b>/…/strona.php</b> on line <b>3</b>"
// with html_errors on). A script run in every page the program's browsers show turns each such
// place into a link to an address of the page's own server under a path of the program's, which
// the browser never loads: the click opens the file in the editor at that line instead.
#include <QString>
#include <QUrl>
#include <optional>

namespace wertan {

struct SourcePlace {
    QString file; // absolute
    int line = 1;
    bool operator==(const SourcePlace&) const = default;
};

// The JavaScript that makes the links; it changes nothing else in the page.
QString phpErrorLinkScript();
// The link the script makes for a place, on the server of the page (origin "http://host:port").
QUrl sourceLink(const QString& origin, const SourcePlace& place);
// The place a link of the script points at; nothing for any other address.
std::optional<SourcePlace> sourcePlaceOfLink(const QUrl& url);

} // namespace wertan
