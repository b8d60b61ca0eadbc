#include "browser/php_error_links.h"

#include <QDir>
#include <QUrlQuery>

namespace wertan {

namespace {
// A path no page of a site uses; the browser is never let to load it.
const QString kSourcePath = QStringLiteral("/.wertan-php/zrodlo");
} // namespace

QString phpErrorLinkScript() {
    // PHP writes "<b>Warning</b>:  … in <b>FILE</b> on line <b>LINE</b><br />": the file's <b> is
    // preceded by text ending in " in " and followed by " on line " and a <b> holding digits.
    return QStringLiteral(R"js((function () {
    var bolds = document.getElementsByTagName('b');
    for (var i = 0; i < bolds.length; ++i) {
        var b = bolds[i], before = b.previousSibling, after = b.nextSibling;
        var number = after ? after.nextSibling : null;
        if (!before || before.nodeType !== 3 || !/ in $/.test(before.data)) continue;
        if (!after || after.nodeType !== 3 || after.data !== ' on line ') continue;
        if (!number || number.nodeName !== 'B' || !/^\d+$/.test(number.textContent)) continue;
        if (b.firstChild && b.firstChild.nodeName === 'A') continue;
        var file = b.textContent, line = number.textContent;
        var a = document.createElement('a');
        a.href = location.origin + '%1?plik=' + encodeURIComponent(file) + '&linia=' + line;
        a.setAttribute('data-wertan-line', line);
        a.title = 'Otwórz ' + file + ' w edytorze w linii ' + line;
        a.textContent = file;
        b.textContent = '';
        b.appendChild(a);
    }
})();)js")
        .arg(kSourcePath);
}

QUrl sourceLink(const QString& origin, const SourcePlace& place) {
    QUrl url(origin + kSourcePath);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("plik"), QString::fromLatin1(QUrl::toPercentEncoding(place.file)));
    query.addQueryItem(QStringLiteral("linia"), QString::number(place.line));
    url.setQuery(query);
    return url;
}

std::optional<SourcePlace> sourcePlaceOfLink(const QUrl& url) {
    if (!url.scheme().startsWith(QLatin1String("http")) || url.path() != kSourcePath) return std::nullopt;
    const QUrlQuery query(url);
    SourcePlace place;
    place.file = query.queryItemValue(QStringLiteral("plik"), QUrl::FullyDecoded);
    bool ok = false;
    place.line = query.queryItemValue(QStringLiteral("linia")).toInt(&ok);
    if (!ok || place.line < 1 || !QDir::isAbsolutePath(place.file)) return std::nullopt;
    return place;
}

} // namespace wertan
