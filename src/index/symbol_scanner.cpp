/*
 * Finds the definitions and references of one PHP file by walking its token list once, left to
 * right, without a syntax tree. The walk keeps the namespace, the use aliases, a stack of frames
 * for namespace, class and function braces, and a stack of open brackets for counting call
 * arguments. Readers for namespace, use, class, function and const statements read ahead and set
 * stopIndex_, so run() skips what they took; a header leaves a pending frame that the next "{"
 * turns into a frame. Variable types are tracked per function to qualify member references.
 * scanSymbols reads everything, while scanContext stops at an offset and reports the state there.
 */
#include "index/symbol_scanner.h"

#include "index/types.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_set>

namespace wertan::index {

// Only A to Z are changed; bytes of UTF-8 sequences are left as they are, so non-ASCII letters
// keep their case.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

namespace {

bool inSet(std::string_view name, const std::unordered_set<std::string>& set) {
    // No entry of the sets used here is longer than 16 bytes, so a longer name is answered without
    // lowering a copy of it.
    if (name.size() > 16) return false;
    return set.count(lowerAscii(name)) != 0;
}

} // namespace

bool isBuiltinType(std::string_view name) {
    // Declared types and the pseudo-types of doc comments ("callback", "number", "$this"),
    // compared without case; where type tokens become class references, these are skipped.
    static const std::unordered_set<std::string> types = {
        "int",   "integer", "float",  "double", "string", "bool",   "boolean", "array",    "callable",
        "mixed", "void",    "null",   "never",  "false",  "true",   "object",  "iterable", "resource",
        "self",  "static",  "parent", "$this",  "scalar", "number", "numeric", "callback"};
    return inSet(name, types);
}

bool isKeyword(std::string_view name) {
    // Reserved words and the declared type names; word() does not take a word from this set as a
    // function call, a constant or a type.
    static const std::unordered_set<std::string> words = {
        "abstract",   "and",       "array",        "as",
        "break",      "callable",  "case",         "catch",
        "class",      "clone",     "const",        "continue",
        "declare",    "default",   "die",          "do",
        "echo",       "else",      "elseif",       "empty",
        "enddeclare", "endfor",    "endforeach",   "endif",
        "endswitch",  "endwhile",  "enum",         "eval",
        "exit",       "extends",   "false",        "final",
        "finally",    "fn",        "for",          "foreach",
        "function",   "global",    "goto",         "if",
        "implements", "include",   "include_once", "instanceof",
        "insteadof",  "interface", "isset",        "list",
        "match",      "namespace", "new",          "null",
        "or",         "print",     "private",      "protected",
        "public",     "readonly",  "require",      "require_once",
        "return",     "self",      "parent",       "static",
        "switch",     "throw",     "trait",        "true",
        "try",        "unset",     "use",          "var",
        "while",      "xor",       "yield",        "__halt_compiler",
        "int",        "float",     "bool",         "string",
        "void",       "mixed",     "never",        "object",
        "iterable"};
    return inSet(name, words);
}

namespace {

// Block is any brace not opened by a header; a Namespace frame exists only for the braced
// namespace form.
enum class FrameType : std::uint8_t { Block, Class, AnonymousClass, Function, Namespace };

struct Frame {
    FrameType type = FrameType::Block;
    // Index into symbols.definitions of the class or function the frame belongs to; -1 for blocks,
    // namespaces, anonymous classes and closures.
    int definition = -1;
    std::map<std::string, std::string> variables; // Function frames
};

// An open bracket: "(" "[" or "{", and for "(" of a call the reference whose arguments it counts.
struct Bracket {
    char open;
    // Index in symbols.references of the call whose argCount is set when this "(" closes; -1 for
    // every other bracket.
    int reference = -1;
    int commas = 0;
    // anything: some token was seen inside; lastComma: the last token seen was a comma, so a
    // trailing comma is not an argument; spread: "..." was seen, so the count is unknown.
    bool anything = false;
    bool lastComma = false;
    bool spread = false;
};

// The text of a string literal without its quotes, "\\" read as one backslash (as in class names);
// empty for anything else.
std::string trimQuotes(std::string_view s) {
    // Example: the PHP literal 'A\\B' gives A\B. A lone backslash is kept as it is, and a token
    // with different quotes at its two ends gives an empty string.
    if (s.size() < 2 || (s.front() != '\'' && s.front() != '"') || s.back() != s.front()) return {};
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        out += s[i];
        // The i + 2 bound keeps the closing quote from being taken as the second backslash.
        if (s[i] == '\\' && i + 2 < s.size() && s[i + 1] == '\\') ++i;
    }
    return out;
}

bool isModifier(std::string_view w) {
    static const std::unordered_set<std::string> m = {"public",   "private", "protected", "static",
                                                      "abstract", "final",   "readonly",  "var"};
    return inSet(w, m);
}

// The text with each run of white space as one blank, at most `limit` bytes.
std::string collapse(std::string_view s, std::size_t limit = 400) {
    std::string out;
    // A blank is remembered only once something has been written, so leading white space is
    // dropped; it is written only before a following character, so trailing white space is dropped
    // too.
    bool blank = false;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
        if (out.size() >= limit) break;
    }
    return out;
}

// "@var Klasa $x", "@param Klasa $x": pairs of type and variable (variable empty when not named).
void docTags(std::string_view doc, std::string_view tag,
             std::vector<std::pair<std::string, std::string>>& out) {
    std::size_t pos = 0;
    while ((pos = doc.find(tag, pos)) != std::string_view::npos) {
        pos += tag.size();
        auto skipBlank = [&] {
            while (pos < doc.size() && (doc[pos] == ' ' || doc[pos] == '\t'))
                ++pos;
        };
        auto word = [&] {
            const std::size_t start = pos;
            while (pos < doc.size() && doc[pos] != ' ' && doc[pos] != '\t' && doc[pos] != '\n' &&
                   doc[pos] != '\r' && doc[pos] != '*')
                ++pos;
            return std::string(doc.substr(start, pos - start));
        };
        skipBlank();
        std::string type = word();
        skipBlank();
        // The second word is taken only when it starts with "$", so a description after the type
        // is not read as a variable.
        std::string var = pos < doc.size() && doc[pos] == '$' ? word() : std::string();
        if (!type.empty() && type[0] == '$') std::swap(type, var); // "@var $x Klasa"
        if (!type.empty()) out.emplace_back(type, var);
    }
}

// Elements gathered in pieces of a fixed size (large enough that the system takes each back when it
// is freed), then moved once into a vector of their exact number, piece by piece. A vector grown one
// element at a time holds its old and new storage together at each growth: for a large file up to
// three times the symbols' size (about 700 MB for a 100 MB page). Elements keep their place while
// more are added.
template <typename T> class Pieces {
public:
    void push_back(T value) {
        // Because a new piece is reserved at kPiece up front, push_back into it never reallocates.
        if (pieces_.empty() || pieces_.back().size() == kPiece) {
            pieces_.emplace_back();
            pieces_.back().reserve(kPiece);
        }
        pieces_.back().push_back(std::move(value));
        ++size_;
    }
    std::size_t size() const { return size_; }
    // Example: with kPiece 1000, element 2500 is element 500 of the third piece.
    T& operator[](std::size_t i) { return pieces_[i / kPiece][i % kPiece]; }
    const T& operator[](std::size_t i) const { return pieces_[i / kPiece][i % kPiece]; }

    std::vector<T> take() {
        std::vector<T> all;
        all.reserve(size_);
        for (std::vector<T>& piece : pieces_) {
            std::move(piece.begin(), piece.end(), std::back_inserter(all));
            // Swapping with an empty vector releases each piece right after its elements are
            // moved, so at most the new vector and one piece are held together.
            std::vector<T>().swap(piece);
        }
        pieces_.clear();
        size_ = 0;
        return all;
    }

private:
    // About 2 MiB of elements per piece, and at least one element whatever sizeof(T) is.
    static constexpr std::size_t kPiece = std::max<std::size_t>(1, (std::size_t(2) << 20) / sizeof(T));
    std::vector<std::vector<T>> pieces_;
    std::size_t size_ = 0;
};

// The symbols as the scanner finds them.
struct GrowingSymbols {
    Pieces<Definition> definitions;
    Pieces<Reference> references;
    std::vector<std::string> guardedNames;

    // Afterwards both gatherers are empty and their size() is 0.
    FileSymbols take() {
        FileSymbols out;
        out.definitions = definitions.take();
        out.references = references.take();
        out.guardedNames = std::move(guardedNames);
        return out;
    }
};

class Scanner {
public:
    Scanner(std::string_view text, const TokenList& tokens) : text_(text), t_(tokens) {
        // lineStarts_ holds each line's first byte offset in ascending order, for the binary
        // search in placeOf; a "\r\n" line is split at its "\n".
        lineStarts_.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') lineStarts_.push_back(std::uint32_t(i + 1));
    }

    void run(std::uint32_t stopAt);
    GrowingSymbols symbols;
    ScanContext context() const;

private:
    std::string_view text(std::size_t i) const {
        // Past the last token the text is empty, so look-ahead chains such as next(next(k)) need
        // no bounds checks of their own.
        return i < t_.size() ? text_.substr(t_[i].begin(), t_[i].end() - t_[i].begin()) : std::string_view();
    }
    bool is(std::size_t i, std::string_view s) const {
        // Only punctuation tokens match, so a string or comment with the same text does not.
        return i < t_.size() && t_[i].kind() == TokenKind::Punct && text(i) == s;
    }
    bool isWord(std::size_t i) const { return i < t_.size() && t_[i].kind() == TokenKind::Word; }
    bool isWord(std::size_t i, std::string_view w) const {
        // w must be lower case; comparing sizes first avoids lowering words that cannot match.
        return isWord(i) && text(i).size() == w.size() && lowerAscii(text(i)) == w;
    }
    Place placeOf(std::size_t i) const;
    std::size_t next(std::size_t i) const; // the next token that is no comment
    std::size_t prev(std::size_t i) const; // the previous one, or npos

    // Name resolution as PHP does it.
    std::string resolveClass(std::string_view name) const;
    std::pair<std::string, std::string> resolveFunction(std::string_view name, bool constant) const;
    std::string currentClass() const;
    std::string currentParent() const;
    std::map<std::string, std::string>& variables();
    const std::map<std::string, std::string>& variables() const;
    std::string receiverType(std::size_t arrow) const;

    int addDefinition(SymbolKind kind, std::size_t nameToken, std::string name, std::string qualified);
    int addReference(ReferenceKind kind, std::size_t token, std::string name, std::string className = {},
                     std::string fallback = {});
    void addTypeReferences(std::size_t from, std::size_t to);
    std::string typeOf(std::size_t from, std::size_t to);

    std::size_t namespaceStatement(std::size_t i);
    std::size_t useStatement(std::size_t i);
    std::size_t traitUse(std::size_t i);
    std::size_t classHeader(std::size_t i);
    std::size_t functionHeader(std::size_t i);
    std::size_t parameters(std::size_t open, Definition* def, std::map<std::string, std::string>& vars,
                           std::vector<std::size_t>& promoted);
    std::size_t constants(std::size_t i, bool inClass);
    std::size_t skipValue(std::size_t i) const;
    std::size_t skipAttribute(std::size_t i) const;
    void word(std::size_t i);
    bool memberWord(std::size_t i, std::size_t before);
    void definingCall(std::size_t i, const std::string& lower);
    void functionCall(std::size_t i, const std::string& lower);
    void variable(std::size_t i);
    void punct(std::size_t i);
    void comment(std::size_t i);
    void assignment(std::size_t var);
    void closeBracket(char open);

    std::string_view text_;
    const TokenList& t_;
    std::vector<std::uint32_t> lineStarts_;
    std::string ns_;
    std::map<std::string, std::string> classAliases_, functionAliases_, constAliases_;
    std::vector<Frame> frames_;
    std::vector<Bracket> brackets_;
    std::map<std::string, std::string> topVariables_;
    FrameType pendingFrame_ = FrameType::Block;
    int pendingDefinition_ = -1;
    std::map<std::string, std::string> pendingVariables_;
    std::string_view doc_;
    std::string pendingVarType_;
    int pendingCall_ = -1;
    std::size_t stopIndex_ = 0;
    mutable Place columnCache_;
};

Place Scanner::placeOf(std::size_t i) const {
    const std::uint32_t offset = t_[i].begin();
    Place p;
    p.offset = offset;
    // The line whose start is the last at or before the offset.
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const std::size_t lineIndex =
        after == lineStarts_.begin() ? 0 : std::size_t(after - lineStarts_.begin()) - 1;
    p.line = std::uint32_t(lineIndex + 1);
    const std::uint32_t start = lineStarts_[lineIndex];
    // Counted on from the last place asked for when it lies before this one on the same line, so
    // a file of one long line is not counted over and over.
    std::uint32_t from = start, column = 1;
    // The cached place is used only when it is on the same line, not after this offset, and not
    // before the line's start.
    if (columnCache_.line == p.line && columnCache_.offset <= offset && columnCache_.offset >= start) {
        from = columnCache_.offset;
        column = columnCache_.column;
    }
    // Each byte that is not a UTF-8 continuation byte (10xxxxxx) starts a character: on a line
    // "żab", the "a" at byte 2 is column 2.
    for (std::uint32_t k = from; k < offset && k < text_.size(); ++k)
        if ((static_cast<unsigned char>(text_[k]) & 0xC0) != 0x80) ++column;
    p.column = column;
    columnCache_ = p;
    return p;
}

// Returns t_.size() when no token follows; callers compare with t_.size() or rely on text() and
// is() failing there.
std::size_t Scanner::next(std::size_t i) const {
    ++i;
    while (i < t_.size() && t_[i].kind() == TokenKind::Comment)
        ++i;
    return i;
}

// npos when only comments precede, which callers test before using the result.
std::size_t Scanner::prev(std::size_t i) const {
    while (i > 0) {
        --i;
        if (t_[i].kind() != TokenKind::Comment) return i;
    }
    return std::string_view::npos;
}

// An anonymous class between here and a named class ends the search with an empty name, so self,
// static and $this inside it resolve to nothing.
std::string Scanner::currentClass() const {
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f) {
        if (f->type == FrameType::AnonymousClass) return {};
        if (f->type == FrameType::Class && f->definition >= 0)
            return symbols.definitions[std::size_t(f->definition)].qualifiedName;
    }
    return {};
}

// The first extends name is the parent; for an interface that extends several, only the first is
// used.
std::string Scanner::currentParent() const {
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f) {
        if (f->type == FrameType::AnonymousClass) return {};
        if (f->type == FrameType::Class && f->definition >= 0) {
            const auto& parents = symbols.definitions[std::size_t(f->definition)].parents;
            return parents.empty() ? std::string() : parents.front();
        }
    }
    return {};
}

// A closure's body is a Function frame too, so variables assigned inside it stay in its own map;
// outside any function the file's top-level map is used.
std::map<std::string, std::string>& Scanner::variables() {
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        if (f->type == FrameType::Function) return f->variables;
    return topVariables_;
}

const std::map<std::string, std::string>& Scanner::variables() const {
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
        if (f->type == FrameType::Function) return f->variables;
    return topVariables_;
}

// Example, in namespace App with use Lib\Foo: Foo\Bar gives Lib\Foo\Bar, namespace\X gives App\X,
// Baz gives App\Baz, \Baz gives Baz, and self gives the enclosing class. Only the first segment is
// looked up among the aliases, without regard to case.
std::string Scanner::resolveClass(std::string_view name) const {
    if (name.empty()) return {};
    if (name[0] == '\\') return std::string(name.substr(1));
    const std::string lower = lowerAscii(name);
    if (lower == "self" || lower == "static") return currentClass();
    if (lower == "parent") return currentParent();
    const std::size_t slash = name.find('\\');
    const std::string first = lowerAscii(name.substr(0, slash));
    if (slash != std::string_view::npos && first == "namespace")
        return ns_.empty() ? std::string(name.substr(slash + 1)) : ns_ + std::string(name.substr(slash));
    if (auto a = classAliases_.find(first); a != classAliases_.end())
        return slash == std::string_view::npos ? a->second : a->second + std::string(name.substr(slash));
    return ns_.empty() ? std::string(name) : ns_ + '\\' + std::string(name);
}

// Returns the name to look for and, for an unqualified name inside a namespace, the global name as
// a fallback, since PHP falls back to the global function or constant. Example in namespace App:
// strlen gives (App\strlen, strlen). Function aliases match without regard to case, constant
// aliases with it, and qualified names resolve as classes do.
std::pair<std::string, std::string> Scanner::resolveFunction(std::string_view name, bool constant) const {
    if (name.empty()) return {};
    if (name[0] == '\\') return {std::string(name.substr(1)), {}};
    if (name.find('\\') != std::string_view::npos) return {resolveClass(name), {}};
    const auto& aliases = constant ? constAliases_ : functionAliases_;
    if (auto a = aliases.find(constant ? std::string(name) : lowerAscii(name)); a != aliases.end())
        return {a->second, {}};
    if (ns_.empty()) return {std::string(name), {}};
    return {ns_ + '\\' + std::string(name), std::string(name)};
}

// The name token gives the place and length. endOffset starts at the name's end and moves to the
// closing brace when a frame of this definition closes. The doc comment pending since the last
// ";", "{" or "}" is attached, and the returned index stays valid as more symbols are added.
int Scanner::addDefinition(SymbolKind kind, std::size_t nameToken, std::string name, std::string qualified) {
    Definition d;
    d.kind = kind;
    d.place = placeOf(nameToken);
    d.nameLength = t_[nameToken].end() - t_[nameToken].begin();
    d.endOffset = t_[nameToken].end();
    d.name = std::move(name);
    d.qualifiedName = std::move(qualified);
    if (!doc_.empty()) d.doc = std::string(doc_);
    symbols.definitions.push_back(std::move(d));
    return int(symbols.definitions.size() - 1);
}

int Scanner::addReference(ReferenceKind kind, std::size_t token, std::string name, std::string className,
                          std::string fallback) {
    // An empty name, such as self outside a class, records nothing and gives -1, which a bracket
    // and pendingCall_ treat as no reference.
    if (name.empty()) return -1;
    Reference r;
    r.kind = kind;
    r.name = std::move(name);
    // qualifier holds the receiver or scope class for member references, otherwise the global
    // fallback name from resolveFunction.
    r.qualifier = className.empty() ? std::move(fallback) : std::move(className);
    r.place = placeOf(token);
    r.length = t_[token].end() - t_[token].begin();
    symbols.references.push_back(std::move(r));
    return int(symbols.references.size() - 1);
}

// Class names among the type tokens [from, to) become references.
void Scanner::addTypeReferences(std::size_t from, std::size_t to) {
    // Example: for ?Foo|null $x the tokens give one reference, to Foo; null, self and modifiers
    // such as readonly are skipped.
    for (std::size_t k = from; k < to && k < t_.size(); ++k)
        if (isWord(k) && !isBuiltinType(text(k)) && !isModifier(text(k)))
            addReference(ReferenceKind::ClassName, k, resolveClass(text(k)));
}

// The first class among the type tokens [from, to), resolved.
std::string Scanner::typeOf(std::size_t from, std::size_t to) {
    // Example: ?Foo|Bar gives Foo, resolved; a type of only self or static gives the enclosing
    // class; builtin types alone give an empty string.
    for (std::size_t k = from; k < to && k < t_.size(); ++k)
        if (isWord(k) && !isBuiltinType(text(k)) && !isModifier(text(k))) return resolveClass(text(k));
    for (std::size_t k = from; k < to && k < t_.size(); ++k)
        if (isWord(k, "self") || isWord(k, "static")) return currentClass();
    return {};
}

// From "#[", counts nested "#[" and "[" against "]" and returns the "]" that closes the attribute,
// or t_.size() when there is none.
std::size_t Scanner::skipAttribute(std::size_t i) const {
    int depth = 0;
    for (; i < t_.size(); ++i) {
        if (is(i, "#[") || is(i, "[")) ++depth;
        if (is(i, "]") && --depth == 0) return i;
    }
    return i;
}

// From a "=" of a default value or constant: the index of the "," or ";" or ")" that ends it.
std::size_t Scanner::skipValue(std::size_t i) const {
    // Brackets opened inside the value are balanced first, and a closing bracket with none open
    // ends the value, which is how a last parameter's default stops at the list's ")". Example:
    // for [1, 2], $b it returns the comma after "]". Returns t_.size() when nothing ends it.
    int depth = 0;
    for (; i < t_.size(); ++i) {
        if (t_[i].kind() != TokenKind::Punct) continue;
        const std::string_view p = text(i);
        if (p == "(" || p == "[" || p == "{") ++depth;
        if ((p == ")" || p == "]" || p == "}") && depth-- == 0) return i;
        if (depth == 0 && (p == "," || p == ";")) return i;
    }
    return i;
}

// Each namespace statement forgets the use aliases, since PHP scopes them to one namespace.
std::size_t Scanner::namespaceStatement(std::size_t i) {
    const std::size_t n = next(i);
    if (is(n, "\\")) return i; // "namespace\foo()": a relative name
    classAliases_.clear();
    functionAliases_.clear();
    constAliases_.clear();
    if (isWord(n)) {
        // A leading backslash is dropped, so ns_ never starts with one.
        ns_ = std::string(text(n));
        if (!ns_.empty() && ns_[0] == '\\') ns_.erase(0, 1);
        // Only the braced form opens a Namespace frame, whose "}" clears ns_; the "{" itself is
        // left for punct().
        if (is(next(n), "{")) pendingFrame_ = FrameType::Namespace;
        return n;
    }
    // namespace { ... } without a name is the global namespace.
    ns_.clear();
    if (is(n, "{")) pendingFrame_ = FrameType::Namespace;
    return i;
}

// use A\B [as C], function A\f, const A\X, A\{B, C as D};
std::size_t Scanner::useStatement(std::size_t i) {
    std::size_t k = next(i);
    int kind = 0; // 0 classes, 1 functions, 2 constants
    auto kindOf = [&](std::size_t at) {
        if (isWord(at, "function")) return 1;
        if (isWord(at, "const")) return 2;
        return -1;
    };
    // A leading function or const sets the kind for the whole list, while an item inside a group
    // may carry its own.
    if (int kd = kindOf(k); kd > 0) {
        kind = kd;
        k = next(k);
    }
    std::string prefix;
    for (; k < t_.size() && !is(k, ";"); k = next(k)) {
        int itemKind = kind;
        // The keyword counts for an item only when a name follows it.
        if (int kd = kindOf(k); kd > 0 && isWord(next(k))) {
            itemKind = kd;
            k = next(k);
        }
        if (!isWord(k)) {
            // The "}" of a group ends its prefix; a "{" without a prefix, or "?>", stops the
            // statement there.
            if (is(k, "}")) prefix.clear();
            if (is(k, "?>") || (is(k, "{") && prefix.empty())) return k;
            continue;
        }
        std::string name(text(k));
        if (!name.empty() && name[0] == '\\') name.erase(0, 1);
        // Example: use A\{B, C as D}; gives the aliases b for A\B and d for A\C.
        if (is(next(k), "\\") && is(next(next(k)), "{")) { // a group: A\{ ... }
            prefix = name + '\\';
            k = next(next(k));
            continue;
        }
        name = prefix + name;
        // The default alias is the last segment: use A\B\C gives C.
        std::string alias = name.substr(name.rfind('\\') == std::string::npos ? 0 : name.rfind('\\') + 1);
        if (isWord(next(k), "as") && isWord(next(next(k)))) {
            k = next(next(k));
            alias = std::string(text(k));
        }
        if (itemKind == 0) {
            // Class and function aliases are keyed in lower case because those names ignore case;
            // constant aliases keep theirs.
            classAliases_[lowerAscii(alias)] = name;
            addReference(ReferenceKind::ClassName, k, name);
        } else {
            (itemKind == 1 ? functionAliases_[lowerAscii(alias)] : constAliases_[alias]) = name;
        }
    }
    // Stops before ";" so that punct() reads it and clears the pending doc comment and @var type.
    return k < t_.size() ? prev(k) : k;
}

// use TraitA, TraitB { ... }; inside a class body.
std::size_t Scanner::traitUse(std::size_t i) {
    Definition* cls = nullptr;
    // word() calls this only in a class body, so the innermost frame is the class; in an anonymous
    // class its definition is -1, and the traits are only referenced.
    if (!frames_.empty() && frames_.back().definition >= 0)
        cls = &symbols.definitions[std::size_t(frames_.back().definition)];
    std::size_t k = next(i);
    for (; k < t_.size() && !is(k, ";") && !is(k, "{"); k = next(k)) {
        if (!isWord(k)) continue;
        const std::string name = resolveClass(text(k));
        addReference(ReferenceKind::ClassName, k, name);
        if (cls) cls->traits.push_back(name);
    }
    // The block is skipped up to its "}" without punct(), so its braces open no frame or bracket,
    // and the names inside make no references.
    if (is(k, "{")) { // conflict resolution: insteadof / as
        while (k < t_.size() && !is(k, "}"))
            ++k;
        return k;
    }
    // Stops before ";" as useStatement does.
    return k < t_.size() ? prev(k) : k;
}

std::size_t Scanner::classHeader(std::size_t i) {
    const std::string kw = lowerAscii(text(i));
    const std::size_t before = prev(i);
    if (before != std::string_view::npos && (is(before, "::") || is(before, "->") || is(before, "?->")))
        return i; // Klasa::class
    // new class(...) { }: the anonymous class opens a frame with no definition, and no name is
    // declared.
    if (before != std::string_view::npos && isWord(before, "new")) {
        pendingFrame_ = FrameType::AnonymousClass;
        pendingDefinition_ = -1;
        return i;
    }
    const std::size_t n = next(i);
    if (!isWord(n)) return i;
    // enum is also a usable name, so it starts a declaration only when the name is followed by
    // "{", ":" (a backed enum) or implements.
    if (kw == "enum" && !is(next(n), "{") && !is(next(n), ":") && !isWord(next(n), "implements")) return i;
    const SymbolKind kind = kw == "class"       ? SymbolKind::Class
                            : kw == "interface" ? SymbolKind::Interface
                            : kw == "trait"     ? SymbolKind::Trait
                                                : SymbolKind::Enum;
    // The declared name is qualified by the namespace alone; aliases do not apply to declarations.
    const std::string qualified = ns_.empty() ? std::string(text(n)) : ns_ + '\\' + std::string(text(n));
    const int index = addDefinition(kind, n, std::string(text(n)), qualified);
    std::size_t k = next(n);
    int list = 0; // 1 extends, 2 implements
    // Reads up to "{" or ";": names after extends go to parents, names after implements to
    // interfaces. An interface that extends several names puts all of them in parents.
    for (; k < t_.size() && !is(k, "{") && !is(k, ";"); k = next(k)) {
        if (isWord(k, "extends")) {
            list = 1;
        } else if (isWord(k, "implements")) {
            list = 2;
        } else if (isWord(k) && list != 0) {
            const std::string name = resolveClass(text(k));
            addReference(ReferenceKind::ClassName, k, name);
            Definition& d = symbols.definitions[std::size_t(index)];
            (list == 1 ? d.parents : d.interfaces).push_back(name);
        }
    }
    Definition& d = symbols.definitions[std::size_t(index)];
    // The signature is the header text from the keyword to just before "{", collapsed, e.g. "class
    // A extends B implements C".
    d.signature =
        collapse(text_.substr(t_[i].begin(), (k < t_.size() ? t_[k].begin() : text_.size()) - t_[i].begin()));
    if (is(k, "{")) {
        pendingFrame_ = FrameType::Class;
        pendingDefinition_ = index;
    }
    // Returns the token before "{" so that punct() reads the "{" and opens the Class frame set up
    // above.
    return k == i ? i : prev(k) == std::string_view::npos ? k : prev(k);
}

// The parameter list from its "(": fills the counts of `def`, the typed variables, and the
// promoted constructor parameters (their variable tokens). Returns the index of the ")".
std::size_t Scanner::parameters(std::size_t open, Definition* def, std::map<std::string, std::string>& vars,
                                std::vector<std::size_t>& promoted) {
    std::size_t k = next(open);
    int count = 0, required = 0;
    bool variadic = false;
    // typeStart marks where the current parameter's tokens begin; an attribute moves it past
    // itself.
    std::size_t typeStart = k;
    bool promote = false, hasDefault = false, isVariadic = false;
    // A list left open ends at the body or the statement's end, so what follows is still read.
    for (; k < t_.size() && !is(k, ")") && !is(k, "{") && !is(k, ";"); k = next(k)) {
        if (is(k, "#[")) {
            k = skipAttribute(k);
            typeStart = next(k);
            continue;
        }
        // Any modifier word marks a constructor-promoted parameter.
        if (isWord(k) && isModifier(text(k))) promote = true;
        if (is(k, "...")) isVariadic = true;
        if (t_[k].kind() == TokenKind::Variable) {
            addTypeReferences(typeStart, k);
            const std::string type = typeOf(typeStart, k);
            // Only declared class types are recorded, keyed by the variable with its "$".
            if (!type.empty()) vars[std::string(text(k))] = type;
            if (promote) promoted.push_back(k);
            const std::size_t after = next(k);
            if (is(after, "=")) {
                hasDefault = true;
                // The default is skipped to the "," or ")" that ends it.
                k = skipValue(next(after));
                // A default that ends the list is counted here, because the loop is left before
                // the count below.
                if (k >= t_.size() || is(k, ")") || is(k, ";")) {
                    ++count;
                    variadic = variadic || isVariadic;
                    break;
                }
            } else {
                k = after;
            }
            ++count;
            // required is the count up to the last parameter with neither a default nor "...": ($a
            // = 1, $b) gives 2, because an optional parameter before a required one must still be
            // passed.
            if (!hasDefault && !isVariadic) required = count;
            variadic = variadic || isVariadic;
            promote = hasDefault = isVariadic = false;
            if (!is(k, ",")) break;
            typeStart = next(k);
        }
    }
    // Example: (int $a, Foo $b = null, ...$c) counts 3 with 1 required and is variadic, so minArgs
    // is 1 and maxArgs is -1.
    if (def) {
        // Clamped to 999 to fit the 16-bit fields; -1 in maxArgs means any number.
        def->minArgs = std::int16_t(std::min(required, 999));
        def->maxArgs = variadic ? std::int16_t(-1) : std::int16_t(std::min(count, 999));
    }
    // When the loop stopped early, this moves to the list's end, so the caller finds ")", "{" or
    // ";".
    while (k < t_.size() && !is(k, ")") && !is(k, "{") && !is(k, ";"))
        ++k;
    return k;
}

std::size_t Scanner::functionHeader(std::size_t i) {
    std::size_t n = next(i);
    // function &name returns by reference; the "&" is passed over.
    if (is(n, "&")) n = next(n);
    const bool closure = is(n, "(");
    // When the tokens are neither "function (" nor "function name (", nothing is consumed.
    if (!closure && !(isWord(n) && is(next(n), "("))) return i;
    // Only the innermost frame is tested, so a function declared inside a method body sits in a
    // Function frame and is qualified by the namespace.
    const bool inClass = !frames_.empty() && frames_.back().type == FrameType::Class;
    const bool inAnonymous = !frames_.empty() && frames_.back().type == FrameType::AnonymousClass;
    Definition* def = nullptr;
    int index = -1;
    // Closures and methods of anonymous classes get no definition, but they still get a Function
    // frame and typed parameters.
    if (!closure && !inAnonymous) {
        const std::string name(text(n));
        std::string qualified;
        if (inClass)
            qualified = currentClass() + "::" + name;
        else
            qualified = ns_.empty() ? name : ns_ + '\\' + name;
        index = addDefinition(inClass ? SymbolKind::Method : SymbolKind::Function, n, name, qualified);
        def = &symbols.definitions[std::size_t(index)];
        if (inClass) def->container = currentClass();
        const std::size_t before = prev(i);
        // Walks back over the modifier words before "function" to find static, as in public static
        // function.
        for (std::size_t b = before; b != std::string_view::npos && isWord(b) && isModifier(text(b));
             b = prev(b))
            if (isWord(b, "static")) def->isStatic = true;
    }
    std::map<std::string, std::string> vars;
    if (closure) vars = variables(); // a closure sees what its "use" brings in; kept simple
    std::vector<std::size_t> promoted;
    const std::size_t open = closure ? n : next(n);
    std::size_t k = parameters(open, def, vars, promoted);
    if (!is(k, ")")) k = prev(k); // no ")": the "{" or ";" is read next
    // @param tags type the parameters declared without a type. Union (|) and array ([]) types are
    // skipped and a leading "?" is dropped: @param ?Foo $x types $x as Foo.
    if (def && !def->doc.empty()) {
        std::vector<std::pair<std::string, std::string>> tags;
        docTags(def->doc, "@param", tags);
        for (auto& [type, var] : tags)
            if (!var.empty() && !vars.count(var) && !isBuiltinType(type) &&
                type.find('|') == std::string::npos && type.find('[') == std::string::npos)
                vars[var] = resolveClass(type[0] == '?' ? std::string_view(type).substr(1) : type);
    }
    k = next(k);
    if (closure && isWord(k, "use")) { // use ($a, &$b)
        while (k < t_.size() && !is(k, ")"))
            ++k;
        k = next(k);
    }
    std::string returnType;
    // A return type runs to the body, a ";", "=>" or a variable; its class names become
    // references, and the first one becomes returnType.
    if (is(k, ":")) {
        const std::size_t from = next(k);
        k = from;
        while (k < t_.size() && !is(k, "{") && !is(k, ";") && !is(k, "=>") &&
               t_[k].kind() != TokenKind::Variable)
            k = next(k);
        addTypeReferences(from, k);
        returnType = typeOf(from, k);
    }
    if (def) {
        def = &symbols.definitions[std::size_t(index)];
        def->returnType = returnType;
        // The signature runs from "function" to the last header token, e.g. "function f(int $a):
        // Foo".
        const std::size_t last = prev(k) == std::string_view::npos ? k : prev(k);
        if (last < t_.size())
            def->signature = collapse(text_.substr(t_[i].begin(), t_[last].end() - t_[i].begin()));
        // Promoted constructor parameters also declare properties named without "$", and the
        // method's doc comment is cleared from them.
        for (std::size_t p : promoted) {
            const std::string name(text(p).substr(1));
            const int prop = addDefinition(SymbolKind::Property, p, name, currentClass() + "::" + name);
            symbols.definitions[std::size_t(prop)].container = currentClass();
            symbols.definitions[std::size_t(prop)].doc.clear();
        }
    }
    // Only a body opens a frame; an abstract or interface method that ends in ";" leaves no
    // pending Function frame.
    if (is(k, "{")) {
        pendingFrame_ = FrameType::Function;
        pendingDefinition_ = index;
        pendingVariables_ = std::move(vars);
    }
    // Returns the token before "{" or ";" so that punct() reads it.
    return prev(k) == std::string_view::npos ? k : prev(k);
}

// const A = 1, B = 2; (in a class: class constants; outside: global ones). Returns the last index read.
std::size_t Scanner::constants(std::size_t i, bool inClass) {
    std::size_t k = next(i);
    while (k < t_.size()) {
        if (isWord(k) && isWord(next(k))) k = next(k); // a typed class constant: const int A = 1
        // Reading stops at the first item that is not NAME =.
        if (!isWord(k) || !is(next(k), "=")) break;
        const std::string name(text(k));
        int index;
        if (inClass) {
            index = addDefinition(SymbolKind::ClassConstant, k, name, currentClass() + "::" + name);
            symbols.definitions[std::size_t(index)].container = currentClass();
        } else {
            // A global constant is qualified by the namespace, unlike one made by define().
            index = addDefinition(SymbolKind::Constant, k, name, ns_.empty() ? name : ns_ + '\\' + name);
        }
        const std::size_t end = skipValue(next(next(k)));
        // The signature is the item's own text, e.g. "A = 1", at most 120 bytes.
        symbols.definitions[std::size_t(index)].signature = collapse(
            text_.substr(t_[k].begin(), (end < t_.size() ? t_[end].begin() : text_.size()) - t_[k].begin()),
            120);
        // After the last item the result is the token before ";" so that punct() reads it; at the
        // end of the tokens it is the last token.
        if (!is(end, ",")) return end >= t_.size() ? t_.size() - 1 : prev(end);
        k = next(end);
    }
    return k > i ? prev(k) : i;
}

// The class of the expression before "->" at `arrow`, when it is $this or a variable of known type.
std::string Scanner::receiverType(std::size_t arrow) const {
    // Only a plain variable right before the arrow counts: in $a->b->c() the second arrow follows
    // a name, so its receiver is unknown.
    const std::size_t r = prev(arrow);
    if (r == std::string_view::npos || t_[r].kind() != TokenKind::Variable) return {};
    const std::size_t before = prev(r);
    // $o->$p->, Foo::$p-> and $$p-> are member or variable-variable accesses, whose types are not
    // tracked.
    if (before != std::string_view::npos &&
        (is(before, "->") || is(before, "?->") || is(before, "::") || is(before, "$")))
        return {};
    const std::string_view name = text(r);
    // $this is the enclosing named class, and empty inside an anonymous one.
    if (name == "$this") return currentClass();
    const auto& vars = variables();
    const auto v = vars.find(std::string(name));
    return v == vars.end() ? std::string() : v->second;
}

// A variable followed by "=": records its type when the right side tells it.
void Scanner::assignment(std::size_t var) {
    const std::size_t eq = next(var);
    const std::size_t r = next(eq);
    const std::string name(text(var));
    std::string type;
    if (!pendingVarType_.empty()) {
        type = pendingVarType_;
        pendingVarType_.clear();
    } else if (isWord(r, "new") && isWord(next(r))) {
        // $x = new Foo gives the class, resolved.
        type = resolveClass(text(next(r)));
    } else if (isWord(r) && is(next(r), "(") && !isKeyword(text(r))) {
        auto [primary, fallback] = resolveFunction(text(r), false);
        // $x = f() gives kFunctionResult followed by the primary and fallback names joined by "|",
        // e.g. App\f|f in namespace App.
        type = std::string(kFunctionResult) + primary + '|' + fallback;
    } else if (isWord(r) && is(next(r), "::") && isWord(next(next(r))) && is(next(next(next(r))), "(")) {
        // $x = Foo::make() gives kMethodResult followed by the class and method joined by "::".
        type = std::string(kMethodResult) + resolveClass(text(r)) + "::" + std::string(text(next(next(r))));
    } else if (t_.size() > r && t_[r].kind() == TokenKind::Variable &&
               (is(next(r), "->") || is(next(r), "?->")) && isWord(next(next(r))) &&
               is(next(next(next(r))), "(")) {
        // $x = $y->make() is typed only when $y's class is known.
        const std::string cls = receiverType(next(r));
        if (!cls.empty()) type = std::string(kMethodResult) + cls + "::" + std::string(text(next(next(r))));
    } else if (r < t_.size() && t_[r].kind() == TokenKind::Variable &&
               (is(next(r), ";") || is(next(r), ")"))) {
        // $x = $y; or ($x = $y) copies the type of $y.
        const auto& vars = variables();
        if (auto v = vars.find(std::string(text(r))); v != vars.end()) type = v->second;
    }
    // A variable given different things in one function is marked "~": its last known type still
    // helps completion, but nothing is reported as missing on it.
    auto& vars = variables();
    const auto known = vars.find(name);
    // Example: $x = new A and then $x = new B gives ~B. A first assignment with no known type
    // gives ~, and a later untyped one keeps the last type, now marked.
    if (known == vars.end())
        vars[name] = type.empty() ? std::string(1, '~') : type;
    else if (known->second != type)
        known->second =
            '~' + (type.empty()
                       ? std::string(std::string_view(known->second).substr(known->second[0] == '~' ? 1 : 0))
                       : type);
}

void Scanner::comment(std::size_t i) {
    const std::string_view c = text(i);
    if (c.size() < 5 || c.substr(0, 3) != "/**") return;
    doc_ = c;
    std::vector<std::pair<std::string, std::string>> tags;
    docTags(c, "@var", tags);
    for (auto& [type, var] : tags) {
        // Builtin and array types give no class, and for a nullable or union type the first member
        // is used: ?Foo|null gives Foo, while int|Foo gives nothing.
        if (isBuiltinType(type) || type.find('[') != std::string::npos) continue;
        std::string_view t = type;
        if (!t.empty() && t[0] == '?') t.remove_prefix(1);
        if (const std::size_t bar = t.find('|'); bar != std::string_view::npos) t = t.substr(0, bar);
        if (t.empty() || isBuiltinType(t)) continue;
        // Without a variable, the type waits for the next assignment; with one, it is set at once
        // in the current function's variables.
        if (var.empty())
            pendingVarType_ = resolveClass(t);
        else
            variables()[var] = resolveClass(t);
    }
}

void Scanner::closeBracket(char open) {
    // The innermost bracket of the same kind is closed, and any brackets left open above it are
    // dropped with it; a closer with no opener of its kind changes nothing.
    for (std::size_t d = brackets_.size(); d-- > 0;) {
        if (brackets_[d].open != open) continue;
        const Bracket b = brackets_[d];
        brackets_.resize(d);
        if (b.reference >= 0) {
            // The argument count is the commas plus one, less a trailing comma, or 0 when nothing
            // was inside: f() gives 0, f(a, b,) gives 2, and f(...$xs) gives -1.
            int args = b.anything ? b.commas + 1 - (b.lastComma ? 1 : 0) : 0;
            symbols.references[std::size_t(b.reference)].argCount =
                std::int16_t(b.spread ? -1 : std::min(args, 999));
        }
        return;
    }
}

void Scanner::punct(std::size_t i) {
    const std::string_view p = text(i);
    // Every token inside a bracket except a closer updates the innermost bracket; a comma counts
    // as a separator, and anything else counts as content.
    if (!brackets_.empty() && p != ")" && p != "]" && p != "}") {
        Bracket& b = brackets_.back();
        if (p == ",") {
            ++b.commas;
            b.lastComma = true;
        } else {
            b.anything = true;
            b.lastComma = false;
            if (p == "...") b.spread = true;
        }
    }
    if (p == "(" || p == "[" || p == "{") {
        if (!brackets_.empty()) {
            brackets_.back().anything = true;
            brackets_.back().lastComma = false;
        }
        // An opening bracket is itself content of the bracket around it, and a "(" takes the call
        // reference recorded just before it.
        brackets_.push_back(Bracket{p[0], p == "(" ? pendingCall_ : -1});
    }
    // pendingCall_ lasts for one token: only a "(" right after the call's name belongs to it.
    pendingCall_ = -1;
    if (p == ")") closeBracket('(');
    if (p == "]") closeBracket('[');
    // Each "{" pushes both a bracket and a frame; the frame takes the kind and definition a header
    // left pending, or else it is a Block.
    if (p == "{") {
        Frame f;
        f.type = pendingFrame_;
        f.definition = pendingDefinition_;
        if (f.type == FrameType::Function) f.variables = std::move(pendingVariables_);
        frames_.push_back(std::move(f));
        pendingFrame_ = FrameType::Block;
        pendingDefinition_ = -1;
        pendingVariables_.clear();
        doc_ = {};
    } else if (p == "}") {
        // The closing brace sets the end offset of the class or function it closes, so a
        // definition spans its body.
        closeBracket('{');
        if (!frames_.empty()) {
            const Frame& f = frames_.back();
            if (f.definition >= 0) symbols.definitions[std::size_t(f.definition)].endOffset = t_[i].end();
            // Closing a Namespace frame returns to the global namespace.
            if (f.type == FrameType::Namespace) ns_.clear();
            frames_.pop_back();
        }
        doc_ = {};
    } else if (p == ";" || p == "?>") {
        // The end of a statement drops the pending doc comment, the @var type and the frame kind.
        doc_ = {};
        pendingVarType_.clear();
        pendingFrame_ = FrameType::Block;
    }
}

void Scanner::variable(std::size_t i) {
    if (!brackets_.empty()) {
        brackets_.back().anything = true;
        brackets_.back().lastComma = false;
    }
    pendingCall_ = -1;
    // A variable directly in a class body, not inside brackets, is a property declaration; method
    // bodies are Function frames and parameters sit inside "(", so neither matches.
    const bool classBody = !frames_.empty() && frames_.back().type == FrameType::Class &&
                           (brackets_.empty() || brackets_.back().open == '{');
    if (classBody) { // a property: public ?int $x = 1, $y;
        std::size_t s = i;
        // Walks back over the declaration's modifiers and type tokens (words, ?, |, &,
        // parentheses): for public static ?Foo $x, s lands on public.
        while (s > 0 && (isWord(s - 1) || is(s - 1, "?") || is(s - 1, "|") || is(s - 1, "&") ||
                         is(s - 1, "(") || is(s - 1, ")")))
            --s;
        const std::string name(text(i).substr(1));
        const int index = addDefinition(SymbolKind::Property, i, name, currentClass() + "::" + name);
        Definition& d = symbols.definitions[std::size_t(index)];
        d.container = currentClass();
        // returnType holds the property's declared class type, and isStatic comes from a static
        // among the modifiers.
        d.returnType = typeOf(s, i);
        for (std::size_t b = s; b < i; ++b)
            if (isWord(b, "static")) d.isStatic = true;
        // In public int $a = 1, $b the second property's signature is only $b, because the walk
        // back stops at the comma.
        d.signature = collapse(text_.substr(t_[s].begin(), t_[i].end() - t_[s].begin()), 160);
        return;
    }
    // Assignments to $this are not tracked, because its type comes from the enclosing class.
    if (is(next(i), "=") && text(i) != "$this") assignment(i);
}

// A name after "->", "?->" or "::": a method, property or class constant. False for other names.
bool Scanner::memberWord(std::size_t i, std::size_t b) {
    if (b == std::string_view::npos) return false;
    const std::string_view w = text(i);
    const std::size_t n = next(i);
    if (is(b, "->") || is(b, "?->")) {
        // After "->" or "?->", a name followed by "(" is a method call whose "(" will count its
        // arguments; otherwise it is a property. The qualifier is the receiver's class, or empty
        // when that is unknown.
        const std::string cls = receiverType(b);
        if (is(n, "("))
            pendingCall_ = addReference(ReferenceKind::MethodCall, i, std::string(w), cls);
        else
            addReference(ReferenceKind::PropertyAccess, i, std::string(w), cls);
        return true;
    }
    if (!is(b, "::")) return false;
    const std::size_t scope = prev(b);
    // After "::" the scope is the word before it, resolved, with self, static and parent included;
    // a variable scope such as $x::f() gives an empty class.
    const std::string cls = scope != std::string_view::npos && isWord(scope) ? resolveClass(text(scope)) : "";
    // Foo::class is skipped; other names without "(" are class constants.
    if (is(n, "("))
        pendingCall_ = addReference(ReferenceKind::StaticCall, i, std::string(w), cls);
    else if (lowerAscii(w) != "class")
        addReference(ReferenceKind::ClassConstant, i, std::string(w), cls);
    return true;
}

// define('NAME', ...) and class_alias('Original', 'Alias'): what their string arguments define.
void Scanner::definingCall(std::size_t i, const std::string& lower) {
    // The arguments are read at fixed positions: "(", first, ",", second; any other shape defines
    // nothing.
    const std::size_t n = next(i), first = next(n), comma = next(first), second = next(comma);
    const bool firstString = first < t_.size() && t_[first].kind() == TokenKind::String;
    auto literal = [&](std::size_t k) {
        std::string v = trimQuotes(text(k));
        if (!v.empty() && v[0] == '\\') v.erase(0, 1);
        // The name must be a plain literal; a string containing "$", a blank or "{" gives nothing.
        return v.find_first_of("$ {") == std::string::npos ? v : std::string();
    };
    if (lower == "define" && firstString) {
        const std::string name = literal(first);
        // define() names are global, so the name is its own qualified name, with no namespace
        // added.
        if (!name.empty()) addDefinition(SymbolKind::Constant, first, name, name);
    } else if (lower == "class_alias" && firstString && is(comma, ",") && second < t_.size() &&
               t_[second].kind() == TokenKind::String) {
        // The alias is a class that has all the original has.
        const std::string original = literal(first), alias = literal(second);
        if (!original.empty() && !alias.empty()) {
            // Example: class_alias('App\Foo', 'App\Bar') defines class Bar, qualified App\Bar,
            // with App\Foo as its parent.
            const int index =
                addDefinition(SymbolKind::Class, second, alias.substr(alias.rfind('\\') + 1), alias);
            symbols.definitions[std::size_t(index)].parents.push_back(original);
        }
    }
    // The call is still recorded as a reference to define or class_alias, so its arguments are
    // counted.
    pendingCall_ = addReference(ReferenceKind::Call, i, lower);
}

// A call of a function by its name: names the file checks before use are noted, and a function
// that reads its arguments as a list takes any number of them.
void Scanner::functionCall(std::size_t i, const std::string& lower) {
    if (lower == "function_exists" || lower == "class_exists" || lower == "interface_exists" ||
        lower == "trait_exists" || lower == "enum_exists" || lower == "is_callable" || lower == "defined" ||
        lower == "method_exists") {
        // Each string argument up to the first ")" is noted in lower case without a leading
        // backslash: function_exists('\Foo\bar') notes foo\bar.
        for (std::size_t k = next(next(i)); k < t_.size() && !is(k, ")"); k = next(k))
            if (t_[k].kind() == TokenKind::String) {
                std::string g = trimQuotes(text(k));
                if (!g.empty() && g[0] == '\\') g.erase(0, 1);
                if (!g.empty()) symbols.guardedNames.push_back(lowerAscii(g));
            }
    }
    if (lower == "func_get_args" || lower == "func_get_arg" || lower == "func_num_args") {
        // A function that reads its arguments this way takes any count, so the innermost Function
        // frame's definition gets maxArgs -1; inside a closure nothing changes, because its frame
        // has no definition.
        for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
            if (f->type == FrameType::Function) {
                if (f->definition >= 0) symbols.definitions[std::size_t(f->definition)].maxArgs = -1;
                break;
            }
    }
    // The call is recorded under its resolved name, with the global name as fallback, and the "("
    // that follows counts its arguments.
    auto [primary, fallback] = resolveFunction(text(i), false);
    pendingCall_ = addReference(ReferenceKind::Call, i, primary, {}, fallback);
}

void Scanner::word(std::size_t i) {
    // A word is content of the innermost bracket for argument counting.
    if (!brackets_.empty()) {
        brackets_.back().anything = true;
        brackets_.back().lastComma = false;
    }
    pendingCall_ = -1;
    const std::string_view w = text(i);
    const std::size_t n = next(i);
    const std::size_t b = prev(i);
    // Names after "->", "?->" or "::" are members and are handled there first, so $x->class is not
    // taken as a declaration.
    if (memberWord(i, b)) return;
    // Longer words are not lowered, so they match none of the keywords below.
    const std::string lower = w.size() <= 16 ? lowerAscii(w) : std::string();
    const bool inClassBody = !frames_.empty() && frames_.back().type == FrameType::Class;
    const bool inAnonBody = !frames_.empty() && frames_.back().type == FrameType::AnonymousClass;
    // Inside a class body namespace is not a statement.
    if (lower == "namespace" && !inClassBody) {
        stopIndex_ = namespaceStatement(i);
    } else if (lower == "use") {
        // In a class body use imports traits; after ")" it belongs to a closure; inside any
        // function it is not an import.
        if (inClassBody || inAnonBody)
            stopIndex_ = traitUse(i);
        else if (b == std::string_view::npos || !is(b, ")"))
            if (std::none_of(frames_.begin(), frames_.end(),
                             [](const Frame& f) { return f.type == FrameType::Function; }))
                stopIndex_ = useStatement(i);
    } else if (lower == "class" || lower == "interface" || lower == "trait" || lower == "enum") {
        stopIndex_ = classHeader(i);
    } else if (lower == "function" || lower == "fn") {
        // Arrow functions (fn) are not read as headers; the cases below read the types of their
        // parameters.
        if (lower == "function") stopIndex_ = functionHeader(i);
    } else if (lower == "const") {
        stopIndex_ = constants(i, inClassBody);
    } else if (lower == "case" && inClassBody && isWord(n) && !is(next(n), "::")) {
        // case NAME in a class body is an enum case, because enums open Class frames; a case
        // followed by "::" is not a declaration.
        const std::string name(text(n));
        const int index = addDefinition(SymbolKind::EnumCase, n, name, currentClass() + "::" + name);
        symbols.definitions[std::size_t(index)].container = currentClass();
        stopIndex_ = n;
    } else if (lower == "new") {
        // new class is left to classHeader; the reference becomes pendingCall_ so that the
        // constructor's "(" counts its arguments.
        if (isWord(n) && !isWord(n, "class")) {
            pendingCall_ = addReference(ReferenceKind::New, n, resolveClass(text(n)));
            stopIndex_ = n;
        }
    } else if (lower == "instanceof" || lower == "extends" || lower == "implements" || lower == "insteadof") {
        // Only the class after instanceof is referenced here.
        if (isWord(n) && lower == "instanceof") {
            addReference(ReferenceKind::ClassName, n, resolveClass(text(n)));
            stopIndex_ = n;
        }
    } else if (lower == "catch" && is(n, "(")) {
        // catch (A | B $e): each class is referenced, and $e takes the type written just before
        // it.
        std::size_t k = next(n);
        for (; k < t_.size() && !is(k, ")") && t_[k].kind() != TokenKind::Variable; k = next(k))
            if (isWord(k)) addReference(ReferenceKind::ClassName, k, resolveClass(text(k)));
        if (k < t_.size() && t_[k].kind() == TokenKind::Variable) {
            variables()[std::string(text(k))] = resolveClass(text(prev(k)));
            stopIndex_ = k;
        }
    } else if ((lower == "define" || lower == "class_alias") && is(n, "(")) {
        definingCall(i, lower);
    } else if (inClassBody && !is(n, "(") && !is(n, "::")) {
        if (!isKeyword(w) && !isBuiltinType(w) && !isModifier(w))
            addReference(ReferenceKind::ClassName, i, resolveClass(w)); // a property's type
    } else if (is(n, "::")) {
        // Foo:: references Foo; self, static and parent name the class itself and are not
        // references.
        if (lower != "self" && lower != "static" && lower != "parent")
            addReference(ReferenceKind::ClassName, i, resolveClass(w));
    } else if (is(n, "(")) {
        // if (, array (, isset ( and the name in a function declaration are not calls.
        if (isKeyword(w) || (b != std::string_view::npos && (isWord(b, "function") || isWord(b, "fn"))))
            return;
        // Names over 32 bytes are passed without their lowered form, so they match none of the
        // special calls, but they are still recorded.
        functionCall(i, w.size() <= 32 ? lowerAscii(w) : std::string());
    } else if (t_.size() > n && (t_[n].kind() == TokenKind::Variable || is(n, "...") || is(n, "&")) &&
               !isKeyword(w) && !isBuiltinType(w)) {
        addReference(ReferenceKind::ClassName, i, resolveClass(w)); // a type: fn(Klasa $x)
    } else if (!isKeyword(w) && !isBuiltinType(w) && !is(n, "=") && !is(n, "\\") && !isWord(n) &&
               !(is(n, ":") && b != std::string_view::npos && (is(b, "(") || is(b, ","))) &&
               !(b != std::string_view::npos &&
                 (isWord(b, "goto") || isWord(b, "as") || isWord(b, "function") || isWord(b, "const")))) {
        // Any other bare name is a constant, except an assignment target, a name followed by "\"
        // or by a word, a named argument (name: after "(" or ","), a goto label, and a name after
        // as, function or const.
        auto [primary, fallback] = resolveFunction(w, true);
        addReference(ReferenceKind::Constant, i, primary, {}, fallback);
    }
}

void Scanner::run(std::uint32_t stopAt) {
    for (std::size_t i = 0; i < t_.size(); ++i) {
        // Tokens that start at or after stopAt are not read, so scanContext sees the state before
        // that offset.
        if (t_[i].begin() >= stopAt) break;
        // A reader that consumes tokens sets stopIndex_ to the last one it took; otherwise the
        // walk goes on with the next token.
        stopIndex_ = i;
        switch (t_[i].kind()) {
        case TokenKind::Comment:
            comment(i);
            break;
        case TokenKind::Word:
            word(i);
            break;
        case TokenKind::Variable:
            variable(i);
            break;
        case TokenKind::String:
            // A string is argument content too, and it ends any pending call, because a string
            // after a name is not that name's "(".
            if (!brackets_.empty()) {
                brackets_.back().anything = true;
                brackets_.back().lastComma = false;
            }
            pendingCall_ = -1;
            break;
        case TokenKind::Punct:
            // Attributes are skipped whole, so names inside them make no references and open no
            // brackets.
            if (is(i, "#[")) {
                stopIndex_ = skipAttribute(i);
                break;
            }
            punct(i);
            break;
        }
        if (stopIndex_ > i) {
            // Tokens a statement reader took: brackets among them are balanced or do not matter,
            // but the "{" or ";" that ends a header is read again as punctuation.
            i = stopIndex_;
        }
    }
}

// The state where run() stopped: the namespace, the enclosing named class and its parent, the
// innermost function's variables (or those of the top level) and the class aliases.
ScanContext Scanner::context() const {
    ScanContext c;
    c.ns = ns_;
    c.className = currentClass();
    c.parentName = currentParent();
    c.variables = variables();
    c.classAliases = classAliases_;
    return c;
}

} // namespace

std::string ScanContext::resolveClass(std::string_view name) const {
    if (name.empty()) return {};
    if (name[0] == '\\') return std::string(name.substr(1));
    const std::string lower = lowerAscii(name);
    if (lower == "self" || lower == "static") return className;
    if (lower == "parent") return parentName;
    const std::size_t slash = name.find('\\');
    if (auto a = classAliases.find(lowerAscii(name.substr(0, slash))); a != classAliases.end())
        return slash == std::string_view::npos ? a->second : a->second + std::string(name.substr(slash));
    return ns.empty() ? std::string(name) : ns + '\\' + std::string(name);
}

// Reads every token, moves the definitions and references out of their pieces, and stores the
// text's digest as source.
FileSymbols scanSymbols(std::string_view text, const TokenList& tokens) {
    Scanner s(text, tokens);
    s.run(UINT32_MAX);
    FileSymbols symbols = s.symbols.take();
    symbols.source = digestOf(text);
    return symbols;
}

// Scans only up to offset and returns the state there; the symbols found on the way are dropped.
ScanContext scanContext(std::string_view text, const TokenList& tokens, std::uint32_t offset) {
    Scanner s(text, tokens);
    s.run(offset);
    return s.context();
}

// Lexes the text itself; the tokens are dropped when the scan returns.
FileSymbols scanText(std::string_view text) {
    const TokenList tokens = lexerTokens(text);
    return scanSymbols(text, tokens);
}

} // namespace wertan::index
