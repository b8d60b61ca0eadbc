// Arbitrary bytes as a PHP file: the scan never fails, every place it reports lies inside the
// text, the symbols survive the cache format, and the raw bytes read as a cache are refused or read
// without harm.
#include "index/document_parser.h"
#include "index/index_cache.h"
#include "index/source_text.h"
#include "index/symbol_scanner.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace wertan::index;

namespace {

void checkPlaces(const FileSymbols& s, const std::string& text) {
    for (const Definition& d : s.definitions)
        if (d.place.offset + d.nameLength > text.size() || d.place.line == 0 || d.place.column == 0)
            __builtin_trap();
    for (const Reference& r : s.references)
        if (r.place.offset + r.length > text.size() || r.place.line == 0 || r.place.column == 0)
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = phpSourceText(bytes);
    const FileSymbols lexed = scanText(text);
    checkPlaces(lexed, text);

    DocumentParser parser;
    parser.setText(text);
    checkPlaces(parser.symbols(), text);
    // An edit in the middle: the incremental parse keeps the same text as a plain replacement.
    const std::uint32_t at = std::uint32_t(text.size() / 2);
    parser.replace(at, std::uint32_t(std::min<std::size_t>(3, text.size() - at)), "{$x->y(");
    std::string edited = text;
    edited.replace(at, std::min<std::size_t>(3, text.size() - at), "{$x->y(");
    if (parser.text() != edited) __builtin_trap();
    checkPlaces(parser.symbols(), edited);

    std::vector<FileEntry> files{FileEntry{"/p/a.php", 1, 2, std::make_shared<FileSymbols>(lexed)}};
    std::vector<FileEntry> back;
    if (!decodeIndexCache(encodeIndexCache("/p", files), "/p", &back) || back.size() != 1 ||
        *back[0].symbols != lexed)
        __builtin_trap();
    decodeIndexCache(bytes, "/p", &back);
    return 0;
}
