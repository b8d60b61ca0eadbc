#pragma once
// Types the scanner records for variables and return values before the project is known: a
// qualified class name, or a call whose return type the index looks up later:
// "#f:Ns\foo|foo" (a function, with the global name PHP falls back to) or "#m:Ns\Klasa::metoda".
#include <string>
#include <string_view>

namespace wertan::index {

inline constexpr std::string_view kFunctionResult = "#f:";
inline constexpr std::string_view kMethodResult = "#m:";

// PHP's own types that are no class: int, string, array, mixed, ... (lower-case compare).
bool isBuiltinType(std::string_view name);
// Keywords and language constructs that look like a call or a constant but are neither.
bool isKeyword(std::string_view name);

std::string lowerAscii(std::string_view text);

} // namespace wertan::index
