// Throughput of each colouring lexer on its own (PHP and HTML documents both with the page lexer and
// with their own language's lexer alone): a generated document of at least 20 MB per
// language (WERTAN_LEX_CORPUS_MB to change it), split into lines once, then lexed line by line from
// each line's state as an editor colours a whole document. MB/s counts the bytes handed to the
// lexer (line breaks excluded), in units of 10^6 bytes, per second of CPU time (the machines this
// runs on are shared; lexed_MB divided by the wall time gives the wall-clock figure).
#include "corpus.h"
#include "editor/lexers/lexers.h"
#include "editor/lexers/token_dump.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace wertan::lexers;

struct Corpus {
    std::string text;
    std::vector<std::string_view> lines;
    std::size_t lexedBytes = 0;
};

const Corpus& CorpusFor(Language language) {
    static std::map<Language, Corpus> corpora;
    auto [it, inserted] = corpora.try_emplace(language);
    if (inserted) {
        std::size_t megabytes = 20;
        if (const char* env = std::getenv("WERTAN_LEX_CORPUS_MB")) megabytes = std::strtoul(env, nullptr, 10);
        Corpus& c = it->second;
        c.text = bench::GenerateCorpus(language, megabytes * 1000 * 1000);
        c.lines = splitLines(c.text);
        for (std::string_view line : c.lines)
            c.lexedBytes += line.size();
    }
    return it->second;
}

void LexCorpusWith(benchmark::State& state, Language language, LineLexer lex) {
    const Corpus& corpus = CorpusFor(language);
    TokenBuffer tokens;
    std::size_t tokenCount = 0;
    for (auto _ : state) {
        LineState lineState;
        tokenCount = 0;
        for (std::string_view line : corpus.lines) {
            lineState = lex(line, lineState, tokens);
            tokenCount += tokens.size();
        }
        benchmark::DoNotOptimize(lineState);
        benchmark::DoNotOptimize(tokenCount);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * corpus.lexedBytes));
    state.counters["MB/s"] =
        benchmark::Counter(double(corpus.lexedBytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["corpus_MB"] = double(corpus.text.size()) / 1e6;
    state.counters["lexed_MB"] = double(corpus.lexedBytes) / 1e6;
    state.counters["bytes/token"] = double(corpus.lexedBytes) / double(tokenCount ? tokenCount : 1);
}

// A language's documents as the editor colours them: PHP and HTML pages with the page lexer.
void LexWholeCorpus(benchmark::State& state, Language language) {
    LexCorpusWith(state, language, lexerFor(language));
}

// The PHP and HTML lexers alone on the same pages: the PHP lexer's HTML is Text, the HTML lexer's
// scripts and style sheets are text.
void LexCorpusSingleLexer(benchmark::State& state, Language language) {
    LexCorpusWith(state, language, language == Language::Php ? &lexPhpLine : &lexHtmlLine);
}

} // namespace

BENCHMARK_CAPTURE(LexCorpusSingleLexer, php_alone, Language::Php)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(LexCorpusSingleLexer, html_alone, Language::Html)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(LexWholeCorpus, php, Language::Php)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(LexWholeCorpus, html, Language::Html)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(LexWholeCorpus, sql, Language::Sql)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(LexWholeCorpus, js, Language::JavaScript)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(LexWholeCorpus, css, Language::Css)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
