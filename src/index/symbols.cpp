/*
 * Helpers over symbol and reference kinds: they group kinds into members and class-likes, split a
 * reference's qualifier by kind, give each kind a word or label, and digest a text by its length
 * and CRC-32.
 */
#include "index/symbols.h"

#include "text/crc32.h"

namespace wertan::index {

bool isMemberReference(ReferenceKind kind) {
    return kind == ReferenceKind::StaticCall || kind == ReferenceKind::MethodCall ||
           kind == ReferenceKind::PropertyAccess || kind == ReferenceKind::ClassConstant;
}

namespace {
// A function-local static lets className and fallback return a const reference on either branch
// without pointing at a temporary.
const std::string& noText() {
    static const std::string empty;
    return empty;
}
} // namespace

// For member references the qualifier is the class name. For other kinds fallback returns it
// instead, so exactly one of the two is non-empty for a given qualifier.
const std::string& Reference::className() const {
    return isMemberReference(kind) ? qualifier : noText();
}

const std::string& Reference::fallback() const {
    return isMemberReference(kind) ? noText() : qualifier;
}

// Equal texts always give equal digests. Texts of different lengths never compare equal, whatever
// their CRC.
TextDigest digestOf(std::string_view text) {
    return TextDigest{text.size(), crc32(text)};
}

// All four class-like kinds map to "class" and all three constant kinds to "constant". The empty
// return is reached only for values outside the listed enumerators.
const char* kindWord(SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Function:
        return "function";
    case SymbolKind::Class:
    case SymbolKind::Interface:
    case SymbolKind::Trait:
    case SymbolKind::Enum:
        return "class";
    case SymbolKind::Method:
        return "method";
    case SymbolKind::Property:
        return "property";
    case SymbolKind::ClassConstant:
    case SymbolKind::EnumCase:
    case SymbolKind::Constant:
        return "constant";
    }
    return "";
}

// Unlike kindWord, each kind gets its own label.
const char* kindName(SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Function:
        return "funkcja";
    case SymbolKind::Class:
        return "klasa";
    case SymbolKind::Interface:
        return "interfejs";
    case SymbolKind::Trait:
        return "cecha";
    case SymbolKind::Enum:
        return "wyliczenie";
    case SymbolKind::Method:
        return "metoda";
    case SymbolKind::Property:
        return "właściwość";
    case SymbolKind::ClassConstant:
        return "stała klasy";
    case SymbolKind::EnumCase:
        return "przypadek wyliczenia";
    case SymbolKind::Constant:
        return "stała";
    }
    return "";
}

bool isClassLike(SymbolKind kind) {
    return kind == SymbolKind::Class || kind == SymbolKind::Interface || kind == SymbolKind::Trait ||
           kind == SymbolKind::Enum;
}

bool isMember(SymbolKind kind) {
    return kind == SymbolKind::Method || kind == SymbolKind::Property || kind == SymbolKind::ClassConstant ||
           kind == SymbolKind::EnumCase;
}

} // namespace wertan::index
