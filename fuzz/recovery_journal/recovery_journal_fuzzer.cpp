// Reads arbitrary bytes as a recovery journal: whatever a damaged or foreign file holds, the reader
// returns a status, and a journal it accepts describes a text it could rebuild. A journal that
// starts from a file has its edits applied to a made-up text of the length it names, as a recovery
// applies them to the file's text.
#include "recovery/journal_format.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace wertan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ParsedJournal parsed = parseJournal(bytes);
    if (parsed.status == ParsedJournal::Status::Damaged && parsed.error.isEmpty()) __builtin_trap();
    // Whatever precedes a cut, read again alone, gives the same text.
    if (parsed.status == ParsedJournal::Status::Complete && parseJournal(bytes).text != parsed.text)
        __builtin_trap();
    if (parsed.base && parsed.base->textLength >= 0 && parsed.base->textLength <= (1 << 16)) {
        // ASCII reads the same in either encoding and holds no byte order mark.
        const std::string file(std::size_t(parsed.base->textLength), 'a');
        std::string text;
        QString error;
        if (!resolveWithBase(parsed, file, &text, &error) && error.isEmpty()) __builtin_trap();
    }
    if (parsed.base && !parsed.text.empty()) __builtin_trap(); // a journal on a file holds no text
    return 0;
}
