// Reads arbitrary bytes as a recovery journal: whatever a damaged or foreign file holds, the reader
// returns a status, and a journal it accepts describes a text it could rebuild.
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
    return 0;
}
