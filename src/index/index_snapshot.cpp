/*
 * Builds look-up tables over every file's definitions once, in the constructor, and answers name
 * and hierarchy queries from them without changing anything afterwards. Functions and classes are
 * keyed by lower-cased qualified name, constants by their exact name, and members both by
 * "container::name" and by bare name. findMember, forEachMember and isA walk a class's parents,
 * interfaces and traits through classes_, with a seen set so that cycles and diamonds end. A
 * SymbolRef is a file index into files_ plus a definition index into that file's list, so it means
 * something only in the snapshot that produced it.
 */
#include "index/index_snapshot.h"

#include "index/types.h"

#include <QDir>
#include <set>

namespace wertan::index {

IndexSnapshot::IndexSnapshot(QString root, std::vector<FileEntry> files)
    : root_(std::move(root)), files_(std::move(files)) {
    // The file index is the position in files_. A file with null symbols is still found by path
    // but adds no definitions, so no SymbolRef ever points into it.
    for (std::uint32_t f = 0; f < files_.size(); ++f) {
        byPath_.emplace(files_[f].path, f);
        if (!files_[f].symbols) continue;
        const FileSymbols& s = *files_[f].symbols;
        definitionCount_ += s.definitions.size();
        referenceCount_ += s.references.size();
        for (std::uint32_t d = 0; d < s.definitions.size(); ++d) {
            const Definition& def = s.definitions[d];
            const SymbolRef ref{f, d};
            // Every kind not listed below counts as a member. It is keyed by lower-cased container
            // and name: a "Save" in container "App\Repo" goes under "app\repo::save" in members_
            // and under "save" in memberNames_.
            switch (def.kind) {
            case SymbolKind::Function:
                functions_[lowerAscii(def.qualifiedName)].push_back(ref);
                globals_.push_back(ref);
                break;
            case SymbolKind::Constant:
                constants_[def.qualifiedName].push_back(ref);
                globals_.push_back(ref);
                break;
            case SymbolKind::Class:
            case SymbolKind::Interface:
            case SymbolKind::Trait:
            case SymbolKind::Enum:
                classes_[lowerAscii(def.qualifiedName)].push_back(ref);
                globals_.push_back(ref);
                break;
            default:
                members_[lowerAscii(def.container) + "::" + lowerAscii(def.name)].push_back(ref);
                memberNames_[lowerAscii(def.name)].push_back(ref);
                break;
            }
        }
    }
}

const FileEntry* IndexSnapshot::file(const QString& path) const {
    const auto it = byPath_.find(path);
    // The pointer points into files_ and stays valid only as long as this snapshot does.
    return it == byPath_.end() ? nullptr : &files_[it->second];
}

const Definition& IndexSnapshot::definition(SymbolRef ref) const {
    // Expects a ref made by this snapshot: neither index is checked.
    return files_[ref.file].symbols->definitions[ref.definition];
}

QString IndexSnapshot::relativePath(const QString& path) const {
    // With no root the path is returned unchanged.
    return root_.isEmpty() ? path : QDir(root_).relativeFilePath(path);
}

std::vector<SymbolRef> IndexSnapshot::find(const Table& table, const std::string& key) {
    const auto it = table.find(key);
    // Returns a copy of the stored list, or an empty list for an unknown key.
    return it == table.end() ? std::vector<SymbolRef>() : it->second;
}

std::vector<SymbolRef> IndexSnapshot::functions(std::string_view qualified) const {
    return find(functions_, lowerAscii(qualified));
}

std::vector<SymbolRef> IndexSnapshot::classes(std::string_view qualified) const {
    return find(classes_, lowerAscii(qualified));
}

std::vector<SymbolRef> IndexSnapshot::constants(std::string_view qualified) const {
    // Constants are looked up by their exact name, matching how the constructor stored them.
    return find(constants_, std::string(qualified));
}

std::vector<SymbolRef> IndexSnapshot::resolveFunction(std::string_view primary,
                                                      std::string_view fallback) const {
    // The fallback is tried only when the primary name finds nothing and a fallback was given,
    // e.g. "app\strlen" first, then "strlen".
    std::vector<SymbolRef> found = functions(primary);
    if (found.empty() && !fallback.empty()) found = functions(fallback);
    return found;
}

std::vector<SymbolRef> IndexSnapshot::resolveConstant(std::string_view primary,
                                                      std::string_view fallback) const {
    std::vector<SymbolRef> found = constants(primary);
    if (found.empty() && !fallback.empty()) found = constants(fallback);
    return found;
}

std::vector<SymbolRef> IndexSnapshot::membersNamed(std::string_view name) const {
    return find(memberNames_, lowerAscii(name));
}

namespace {

// Method and static calls accept only methods, property access only properties, and class
// constants accept constants or enum cases; every other reference kind accepts any member kind.
bool kindFits(SymbolKind member, ReferenceKind kind) {
    switch (kind) {
    case ReferenceKind::MethodCall:
    case ReferenceKind::StaticCall:
        return member == SymbolKind::Method;
    case ReferenceKind::PropertyAccess:
        return member == SymbolKind::Property;
    case ReferenceKind::ClassConstant:
        return member == SymbolKind::ClassConstant || member == SymbolKind::EnumCase;
    default:
        return true;
    }
}

} // namespace

// Collects matches from the class and from every ancestor rather than stopping at the first hit,
// so an override and the member it overrides both appear, the class's own first. The stack is
// popped from the back, so ancestors are taken depth first.
std::vector<SymbolRef> IndexSnapshot::findMember(std::string_view className, std::string_view name,
                                                 ReferenceKind kind, bool* unsure) const {
    std::vector<SymbolRef> out;
    std::set<std::string> seen;
    std::vector<std::string> queue{lowerAscii(className)};
    const std::string member = lowerAscii(name);
    // The magic method that could answer this kind of reference; other kinds have none.
    const char* magic = kind == ReferenceKind::StaticCall       ? "__callstatic"
                        : kind == ReferenceKind::MethodCall     ? "__call"
                        : kind == ReferenceKind::PropertyAccess ? "__get"
                                                                : nullptr;
    while (!queue.empty()) {
        const std::string cls = queue.back();
        queue.pop_back();
        // An empty name, or a class already taken through another path, is skipped.
        if (cls.empty() || !seen.insert(cls).second) continue;
        const auto defs = classes_.find(cls);
        // A class that is not in the project hides its own ancestors too, so the answer may be
        // incomplete.
        if (defs == classes_.end()) {
            if (unsure) *unsure = true; // a class PHP or a library defines
            continue;
        }
        for (const SymbolRef& ref : find(members_, cls + "::" + member))
            if (kindFits(definition(ref).kind, kind)) out.push_back(ref);
        // A magic method only marks the answer as unsure; any members that were found are still
        // returned.
        if (magic && !find(members_, cls + "::" + magic).empty() && unsure) *unsure = true;
        // A static call of an instance method of a parent (parent::x(), self::x()) is a call too.
        for (const SymbolRef& c : defs->second) {
            // Each declaration of the same class name, e.g. in two files, adds its ancestors.
            const Definition& d = definition(c);
            for (const auto* list : {&d.parents, &d.interfaces, &d.traits})
                for (const std::string& p : *list)
                    queue.push_back(lowerAscii(p));
        }
    }
    return out;
}

// Walks breadth first, reading queue[q] while the queue grows, so nearer ancestors come before
// farther ones. The names set lets the nearest member of each name win. Properties and other
// members are keyed apart, "1count" against "0count", so a property and a method that share a name
// are both visited.
void IndexSnapshot::forEachMember(std::string_view className,
                                  const std::function<void(SymbolRef)>& visit) const {
    std::set<std::string> seen, names;
    std::vector<std::string> queue{lowerAscii(className)};
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const std::string cls = queue[q];
        if (cls.empty() || !seen.insert(cls).second) continue;
        const auto defs = classes_.find(cls);
        if (defs == classes_.end()) continue;
        for (const SymbolRef& c : defs->second) {
            // Members are found by scanning the declaring file for definitions whose container is
            // this class.
            const FileSymbols& s = *files_[c.file].symbols;
            for (std::uint32_t d = 0; d < s.definitions.size(); ++d) {
                const Definition& m = s.definitions[d];
                if (!isMember(m.kind) || lowerAscii(m.container) != cls) continue;
                if (names.insert(std::to_string(int(m.kind == SymbolKind::Property)) + lowerAscii(m.name))
                        .second)
                    visit(SymbolRef{c.file, d});
            }
            const Definition& def = definition(c);
            // Unlike findMember, traits are queued before interfaces here.
            for (const auto* list : {&def.parents, &def.traits, &def.interfaces})
                for (const std::string& p : *list)
                    queue.push_back(lowerAscii(p));
        }
    }
}

// Case-insensitive. The target is compared before the seen check, so a class counts as itself.
// Classes outside the project add no ancestors, so they end their path with false.
bool IndexSnapshot::isA(std::string_view className, std::string_view ancestor) const {
    const std::string target = lowerAscii(ancestor);
    std::set<std::string> seen;
    std::vector<std::string> queue{lowerAscii(className)};
    while (!queue.empty()) {
        const std::string cls = queue.back();
        queue.pop_back();
        if (cls == target) return true;
        if (!seen.insert(cls).second) continue;
        for (const SymbolRef& c : find(classes_, cls)) {
            const Definition& d = definition(c);
            for (const auto* list : {&d.parents, &d.interfaces, &d.traits})
                for (const std::string& p : *list)
                    queue.push_back(lowerAscii(p));
        }
    }
    return false;
}

std::string IndexSnapshot::resolveType(std::string_view type) const {
    // A single leading '~' is dropped before resolving.
    if (!type.empty() && type[0] == '~') type.remove_prefix(1);
    // Each step replaces a function or method result with the recorded return type. The bound of 8
    // steps ends chains that refer back to themselves, which then give an empty result.
    for (int depth = 0; depth < 8; ++depth) {
        if (type.substr(0, kFunctionResult.size()) == kFunctionResult) {
            const std::string_view names = type.substr(kFunctionResult.size());
            // The text after the function prefix is "primary|fallback"; without a '|' there is no
            // fallback.
            const std::size_t bar = names.find('|');
            const auto found =
                resolveFunction(names.substr(0, bar),
                                bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1));
            if (found.empty()) return {};
            // Only the first match's return type is followed.
            type = definition(found.front()).returnType;
        } else if (type.substr(0, kMethodResult.size()) == kMethodResult) {
            const std::string_view member = type.substr(kMethodResult.size());
            // The last "::" splits the class from the method name; without one, the type cannot be
            // resolved.
            const std::size_t sep = member.rfind("::");
            if (sep == std::string_view::npos) return {};
            const auto found =
                findMember(member.substr(0, sep), member.substr(sep + 2), ReferenceKind::MethodCall);
            if (found.empty()) return {};
            type = definition(found.front()).returnType;
        } else {
            // A type with neither prefix is already the class name.
            return std::string(type);
        }
    }
    return {};
}

} // namespace wertan::index
