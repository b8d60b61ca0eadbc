/*
 * Checks each reference of one file against the index snapshot, the names of the installed PHP
 * and, when it is given, the argument catalogue. Each finding holds the reference's place, its
 * length and a Polish message. Every check returns quietly when the answer is in doubt: PHP's
 * names are unknown, the file guards the name, the class is not in the project, the member lookup
 * is unsure, or a derived class may have the method. Project functions are counted against their
 * own `minArgs` and `maxArgs`, and PHP's own functions against the catalogue.
 */
#include "index/diagnostics.h"

#include "index/php_extensions.h"
#include "index/types.h"

#include <algorithm>

namespace wertan::index {

namespace {

// Reads the UTF-8 bytes of a name into a QString for a message.
QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Both names are lower-cased but the stored names are not, so a name matches only a stored name in
// lower case. An empty `b` is never compared.
bool guarded(const FileSymbols& symbols, std::string_view a, std::string_view b = {}) {
    const std::string la = lowerAscii(a), lb = lowerAscii(b);
    return std::any_of(symbols.guardedNames.begin(), symbols.guardedNames.end(),
                       [&](const std::string& g) { return g == la || (!lb.empty() && g == lb); });
}

// "2", "od 1 do 3", "co najmniej 2": the number of arguments a function takes.
QString expected(int min, int max) {
    // A negative `max` means no upper limit. (2, -1) gives "co najmniej 2", (1, 3) gives "od 1 do
    // 3", and (2, 2) gives "2".
    if (max < 0) return QStringLiteral("co najmniej %1").arg(min);
    if (min == max) return QString::number(min);
    return QStringLiteral("od %1 do %2").arg(min).arg(max);
}

// A call of PHP's own function with a number of arguments outside what the catalogue lists.
void checkPhpCall(const ArgumentCounts* catalogue, const Reference& r, std::string_view name,
                  std::vector<Diagnostic>& out) {
    // Without a catalogue, or with a negative argument count, there is nothing to compare. A
    // catalogue range {2,3} with one argument given produces a message that names "od 2 do 3" and
    // 1.
    if (!catalogue || r.argCount < 0) return;
    const std::optional<ArgumentRange> range = catalogue->find(name);
    if (!range || (r.argCount >= range->min && (range->max < 0 || r.argCount <= range->max))) return;
    out.push_back(Diagnostic{r.place, r.length,
                             QStringLiteral("Funkcja PHP „%1” przyjmuje argumentów: %2, a podano: %3.")
                                 .arg(q(name), expected(range->min, range->max))
                                 .arg(r.argCount)});
}

// An unresolved name is checked in order: no PHP names, or a guarded name, means silence. Then it
// is checked as PHP's function under its name or its fallback, against the catalogue. Then an
// extension function means silence. Only after all that is it reported as unknown.
void checkCall(const IndexSnapshot& index, const FileSymbols& symbols, const PhpBuiltins& php,
               const ArgumentCounts* catalogue, const Reference& r, std::vector<Diagnostic>& out) {
    const auto found = index.resolveFunction(r.name, r.fallback());
    if (found.empty()) {
        if (!php.available() || guarded(symbols, r.name, r.fallback())) return;
        if (php.hasFunction(r.name)) return checkPhpCall(catalogue, r, r.name, out);
        if (!r.fallback().empty() && php.hasFunction(r.fallback()))
            return checkPhpCall(catalogue, r, r.fallback(), out);
        // The message names the fallback whenever there is one.
        const std::string shown = r.fallback().empty() ? r.name : r.fallback();
        // A function of a PHP extension this PHP lacks (or of an older PHP) may well exist where
        // the code runs.
        if (isPhpExtensionFunction(shown)) return;
        out.push_back(Diagnostic{
            r.place, r.length,
            QStringLiteral("Nieznana funkcja „%1”: nie definiuje jej ani projekt, ani zainstalowane PHP.")
                .arg(q(shown))});
        return;
    }
    // When PHP itself defines the first found function's qualified name, the project's counts are
    // not used.
    if (r.argCount < 0 || php.hasFunction(index.definition(found.front()).qualifiedName)) return;
    // Functions defined more than once (in alternative branches) are checked against all forms.
    int min = 1000, max = 0;
    for (const SymbolRef& f : found) {
        const Definition& d = index.definition(f);
        min = std::min<int>(min, d.minArgs);
        max = max < 0 || d.maxArgs < 0 ? -1 : std::max<int>(max, d.maxArgs);
    }
    if (r.argCount < min || (max >= 0 && r.argCount > max))
        out.push_back(Diagnostic{r.place, r.length,
                                 QStringLiteral("Funkcja „%1” przyjmuje argumentów: %2, a podano: %3.")
                                     .arg(q(index.definition(found.front()).name), expected(min, max))
                                     .arg(r.argCount)});
}

void checkNew(const IndexSnapshot& index, const FileSymbols& symbols, const PhpBuiltins& php,
              const Reference& r, std::vector<Diagnostic>& out) {
    // Reported only when PHP's names are known and neither the project, PHP, a PHP extension nor
    // the file's guards know the class.
    if (!php.available() || !index.classes(r.name).empty() || php.hasClass(r.name) ||
        isPhpExtensionClass(r.name) || guarded(symbols, r.name))
        return;
    out.push_back(Diagnostic{
        r.place, r.length,
        QStringLiteral("Nieznana klasa „%1”: nie definiuje jej ani projekt, ani zainstalowane PHP.")
            .arg(q(r.name))});
}

void checkMethod(const IndexSnapshot& index, const Reference& r, std::vector<Diagnostic>& out) {
    // No class, a class name starting with '~', or a method name starting with "__" ends the
    // check.
    if (r.className().empty() || r.className()[0] == '~' || lowerAscii(r.name).rfind("__", 0) == 0) return;
    const std::string cls = index.resolveType(r.className());
    // A class the project does not define is not checked.
    if (cls.empty() || index.classes(cls).empty()) return;
    bool unsure = false;
    // A lookup that finds the member, or reports that it is unsure, ends the check.
    if (!index.findMember(cls, r.name, r.kind, &unsure).empty() || unsure) return;
    // A static call may name an instance method of a parent, and the other way round.
    if (!index
             .findMember(cls, r.name,
                         r.kind == ReferenceKind::StaticCall ? ReferenceKind::MethodCall
                                                             : ReferenceKind::StaticCall)
             .empty())
        return;
    // The object may be of a class that extends this one and has the method ($this in a base class).
    for (const SymbolRef& m : index.membersNamed(r.name))
        if (index.isA(index.definition(m).container, cls)) return;
    out.push_back(
        Diagnostic{r.place, r.length,
                   QStringLiteral("Klasa „%1” nie ma metody „%2”.")
                       .arg(q(index.definition(index.classes(cls).front()).qualifiedName), q(r.name))});
}

} // namespace

// Findings come in the order of the file's references; kinds other than calls, `new` and method
// calls are not checked.
std::vector<Diagnostic> diagnose(const IndexSnapshot& index, const FileSymbols& symbols,
                                 const PhpBuiltins& php, const ArgumentCounts* catalogue) {
    std::vector<Diagnostic> out;
    for (const Reference& r : symbols.references) {
        switch (r.kind) {
        case ReferenceKind::Call:
            checkCall(index, symbols, php, catalogue, r, out);
            break;
        case ReferenceKind::New:
            checkNew(index, symbols, php, r, out);
            break;
        case ReferenceKind::MethodCall:
        case ReferenceKind::StaticCall:
            checkMethod(index, r, out);
            break;
        default:
            break;
        }
    }
    return out;
}

} // namespace wertan::index
