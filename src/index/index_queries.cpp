/*
 * Answers the editor's questions against an IndexSnapshot, working on a document's own text so
 * unsaved edits count. Queries at a caret lex and scan the text (lexerTokens, scanSymbols), take
 * the Reference or Definition whose span holds the offset, and resolve references through
 * targetsOf, which picks an index lookup by reference kind. Completion instead reads raw bytes
 * back from the caret for "->", "::", "$" and a leading keyword, filters with matchesName, and
 * ranks prefix matches before hump matches. matchesName is also used by workspaceSymbols.
 * signatureAt finds the open call and the argument index, and signatureTip turns the resulting
 * Definition into display text with a highlight range.
 */
#include "index/index_queries.h"

#include "index/php_tokens.h"
#include "index/symbol_scanner.h"
#include "index/types.h"

#include <algorithm>
#include <set>

namespace wertan::index {

namespace {

// Bytes of 0x80 and above count, so a UTF-8 name is never split inside a character; OR-ing 0x20
// folds ASCII capitals onto small letters for the single range test.
bool isNameByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == '_' || u >= 0x80 || (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
}

// ASCII only; bytes of multibyte UTF-8 characters pass unchanged, so case folding never touches
// them.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// A hump starts at the first byte, after an underscore, at a capital after a non-capital, at a
// capital followed by a small letter, or at a digit after a non-digit; in "get_p_v" the "p" at 4
// starts one because it follows "_".
bool humpStart(std::string_view name, std::size_t i) {
    if (i == 0) return true;
    const char c = name[i], before = name[i - 1];
    if (before == '_' && c != '_') return true;
    if (c >= 'A' && c <= 'Z' && !(before >= 'A' && before <= 'Z')) return true;
    // "HTMLParser": the capital before a small letter starts a hump after capitals.
    if (c >= 'A' && c <= 'Z' && i + 1 < name.size() && name[i + 1] >= 'a' && name[i + 1] <= 'z') return true;
    return c >= '0' && c <= '9' && !(before >= '0' && before <= '9');
}

// Backtracking: typed[t] either continues the current hump at name[n] or jumps to a later hump
// start with the same letter. The budget is passed by value, so it bounds the depth of one chain
// of calls, not their total. "gPV" on getPostValue: g at 0, P jumps to 3, V jumps to 7, then t
// reaches 3.
bool humps(std::string_view name, std::size_t n, std::string_view typed, std::size_t t, int budget) {
    if (t == typed.size()) return true;
    if (n >= name.size() || --budget < 0) return false;
    if (lower(name[n]) == lower(typed[t]) && humps(name, n + 1, typed, t + 1, budget)) return true;
    for (std::size_t k = n + 1; k < name.size(); ++k)
        if (humpStart(name, k) && lower(name[k]) == lower(typed[t]) &&
            humps(name, k + 1, typed, t + 1, budget))
            return true;
    return false;
}

// Only the first target is used when several definitions match; no target gives no location.
std::optional<Location> locationOf(const IndexSnapshot& index, const std::vector<SymbolRef>& found) {
    if (found.empty()) return std::nullopt;
    return Location{index.pathOf(found.front()), index.definition(found.front()).place};
}

// Functions and constants are resolved with the scanner's fallback name, class uses by name alone;
// the remaining kinds are members and are looked up through the receiver's resolved type.
std::vector<SymbolRef> targetsOf(const IndexSnapshot& index, const Reference& r) {
    switch (r.kind) {
    case ReferenceKind::Call:
        return index.resolveFunction(r.name, r.fallback());
    case ReferenceKind::New:
    case ReferenceKind::ClassName:
        return index.classes(r.name);
    case ReferenceKind::Constant:
        return index.resolveConstant(r.name, r.fallback());
    default:
        break;
    }
    const std::string cls = index.resolveType(r.className());
    if (!cls.empty()) return index.findMember(cls, r.name, r.kind);
    // The class is not known: a member of that name in exactly one class is taken.
    std::vector<SymbolRef> found;
    std::set<std::string> owners;
    for (const SymbolRef& m : index.membersNamed(r.name)) {
        const Definition& d = index.definition(m);
        // A property access wants a property, a class constant wants a constant or enum case, and
        // every other member kind wants a method.
        const bool fits = r.kind == ReferenceKind::PropertyAccess ? d.kind == SymbolKind::Property
                          : r.kind == ReferenceKind::ClassConstant
                              ? (d.kind == SymbolKind::ClassConstant || d.kind == SymbolKind::EnumCase)
                              : d.kind == SymbolKind::Method;
        if (!fits) continue;
        owners.insert(lowerAscii(d.container));
        found.push_back(m);
    }
    if (owners.size() != 1) found.clear();
    return found;
}

} // namespace

// The first bytes must agree, so a hump match can never skip the start of the name; a typed part
// longer than the name can't match because each typed byte uses up one name byte.
bool matchesName(std::string_view name, std::string_view typed) {
    if (typed.empty()) return true;
    if (typed.size() > name.size()) return false;
    if (lower(name[0]) != lower(typed[0])) return false;
    bool prefix = true;
    for (std::size_t i = 0; i < typed.size() && prefix; ++i)
        prefix = lower(name[i]) == lower(typed[i]);
    return prefix || humps(name, 0, typed, 0, 4000);
}

// The whole text is lexed and scanned on each call. Span ends are inclusive, so a caret just after
// a name still counts. The first reference covering the offset decides: if it resolves to nothing,
// the result is empty and definitions are not consulted.
std::optional<Location> definitionAt(const IndexSnapshot& index, const QString& path, std::string_view text,
                                     std::uint32_t offset) {
    const TokenList tokens = lexerTokens(text);
    const FileSymbols symbols = scanSymbols(text, tokens);
    for (const Reference& r : symbols.references) {
        if (offset < r.place.offset || offset > r.place.offset + r.length) continue;
        return locationOf(index, targetsOf(index, r));
    }
    for (const Definition& d : symbols.definitions)
        if (offset >= d.place.offset && offset <= d.place.offset + d.nameLength)
            return Location{path, d.place};
    return std::nullopt;
}

// A leading backslash is dropped; text before "::" is the class and the rest the member, compared
// without case.
std::vector<Location> referencesOf(const IndexSnapshot& index, std::string_view name) {
    std::string target(name);
    if (!target.empty() && target[0] == '\\') target.erase(0, 1);
    const std::size_t sep = target.find("::");
    const bool member = sep != std::string::npos;
    const std::string cls = member ? target.substr(0, sep) : std::string();
    const std::string memberName = member ? lowerAscii(target.substr(sep + 2)) : std::string();
    const std::string lowerTarget = lowerAscii(target);
    std::vector<Location> out;
    for (const FileEntry& f : index.files()) {
        if (!f.symbols) continue;
        for (const Reference& r : f.symbols->references) {
            bool hit = false;
            // Only member-kind references count. With a known receiver type, isA also accepts uses
            // through a subclass; with none, targetsOf's one-class rule supplies the owner.
            if (member) {
                if (r.kind != ReferenceKind::MethodCall && r.kind != ReferenceKind::StaticCall &&
                    r.kind != ReferenceKind::PropertyAccess && r.kind != ReferenceKind::ClassConstant)
                    continue;
                if (lowerAscii(r.name) != memberName) continue;
                const std::string owner = index.resolveType(r.className());
                if (!owner.empty()) {
                    hit = index.isA(owner, cls);
                } else {
                    for (const SymbolRef& t : targetsOf(index, r))
                        hit = hit || lowerAscii(index.definition(t).container) == lowerAscii(cls);
                }
            } else if (r.kind == ReferenceKind::Call || r.kind == ReferenceKind::Constant) {
                const auto found = r.kind == ReferenceKind::Call
                                       ? index.resolveFunction(r.name, r.fallback())
                                       : index.resolveConstant(r.name, r.fallback());
                const std::string resolved = !found.empty() ? index.definition(found.front()).qualifiedName
                                             : r.fallback().empty() ? r.name
                                                                    : r.fallback();
                hit =
                    r.kind == ReferenceKind::Call ? lowerAscii(resolved) == lowerTarget : resolved == target;
            } else if (r.kind == ReferenceKind::New || r.kind == ReferenceKind::ClassName) {
                hit = lowerAscii(r.name) == lowerTarget;
            }
            if (hit) out.push_back(Location{f.path, r.place});
        }
    }
    // Ordered by path, then by offset within a file.
    std::sort(out.begin(), out.end(), [](const Location& a, const Location& b) {
        return a.path != b.path ? a.path < b.path : a.place.offset < b.place.offset;
    });
    return out;
}

// Ranks: 0 the whole name equals the query without case, 1 it starts with it, 2 a hump match, 3 it
// contains the query anywhere. Ties go to the shorter name, then the qualified name. For query
// "user": User 0, UserRepo 1, loadUser 3. An empty query gives every nonempty name rank 1.
std::vector<SymbolRef> workspaceSymbols(const IndexSnapshot& index, std::string_view query,
                                        std::size_t limit) {
    struct Hit {
        int rank;
        SymbolRef ref;
        // Points into the snapshot's files, so it is valid only while the index is.
        const Definition* def;
    };
    std::vector<Hit> hits;
    const std::string q = lowerAscii(query);
    for (std::uint32_t f = 0; f < index.files().size(); ++f) {
        const auto& s = index.files()[f].symbols;
        if (!s) continue;
        for (std::uint32_t d = 0; d < s->definitions.size(); ++d) {
            const Definition& def = s->definitions[d];
            const std::string name = lowerAscii(def.name);
            int rank = -1;
            if (name == q)
                rank = 0;
            else if (name.compare(0, q.size(), q) == 0)
                rank = 1;
            else if (matchesName(def.name, query))
                rank = 2;
            else if (name.find(q) != std::string::npos)
                rank = 3;
            if (rank >= 0) hits.push_back(Hit{rank, SymbolRef{f, d}, &def});
        }
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.def->name.size() != b.def->name.size()) return a.def->name.size() < b.def->name.size();
        return a.def->qualifiedName < b.def->qualifiedName;
    });
    std::vector<SymbolRef> out;
    for (std::size_t i = 0; i < hits.size() && i < limit; ++i)
        out.push_back(hits[i].ref);
    return out;
}

namespace {

// A property after "::" gets "$" because static access is written Klasa::$prop.
CompletionEntry entryOf(const Definition& d, bool staticAccess) {
    CompletionEntry e;
    e.name = d.name;
    if (staticAccess && d.kind == SymbolKind::Property) e.name = '$' + d.name;
    e.kind = d.kind;
    e.signature = d.signature;
    e.container = d.container;
    e.insertText = d.kind == SymbolKind::Function || d.kind == SymbolKind::Method ? e.name + "()" : e.name;
    return e;
}

// The class of the expression that ends at `end` (just before "->" or "::"), or empty.
std::string receiverClass(const IndexSnapshot& index, std::string_view text, std::size_t end,
                          const ScanContext& context) {
    // Walk back over the name bytes that end at `end`.
    std::size_t start = end;
    while (start > 0 && isNameByte(text[start - 1]))
        --start;
    // A "$" right before the name marks a variable; the next loop then stops at once, since "$" is
    // neither a name byte nor a backslash, so only class names grow over namespace separators.
    const bool variable = start > 0 && text[start - 1] == '$';
    while (start > 0 && (isNameByte(text[start - 1]) || text[start - 1] == '\\'))
        --start;
    if (variable) {
        const std::string name = '$' + std::string(text.substr(start, end - start));
        if (name == "$this") return context.className;
        // Variable types come from the scan context before the caret and are resolved to a class
        // through the index.
        const auto v = context.variables.find(name);
        return v == context.variables.end() ? std::string() : index.resolveType(v->second);
    }
    if (start == end) return {};
    return context.resolveClass(text.substr(start, end - start));
}

} // namespace

// The limit is checked as entries are added, so it cuts in visiting order, before the ranking at
// the end.
std::vector<CompletionEntry> completeAt(const IndexSnapshot& index, std::string_view text,
                                        std::uint32_t offset, std::size_t limit) {
    if (offset > text.size()) offset = std::uint32_t(text.size());
    std::size_t start = offset;
    // The typed part is the run of name bytes just before the caret; it may be empty.
    while (start > 0 && isNameByte(text[start - 1]))
        --start;
    const std::string_view typed = text.substr(start, offset - start);
    std::size_t before = start;
    const bool dollar = before > 0 && text[before - 1] == '$';
    if (dollar) --before;
    // A "$" rules out "->", but "::" may come before it, as in "Klasa::$p".
    const bool arrow = !dollar && before >= 2 && text.substr(before - 2, 2) == "->";
    const bool scope = before >= 2 && text.substr(before - 2, 2) == "::";
    std::vector<CompletionEntry> out;
    // Duplicates by lowercased name and kind are dropped; the first one found is kept.
    std::set<std::pair<std::string, int>> seen;
    auto add = [&](const Definition& d, bool staticAccess) {
        if (out.size() >= limit) return;
        if (seen.insert({lowerAscii(d.name), int(d.kind)}).second) out.push_back(entryOf(d, staticAccess));
    };
    if (arrow || scope) {
        // Only the text before the typed name is lexed, so the context matches the caret's
        // position even in an unfinished line.
        const TokenList tokens = lexerTokens(text.substr(0, start));
        const ScanContext context = scanContext(text, tokens, std::uint32_t(start));
        std::size_t end = before - 2;
        // For "?->" the "?" is skipped so the receiver ends before it.
        if (arrow && end > 0 && text[end - 1] == '?') --end;
        const std::string cls = receiverClass(index, text, end, context);
        if (cls.empty()) return out;
        index.forEachMember(cls, [&](SymbolRef ref) {
            const Definition& d = index.definition(ref);
            // After "->" methods and instance properties fit; after "::" everything but instance
            // properties, so methods, constants, enum cases and static properties.
            const bool fits =
                arrow ? (d.kind == SymbolKind::Method || (d.kind == SymbolKind::Property && !d.isStatic))
                      : (d.kind != SymbolKind::Property || d.isStatic);
            if (fits && (dollar ? d.kind == SymbolKind::Property : true) && matchesName(d.name, typed))
                add(d, scope);
        });
    } else {
        // Without a receiver, nothing is offered for an empty typed part or after a "$".
        if (typed.empty() || dollar) return out;
        // After new, extends, implements, instanceof and insteadof only a class fits.
        std::size_t w = before; // back over the namespace part typed before the name, then blanks
        while (w > 0 && (isNameByte(text[w - 1]) || text[w - 1] == '\\'))
            --w;
        const std::size_t nameStart = w;
        while (w > 0 &&
               (text[w - 1] == ' ' || text[w - 1] == '\t' || text[w - 1] == '\n' || text[w - 1] == '\r'))
            --w;
        std::size_t ws = w;
        while (ws > 0 && isNameByte(text[ws - 1]))
            --ws;
        const std::string keyword = lowerAscii(text.substr(ws, w - ws));
        // At least one blank must separate the keyword from the name: in "new Us" the keyword is
        // "new", but "newUs" is a single word and nothing is restricted.
        const bool classOnly =
            w < nameStart && (keyword == "new" || keyword == "extends" || keyword == "implements" ||
                              keyword == "instanceof" || keyword == "insteadof");
        for (const SymbolRef& ref : index.globals()) {
            const Definition& d = index.definition(ref);
            if ((!classOnly || isClassLike(d.kind)) && matchesName(d.name, typed)) add(d, false);
        }
    }
    // Names that start with what was typed first, then hump matches; each group by name. The
    // keys are made once, not in every comparison.
    const std::string lowerTyped = lowerAscii(typed);
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(out.size());
    for (std::size_t k = 0; k < out.size(); ++k) {
        std::string key = lowerAscii(out[k].name);
        // The key is "0" plus the lowercased name for a prefix match and "1" otherwise; with typed
        // "ge", getName becomes "0getname" and sorts before a hump match. Pairs compare the index
        // last, so equal names keep their found order.
        key.insert(0, 1, key.compare(0, lowerTyped.size(), lowerTyped) == 0 ? '0' : '1');
        keys.emplace_back(std::move(key), k);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<CompletionEntry> sorted;
    sorted.reserve(out.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(out[key.second]));
    out = std::move(sorted);
    return out;
}

namespace {

// The first reference whose inclusive span holds the offset, or null.
const Reference* referenceAt(const FileSymbols& symbols, std::uint32_t offset) {
    for (const Reference& r : symbols.references)
        if (offset >= r.place.offset && offset <= r.place.offset + r.length) return &r;
    return nullptr;
}

} // namespace

std::string symbolNameAt(const IndexSnapshot& index, std::string_view text, std::uint32_t offset) {
    const TokenList tokens = lexerTokens(text);
    const FileSymbols symbols = scanSymbols(text, tokens);
    if (const Reference* r = referenceAt(symbols, offset)) {
        const std::vector<SymbolRef> targets = targetsOf(index, *r);
        if (!targets.empty()) return index.definition(targets.front()).qualifiedName;
        switch (r->kind) {
        case ReferenceKind::Call:
        case ReferenceKind::Constant:
            // Unresolved functions and constants keep their fallback name, or the name as written
            // when there is none.
            return r->fallback().empty() ? r->name : r->fallback(); // PHP's own
        case ReferenceKind::New:
        case ReferenceKind::ClassName:
            return r->name;
        // Other member kinds: the receiver's resolved class plus "::" and the member, or empty
        // when the class is unknown.
        default: {
            const std::string cls = index.resolveType(r->className());
            return cls.empty() ? std::string() : cls + "::" + r->name;
        }
        }
    }
    for (const Definition& d : symbols.definitions)
        if (offset >= d.place.offset && offset <= d.place.offset + d.nameLength) return d.qualifiedName;
    return {};
}

std::optional<SignatureHelp> signatureAt(const IndexSnapshot& index, std::string_view text,
                                         std::uint32_t offset) {
    if (offset > text.size()) offset = std::uint32_t(text.size());
    // Only the text before the caret is lexed, so the call being typed needs no closing ")".
    const TokenList before = lexerTokens(text.substr(0, offset));
    // Back from the caret to the "(" that is still open, counting the commas at its level.
    int depth = 0, commas = 0;
    std::size_t open = before.size();
    // Closers raise the depth and openers lower it. At depth 0, an opener ends the walk and only
    // "(" marks a call; "[" or "{" leave open unset. In "foo($a, bar(1, 2), " the commas inside
    // bar are at depth 1, giving argument 2.
    for (std::size_t i = before.size(); i-- > 0;) {
        if (before[i].kind() != TokenKind::Punct) continue;
        const std::string_view p = text.substr(before[i].begin(), before[i].end() - before[i].begin());
        if (p == ")" || p == "]" || p == "}") {
            ++depth;
        } else if (p == "(" || p == "[" || p == "{") {
            if (depth == 0) {
                if (p == "(") open = i;
                break;
            }
            --depth;
        } else if (depth == 0 && p == ",") {
            ++commas;
        } else if (depth == 0 && p == ";") {
            break;
        }
    }
    // The "(" needs a word token right before it, the called name.
    if (open == before.size() || open == 0 || before[open - 1].kind() != TokenKind::Word) return std::nullopt;
    const TokenList tokens = lexerTokens(text);
    const FileSymbols symbols = scanSymbols(text, tokens);
    // That word's start is looked up in a full scan of the text, which supplies the reference
    // kind.
    const Reference* r = referenceAt(symbols, before[open - 1].begin());
    if (!r) return std::nullopt;
    std::vector<SymbolRef> targets;
    // For "new" the class's __construct is looked up as a method; reference kinds other than calls
    // give no help.
    if (r->kind == ReferenceKind::New)
        targets = index.findMember(r->name, "__construct", ReferenceKind::MethodCall);
    else if (r->kind == ReferenceKind::Call || r->kind == ReferenceKind::MethodCall ||
             r->kind == ReferenceKind::StaticCall)
        targets = targetsOf(index, *r);
    if (targets.empty()) return std::nullopt;
    return SignatureHelp{index.definition(targets.front()), index.pathOf(targets.front()), commas};
}

// Items point into `symbols`, which must outlive the result; the stable sort keeps scan order for
// equal offsets.
std::vector<OutlineItem> outline(const FileSymbols& symbols) {
    std::vector<OutlineItem> out;
    for (const Definition& d : symbols.definitions)
        out.push_back(OutlineItem{&d, isMember(d.kind) ? 1 : 0});
    std::stable_sort(out.begin(), out.end(), [](const OutlineItem& a, const OutlineItem& b) {
        return a.definition->place.offset < b.definition->place.offset;
    });
    return out;
}

int outlineItemAt(const std::vector<OutlineItem>& items, std::string_view text, std::uint32_t offset) {
    int found = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Definition& d = *items[i].definition;
        // "public function dodaj(": the caret anywhere on the line of the name counts.
        std::size_t start = std::min<std::size_t>(d.place.offset, text.size());
        while (start > 0 && text[start - 1] != '\n')
            --start;
        // Items are in text order, so once a line start passes the caret, every later one does
        // too.
        if (start > offset) break;
        // Taking the name's end as well covers items whose endOffset ends before their name.
        const std::uint32_t end = std::max(d.endOffset, d.place.offset + d.nameLength);
        // Items are in text order: a later item that holds the caret lies inside an earlier one.
        if (offset <= end) found = int(i);
    }
    return found;
}

std::string docCommentText(std::string_view doc) {
    if (doc.rfind("/**", 0) == 0)
        doc.remove_prefix(3);
    else if (doc.rfind("/*", 0) == 0 || doc.rfind("//", 0) == 0)
        doc.remove_prefix(2);
    if (doc.size() >= 2 && doc.substr(doc.size() - 2) == "*/") doc.remove_suffix(2);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // Using <= keeps a final empty segment, so an empty doc yields one empty line, which the
    // trimming below removes.
    while (pos <= doc.size()) {
        std::size_t end = doc.find('\n', pos);
        if (end == std::string_view::npos) end = doc.size();
        std::string_view line = doc.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.rfind("//", 0) == 0)
            line.remove_prefix(2);
        else if (!line.empty() && line.front() == '*')
            line.remove_prefix(1);
        if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        lines.emplace_back(line);
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    std::size_t first = 0;
    while (first < lines.size() && lines[first].empty())
        ++first;
    std::string out;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (i > first) out += '\n';
        out += lines[i];
    }
    return out;
}

// The head shows only the last segment of the member's class, so "Ns\Klasa" becomes "Klasa::".
SignatureTip signatureTip(const Definition& definition, int argument) {
    constexpr std::size_t kDocLines = 8;
    SignatureTip tip;
    const std::string_view signature = definition.signature;
    const std::size_t open = signature.find('(');
    std::string head = definition.name;
    if (isMember(definition.kind) && !definition.container.empty()) {
        const std::size_t slash = definition.container.rfind('\\');
        head = definition.container.substr(slash == std::string::npos ? 0 : slash + 1) + "::" + head;
    }
    tip.text = head + std::string(open == std::string_view::npos ? "()" : signature.substr(open));
    // The parameter the caret is in: between the commas of the list's own level.
    int depth = 0, commas = 0;
    std::size_t start = 0;
    // Scanning starts after the head. Commas count only at depth 1, so brackets in default values
    // don't split a parameter. For "Klasa::metoda($a, $b = 1): string" with argument 1, the range
    // is [18, 24), "$b = 1". An argument past the last parameter leaves the range at 0 to 0.
    for (std::size_t i = head.size(); i < tip.text.size(); ++i) {
        const char c = tip.text[i];
        if (c == '(' || c == '[' || c == '{') {
            if (depth++ == 0) start = i + 1;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                if (commas == argument)
                    tip.highlightStart = std::uint32_t(start), tip.highlightEnd = std::uint32_t(i);
                break;
            }
        } else if (c == ',' && depth == 1) {
            if (commas++ == argument) {
                tip.highlightStart = std::uint32_t(start);
                tip.highlightEnd = std::uint32_t(i);
                break;
            }
            start = i + 1;
            while (start < tip.text.size() && tip.text[start] == ' ')
                ++start;
            // The loop resumes at `start`, after the spaces that follow the comma.
            i = start - 1;
        }
    }
    const std::string doc = docCommentText(definition.doc);
    if (!doc.empty()) {
        // End of the eighth line, or the whole doc if it has fewer lines.
        std::size_t end = doc.find('\n');
        for (std::size_t n = 1; n < kDocLines && end != std::string::npos; ++n)
            end = doc.find('\n', end + 1);
        tip.text += '\n' + doc.substr(0, end);
    }
    return tip;
}

} // namespace wertan::index
