// Reads arbitrary bytes as PHP_CodeSniffer's JSON report: a text that is no report gets a Polish
// reason, and the findings of one that is come in line order within each file.
#include "codestyle/style_findings.h"

#include <cstddef>
#include <cstdint>

using namespace wertan::codestyle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<StyleFinding> findings;
    QString error;
    if (!parseJsonReport(json, &findings, &error)) {
        if (error.isEmpty()) __builtin_trap();
        return 0;
    }
    for (std::size_t i = 1; i < findings.size(); ++i)
        if (findings[i].filePath == findings[i - 1].filePath && findings[i].line < findings[i - 1].line)
            __builtin_trap();
    for (const StyleFinding& finding : findings)
        (void)finding.polishText();
    return 0;
}
