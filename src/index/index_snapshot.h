#pragma once
// One consistent state of the project index: the symbols of every file with look-up tables by
// name. A snapshot never changes; the index replaces it whole, so queries on another thread keep a
// snapshot as long as they need it.
#include "index/symbols.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wertan::index {

struct FileEntry {
    QString path; // absolute
    std::int64_t size = 0;
    std::int64_t modified = 0; // milliseconds since the epoch
    std::shared_ptr<const FileSymbols> symbols;
};

struct SymbolRef {
    std::uint32_t file = 0;
    std::uint32_t definition = 0;
    bool operator==(const SymbolRef&) const = default;
};

class IndexSnapshot {
public:
    IndexSnapshot() = default;
    IndexSnapshot(QString root, std::vector<FileEntry> files);

    const QString& root() const { return root_; }
    const std::vector<FileEntry>& files() const { return files_; }
    // The entry of a file by its absolute path, or null.
    const FileEntry* file(const QString& path) const;
    const Definition& definition(SymbolRef ref) const;
    const QString& pathOf(SymbolRef ref) const { return files_[ref.file].path; }
    // The path relative to the root, as the tool prints it.
    QString relativePath(const QString& path) const;

    // Look-ups by qualified name (functions and classes without regard to case, as PHP).
    std::vector<SymbolRef> functions(std::string_view qualified) const;
    std::vector<SymbolRef> classes(std::string_view qualified) const;
    std::vector<SymbolRef> constants(std::string_view qualified) const;
    // A function or constant as PHP finds it: the qualified name, else the global fallback.
    std::vector<SymbolRef> resolveFunction(std::string_view primary, std::string_view fallback) const;
    std::vector<SymbolRef> resolveConstant(std::string_view primary, std::string_view fallback) const;
    // Members of every class by member name (lower-case), for a member of an unknown class.
    std::vector<SymbolRef> membersNamed(std::string_view name) const;

    // A member of a class or of what it extends, implements or uses. `unsure` is set when the
    // answer may be wrong because part of the hierarchy is not in the project or a magic method
    // (__call, __callStatic, __get) stands in for missing members.
    std::vector<SymbolRef> findMember(std::string_view className, std::string_view name, ReferenceKind kind,
                                      bool* unsure = nullptr) const;
    // Every member of a class and its ancestors, the nearest first (each name once).
    void forEachMember(std::string_view className, const std::function<void(SymbolRef)>& visit) const;
    // Whether `className` is `ancestor` or extends, implements or uses it.
    bool isA(std::string_view className, std::string_view ancestor) const;

    // A type the scanner recorded (types.h) as a class name; empty when not known.
    std::string resolveType(std::string_view type) const;

    // Every function, class and global constant.
    const std::vector<SymbolRef>& globals() const { return globals_; }
    std::size_t definitionCount() const { return definitionCount_; }
    std::size_t referenceCount() const { return referenceCount_; }

private:
    using Table = std::unordered_map<std::string, std::vector<SymbolRef>>;
    static std::vector<SymbolRef> find(const Table& table, const std::string& key);
    QString root_;
    std::vector<FileEntry> files_;
    std::unordered_map<QString, std::uint32_t> byPath_;
    Table functions_, classes_, constants_, members_, memberNames_;
    std::vector<SymbolRef> globals_;
    std::size_t definitionCount_ = 0;
    std::size_t referenceCount_ = 0;
};

} // namespace wertan::index
