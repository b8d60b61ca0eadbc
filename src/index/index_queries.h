#pragma once
// The questions the editor asks the index: the definition of the name at a place, the uses of a
// name, symbols by part of their name, completion at the caret and the outline of one file.
// Places in a document are byte offsets into its UTF-8 text.
#include "index/index_snapshot.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wertan::index {

struct Location {
    QString path;
    Place place;
    bool operator==(const Location&) const = default;
};

// The definition of the name at `offset` of a document's text (the document need not be saved).
std::optional<Location> definitionAt(const IndexSnapshot& index, const QString& path, std::string_view text,
                                     std::uint32_t offset);

// Every use of a function, class or constant ("foo", "Ns\Klasa", "STALA") or member
// ("Ns\Klasa::metoda"), sorted by file and place.
std::vector<Location> referencesOf(const IndexSnapshot& index, std::string_view name);

// Whether `typed` finds `name`: a prefix without regard to case, or the initials of its humps in
// order ("gPV" finds getPostValue, "gpv" and "get_p_v" too).
bool matchesName(std::string_view name, std::string_view typed);

// Functions, classes, constants and members whose name `query` finds (matchesName), the closest
// first, at most `limit`.
std::vector<SymbolRef> workspaceSymbols(const IndexSnapshot& index, std::string_view query,
                                        std::size_t limit = 200);

struct CompletionEntry {
    std::string name; // as inserted; properties after "::" with their "$"
    SymbolKind kind;
    std::string signature;
    std::string insertText; // functions and methods: the name with "()"
    std::string container;  // members: their class
    bool operator==(const CompletionEntry&) const = default;
};

// What to offer at the caret (`offset`, right after the typed part of a name): the project's
// functions, classes and constants, or after "->" and "::" the members of the class the
// expression before them is known to hold.
std::vector<CompletionEntry> completeAt(const IndexSnapshot& index, std::string_view text,
                                        std::uint32_t offset, std::size_t limit = 500);

// The name of what stands at `offset` as referencesOf() takes it ("foo", "Ns\Klasa",
// "Ns\Klasa::metoda"): a use resolved through the index, or a definition; empty when nothing is there.
std::string symbolNameAt(const IndexSnapshot& index, std::string_view text, std::uint32_t offset);

// While the arguments of a call are typed: the function or method called (for "new", the
// constructor) and which argument the caret is in (0 for the first).
struct SignatureHelp {
    Definition definition;
    QString path;
    int argument = 0;
};
std::optional<SignatureHelp> signatureAt(const IndexSnapshot& index, std::string_view text,
                                         std::uint32_t offset);

// What the tip of signature help shows: "Klasa::metoda($a, $b = 1): string", then the doc
// comment's text without its stars (at most a few lines); the argument the caret is in is the byte
// range [highlightStart, highlightEnd) of the first line.
struct SignatureTip {
    std::string text;
    std::uint32_t highlightStart = 0;
    std::uint32_t highlightEnd = 0;
    bool operator==(const SignatureTip&) const = default;
};
SignatureTip signatureTip(const Definition& definition, int argument);
// A doc comment's text: without "/**", "*/", the stars that start its lines and blank lines at
// either end.
std::string docCommentText(std::string_view doc);

struct OutlineItem {
    const Definition* definition;
    int depth; // 0 top level, 1 a member
};
// The classes with their members and the functions and constants of one file, in text order.
std::vector<OutlineItem> outline(const FileSymbols& symbols);
// The item the caret at `offset` of the file's text stands in: the innermost one that holds it
// from the start of the line of its name to the end of its body (a method before its class), -1
// when the caret is outside every item.
int outlineItemAt(const std::vector<OutlineItem>& items, std::string_view text, std::uint32_t offset);

} // namespace wertan::index
