#pragma once
// How many arguments PHP's own functions take, read from the signature lines of the function
// catalogue ("explode($separator, $string, $limit = PHP_INT_MAX)"): a parameter with a default or
// written in brackets ("[$x]") is optional, a variadic one ("...$values") lifts the upper limit.
// The diagnostics use it for calls of functions the project does not define.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wertan::index {

struct ArgumentRange {
    int min = 0;
    int max = 0; // -1: no limit
    bool operator==(const ArgumentRange&) const = default;
};

// The name and the argument range of one signature line; nothing for a line that is no signature
// (group markers, empty lines, a name without parentheses).
struct FunctionSignature {
    std::string name;
    ArgumentRange range;
    bool operator==(const FunctionSignature&) const = default;
};
std::optional<FunctionSignature> parseSignatureLine(std::string_view line);

class ArgumentCounts {
public:
    // Adds every signature line of a catalogue's text (any line ends); a function listed more than
    // once takes the widest range of its forms.
    void addCatalogue(std::string_view text);
    void add(const FunctionSignature& signature);
    // The range of a function (without regard to case); nothing when the catalogue does not list it.
    std::optional<ArgumentRange> find(std::string_view name) const;
    bool empty() const { return ranges_.empty(); }
    std::size_t size() const { return ranges_.size(); }

private:
    std::unordered_map<std::string, ArgumentRange> ranges_;
};

} // namespace wertan::index
