#pragma once
// Reads the definitions and references of one PHP file from its tokens (php_tokens.h): namespaces
// and "use" aliases, functions, classes, interfaces, traits, enums with their members, global
// constants (const and define()), and the calls, "new", static calls, method calls, class names
// and constants used, each resolved as PHP resolves names. Code with errors gives what can be read.
#include "index/php_tokens.h"
#include "index/symbols.h"

#include <map>
#include <string>
#include <string_view>

namespace wertan::index {

// Raised whenever the scanner reads code differently or the cache holds more of what it read, so
// that caches of earlier symbols are not used.
inline constexpr int kScannerVersion = 4;

// What holds at one place of a file: for completion and definitions at the caret.
struct ScanContext {
    std::string ns;        // the namespace, without leading backslash
    std::string className; // the class whose body holds the place (qualified), else empty
    std::string parentName;
    // Variables of the function around the place (or of the file's top level) whose class is
    // known: "$x" -> a type (see types.h).
    std::map<std::string, std::string> variables;
    std::map<std::string, std::string> classAliases; // lower-case alias -> qualified name

    std::string resolveClass(std::string_view name) const;
};

FileSymbols scanSymbols(std::string_view text, const TokenList& tokens);
// The context at byte `offset` (tokens starting at or after it are not read).
ScanContext scanContext(std::string_view text, const TokenList& tokens, std::uint32_t offset);

// Convenience: the symbols of a text by the lexer's tokens.
FileSymbols scanText(std::string_view text);

} // namespace wertan::index
