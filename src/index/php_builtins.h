#pragma once
// What the installed PHP defines itself: its functions, classes (with interfaces and traits) and
// constants, asked of `php` once and kept (also in the cache folder, checked against the program's
// size and time). Without PHP the lists are empty and available() is false.
#include <QString>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace wertan::index {

class PhpBuiltins {
public:
    PhpBuiltins() = default;
    // From lists (functions and classes compared without regard to case).
    PhpBuiltins(const std::vector<std::string>& functions, const std::vector<std::string>& classes,
                const std::vector<std::string>& constants);

    // The installed PHP's lists, asked once per process; `cacheDirectory` may be empty.
    static const PhpBuiltins& installed(const QString& cacheDirectory = QString());
    // Asks a given PHP program (for tests); `error` gets a Polish reason when it cannot.
    static PhpBuiltins ask(const QString& php, QString* error);

    bool available() const { return available_; }
    bool hasFunction(std::string_view name) const;
    bool hasClass(std::string_view name) const;
    bool hasConstant(std::string_view name) const;

    // The lists as text ("f name", "c name", "k name" lines) and back.
    std::string serialize() const;
    static PhpBuiltins parse(std::string_view text);

private:
    bool available_ = false;
    std::unordered_set<std::string> functions_, classes_, constants_;
};

} // namespace wertan::index
