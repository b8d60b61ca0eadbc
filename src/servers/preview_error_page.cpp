/*
 * Builds the page the preview shows when the local server gives no page. isLocalServerAddress
 * decides whether a failed address belongs to the test address's server. polishBrowserError turns
 * the browser's reason or an HTTP status into a Polish sentence. previewErrorPage joins that
 * sentence, the server's state line, its last message and a list of steps into one HTML document.
 * Every text from the caller goes through toHtmlEscaped before it enters the markup.
 */
#include "servers/preview_error_page.h"

#include <QUrl>

namespace wertan {

bool isLocalServerAddress(const QString& address, const QString& testUrl) {
    const QUrl a(address);
    const QUrl t(testUrl.trimmed());
    if (!a.isValid() || !t.isValid() || a.scheme() != QLatin1String("http") ||
        t.scheme() != QLatin1String("http"))
        return false;
    if (a.port(80) != t.port(80)) return false;
    auto loopback = [](const QString& host) {
        return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
               host == QLatin1String("::1");
    };
    const QString ah = a.host().toLower();
    const QString th = t.host().toLower();
    // Hosts are compared in lower case. Two different hosts still match when both are among the
    // three loopback spellings, e.g. "LOCALHOST" and "::1". QUrl gives an IPv6 host without its
    // brackets.
    return ah == th || (loopback(ah) && loopback(th));
}

QString polishBrowserError(const QString& e, int httpStatus) {
    // Any status of 400 or more wins over the browser's text, because the server did answer.
    // Status 404 gives the HTTP-error sentence with 404 in it.
    if (httpStatus >= 400)
        return QStringLiteral("serwer odpowiedział błędem HTTP %1 bez treści strony").arg(httpStatus);
    struct Known {
        const char* code;
        const char* text;
    };
    static const Known known[] = {
        {"CONNECTION_REFUSED", "pod tym adresem nic nie nasłuchuje (połączenie odrzucone)"},
        {"NAME_NOT_RESOLVED", "nie znaleziono komputera o tej nazwie"},
        {"ADDRESS_UNREACHABLE", "adres jest nieosiągalny"},
        {"TIMED_OUT", "serwer nie odpowiedział w wyznaczonym czasie"},
        {"EMPTY_RESPONSE", "serwer zamknął połączenie, nie wysyłając odpowiedzi"},
        {"CONNECTION_RESET", "serwer przerwał połączenie"},
        {"CONNECTION_CLOSED", "serwer zamknął połączenie"},
        {"INVALID_HTTP_RESPONSE", "serwer odpowiedział czymś, co nie jest odpowiedzią HTTP"},
    };
    // The first entry in table order whose code appears anywhere in the text decides, ignoring
    // case, so "net::ERR_CONNECTION_REFUSED" gets the refused sentence.
    for (const Known& k : known)
        if (e.contains(QLatin1String(k.code), Qt::CaseInsensitive)) return QString::fromUtf8(k.text);
    // An unrecognised reason is shown unchanged. Only an empty one gets the generic sentence.
    return e.isEmpty() ? QStringLiteral("strona nie została wczytana") : e;
}

QString previewErrorPage(const PreviewFailure& f) {
    auto esc = [](const QString& text) { return text.toHtmlEscaped(); };
    QString todo;
    // The first advice depends on the state: Running, Starting and Foreign each have their own.
    // Every other state, Stopped and Failed among them, gets the start instruction naming
    // f.startCommand.
    switch (f.state) {
    case ServerState::Running:
        todo = QStringLiteral(
            "<li>Serwer działa, ale nie pod tym adresem albo nie obsłużył strony: sprawdź adres "
            "testowy (przeglądarka, \"Przeglądaj jako plik...\") i główny katalog serwera "
            "(Narzędzia &gt; Opcje...).</li>");
        break;
    case ServerState::Starting:
        todo = QStringLiteral("<li>Serwer właśnie się uruchamia: odśwież podgląd za chwilę.</li>");
        break;
    case ServerState::Foreign:
        todo = QStringLiteral("<li>Port adresu testowego zajmuje inny program: zamknij go albo podaj inny "
                              "port w adresie testowym (Serwery &gt; Opcje...).</li>");
        break;
    default:
        todo = QStringLiteral("<li>Uruchom serwer: %1 albo przycisk w oknie \"Serwery\" (Serwery &gt; Pasek "
                              "narzędzi), potem odśwież podgląd.</li>")
                   .arg(esc(f.startCommand));
        break;
    }
    // A status of 500 or more puts the server-log hint ahead of the state's advice.
    if (f.httpStatus >= 500)
        todo.prepend(QStringLiteral(
            "<li>Strona zakończyła się błędem, którego komunikatu serwer nie wysłał do przeglądarki: "
            "zajrzyj do dziennika serwerów w oknie \"Serwery\" (Serwery &gt; Pasek narzędzi), gdzie PHP "
            "zapisuje błędy z nazwą pliku i numerem linii.</li>"));
    todo += QStringLiteral(
        "<li>Typ serwera i jego katalog ustawisz w oknie \"Konfiguracja serwerów HTTP i danych\" "
        "(Serwery &gt; Opcje...); dziennik serwerów w oknie \"Serwery\" pokazuje, co serwer "
        "napisał.</li>");
    // With no last message the block stays empty, so %5 adds nothing to the page.
    QString last;
    if (!f.lastMessage.isEmpty())
        last = QStringLiteral("<p><b>Ostatni błąd serwera:</b></p><pre>%1</pre>").arg(esc(f.lastMessage));
    // The placeholders take the server name, address, Polish reason, state line, last-message
    // block and list, in that order. The last two go in unescaped because they are markup built
    // here from already escaped parts.
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"pl\"><head><meta charset=\"utf-8\"><title>Podgląd "
               "niedostępny</title>"
               "<style>body{font-family:sans-serif;margin:2em;color:#222}h1{font-size:1.4em;color:#a02020}"
               "code,pre{background:#f2f2f2;padding:2px 4px;white-space:pre-wrap}</style></head><body>"
               "<h1>Podgląd niedostępny</h1>"
               "<p>Lokalny serwer <b>%1</b> nie udostępnił strony <code>%2</code>: %3.</p>"
               "<p><b>Stan serwera:</b> %4</p>%5<p><b>Co zrobić:</b></p><ul>%6</ul></body></html>")
        .arg(esc(f.serverName), esc(f.address), esc(polishBrowserError(f.browserError, f.httpStatus)),
             esc(f.stateLine), last, todo);
}

} // namespace wertan
