// Runs a fuzz target's entry point over its seed inputs, without libFuzzer: every file named on
// the command line, and every file under a folder named there, whole and cut short at a few
// lengths. A failing input ends the program the way it would end the fuzzer (a trap, a sanitizer's
// report); a missing input is an error, so a moved corpus is noticed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void runInput(const std::vector<std::uint8_t>& input) {
    // A copy of exactly the input's length, so that a read past its end is one past an allocation.
    const std::vector<std::uint8_t> whole(input);
    LLVMFuzzerTestOneInput(whole.data(), whole.size());
    for (const std::size_t length : {std::size_t(1), whole.size() / 2, whole.size() - 1}) {
        if (length == 0 || length >= whole.size()) continue;
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        LLVMFuzzerTestOneInput(cut.data(), cut.size());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "użycie: %s PLIK_LUB_KATALOG...\n", argv[0]);
        return 2;
    }
    LLVMFuzzerTestOneInput(nullptr, 0);
    std::size_t inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            runInput(readFile(path));
            ++inputs;
        } else if (std::filesystem::is_directory(path, error)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
                if (!entry.is_regular_file()) continue;
                runInput(readFile(entry.path()));
                ++inputs;
            }
        } else {
            std::fprintf(stderr, "Brak danych wejściowych: %s\n", argv[i]);
            return 1;
        }
    }
    std::printf("%zu danych wejściowych bez błędu\n", inputs);
    return inputs > 0 ? 0 : 1;
}
