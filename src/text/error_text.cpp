/*
 * Turns system error numbers and error texts into Polish reasons for messages. A number is looked
 * up in kReasons, with strerror's text as the fallback. A text is matched, ignoring case, against
 * the strerror wording of each listed code, then against Qt's English wordings, which lead back to
 * the number lookup. A text that matches nothing is returned trimmed.
 */
#include "text/error_text.h"

#include <cerrno>
#include <cstring>

namespace wertan {

namespace {

struct Reason {
    int code;
    const char* text; // UTF-8
};

// The causes a user meets when saving, opening and transferring files.
constexpr Reason kReasons[] = {
    {EACCES, "Brak uprawnień"},
    {EPERM, "Operacja niedozwolona (brak uprawnień)"},
    {ENOENT, "Nie ma takiego pliku ani folderu"},
    {ENOTDIR, "Część ścieżki nie jest folderem"},
    {EISDIR, "To jest folder, a nie plik"},
    {ENOSPC, "Brak miejsca na dysku"},
#ifdef EDQUOT
    {EDQUOT, "Przekroczony przydział miejsca na dysku"},
#endif
    {EROFS, "System plików jest tylko do odczytu"},
    {EFBIG, "Plik jest za duży"},
    {ENAMETOOLONG, "Za długa nazwa pliku"},
    {ELOOP, "Za dużo poziomów dowiązań symbolicznych"},
    {EEXIST, "Plik już istnieje"},
    {EBUSY, "Plik jest zajęty"},
    {ETXTBSY, "Plik jest zajęty (uruchomiony program)"},
    {EIO, "Błąd wejścia-wyjścia"},
    {EMFILE, "Za dużo otwartych plików"},
    {ENFILE, "Za dużo otwartych plików w systemie"},
    {ENOMEM, "Brak pamięci"},
    {EXDEV, "Nie można przenieść pliku na inny system plików"},
    {ECONNREFUSED, "Połączenie odrzucone"},
    {ECONNRESET, "Połączenie zerwane przez drugą stronę"},
    {ETIMEDOUT, "Przekroczony czas oczekiwania"},
    {EHOSTUNREACH, "Komputer docelowy jest nieosiągalny"},
    {ENETUNREACH, "Sieć jest nieosiągalna"},
    {EPIPE, "Połączenie zostało zamknięte"},
    {kErrorHostNotFound, "Nie znaleziono komputera o tej nazwie"},
};

// Qt's own words for socket and file errors that have a reason above.
struct QtWording {
    const char* text;
    int code;
};

// Each wording is resolved through polishErrorReason(int), so the Polish texts live only in
// kReasons.
constexpr QtWording kQtWordings[] = {
    {"Connection refused", ECONNREFUSED},
    {"Host not found", kErrorHostNotFound},
    {"Socket operation timed out", ETIMEDOUT},
    {"Network operation timed out", ETIMEDOUT},
    {"Is a directory", EISDIR},
    {"The remote host closed the connection", EPIPE},
    {"Network unreachable", ENETUNREACH},
    {"Connection reset by peer", ECONNRESET},
};

// strerror answers in the locale's language and encoding, so a text matches only when it came in
// the same wording.
QString systemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

// The first entry with the code wins. Code 0 gets the generic reason, and any other unlisted code
// gets the system's text.
QString polishErrorReason(int code) {
    for (const Reason& reason : kReasons)
        if (reason.code == code) return QString::fromUtf8(reason.text);
    if (code == 0) return QStringLiteral("Nieznany błąd systemu");
    return systemText(code);
}

QString polishErrorReason(const QString& systemTextGiven, int fallbackCode) {
    const QString text = systemTextGiven.trimmed();
    // An empty or uninformative text falls back to the code; when the code is also 0, the generic
    // reason is returned.
    if (text.isEmpty() || text == QLatin1String("Unknown error"))
        return fallbackCode != 0 ? polishErrorReason(fallbackCode) : QStringLiteral("Nieznany błąd systemu");
    for (const Reason& reason : kReasons) {
        // Codes at or below zero have no strerror wording, so they are skipped.
        if (reason.code <= 0) continue;
        // The system's wording, also as Qt words a few of them.
        if (text.compare(systemText(reason.code), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(reason.text);
    }
    for (const QtWording& wording : kQtWordings)
        if (text.compare(QLatin1String(wording.text), Qt::CaseInsensitive) == 0)
            return polishErrorReason(wording.code);
    // Unmatched text is shown as the system gave it, without surrounding spaces.
    return text;
}

} // namespace wertan
