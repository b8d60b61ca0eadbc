#pragma once
// What the index knows of one PHP file: the definitions it makes and the names it uses, with their
// places. Names are kept as PHP resolves them (namespace, "use" aliases, self/static/parent) at the
// time the file is read, so the project index only has to look them up.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wertan::index {

enum class SymbolKind : std::uint8_t {
    Function,
    Class,
    Interface,
    Trait,
    Enum,
    Method,
    Property,
    ClassConstant,
    EnumCase,
    Constant, // a global constant: define() or const outside a class
};

// The word the command-line tool prints: function, class, method, property or constant.
const char* kindWord(SymbolKind kind);
// The Polish name shown in lists ("funkcja", "klasa", "metoda", ...).
const char* kindName(SymbolKind kind);
bool isClassLike(SymbolKind kind);
bool isMember(SymbolKind kind);

// A place in a text: the 1-based line, the 1-based character column, and the byte offset into the
// UTF-8 text.
struct Place {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    std::uint32_t offset = 0;
    bool operator==(const Place&) const = default;
};

struct Definition {
    SymbolKind kind = SymbolKind::Function;
    std::string name;          // as written: "foo", "Klasa", "metoda", "wlasnosc" (no "$"), "STALA"
    std::string qualifiedName; // "Ns\foo", "Ns\Klasa", "Ns\Klasa::metoda"
    std::string container;     // members: the qualified name of their class
    Place place;               // of the name
    std::uint32_t nameLength = 0;
    std::uint32_t endOffset = 0; // classes, functions, methods: the end of the body
    std::string signature;       // "function foo(int $a, $b = 1): string"
    std::string doc;             // the doc comment before it, as written
    std::string returnType;      // functions and methods: the resolved class of the return type
    std::int16_t minArgs = 0;
    std::int16_t maxArgs = 0; // -1: no limit (a variadic parameter)
    bool isStatic = false;
    // Classes: what they extend, implement and use (resolved); interfaces: what they extend.
    std::vector<std::string> parents;
    std::vector<std::string> interfaces;
    std::vector<std::string> traits;
    bool operator==(const Definition&) const = default;
};

enum class ReferenceKind : std::uint8_t {
    Call,           // foo()
    New,            // new Klasa
    StaticCall,     // Klasa::metoda()
    MethodCall,     // $obj->metoda()
    PropertyAccess, // $obj->pole
    ClassConstant,  // Klasa::STALA
    ClassName,      // extends, implements, instanceof, Klasa::, catch, type hints
    Constant,       // STALA
};

// Static and method calls, property accesses and class constants.
bool isMemberReference(ReferenceKind kind);

struct Reference {
    ReferenceKind kind = ReferenceKind::Call;
    std::int16_t argCount = -1; // calls: the number of arguments, -1 when not known (spread, ...)
    std::uint32_t length = 0;
    Place place;
    // Functions, classes and constants: the resolved qualified name. Members: the member's name.
    std::string name;
    // Members: the resolved class (or a type still to be resolved, see types.h). An unqualified
    // function or constant name inside a namespace: the global name PHP falls back to. Empty when
    // there is none. One field for both, as no reference has both (a large file has a reference for
    // every few bytes of its text).
    std::string qualifier;

    // The qualifier of a member; empty for other references.
    const std::string& className() const;
    // The qualifier of a function or constant; empty for members.
    const std::string& fallback() const;
    bool operator==(const Reference&) const = default;
};

// The text symbols were read from, as its length and CRC-32: symbols of a text with the same digest
// serve for it without reading it again (an open document that holds its file's text, say).
struct TextDigest {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool operator==(const TextDigest&) const = default;
};

TextDigest digestOf(std::string_view text);

struct FileSymbols {
    std::vector<Definition> definitions;
    std::vector<Reference> references;
    // Names the file checks before use (function_exists('x'), class_exists('X'), ...), lower-case.
    std::vector<std::string> guardedNames;
    TextDigest source;
    bool operator==(const FileSymbols&) const = default;
};

} // namespace wertan::index
