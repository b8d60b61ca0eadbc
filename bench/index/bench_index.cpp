// bench_index [FOLDER]: the project index on a real project (default: WordPress as Debian ships
// it, unpacked under /tmp/wordpress-index by accuracy.sh). Measures, in one run:
//  - the scan of every file on one thread with the program's PHP lexer and with tree-sitter
//    (parse + the same scanner over the tree), and their ratio: the faster one scans projects;
//  - the cold index (a worker per core, no cache) and the start from the cache, wall time;
//  - the index's memory (resident size before and after, the snapshot held);
//  - completion at 200 places of the largest file, the references of esc_html, definitions at
//    200 call sites, and re-reading the largest file.
#include "index/document_parser.h"
#include "index/index_queries.h"
#include "index/project_index.h"
#include "index/source_text.h"
#include "index/symbol_scanner.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace wertan::index;

namespace {

long residentKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// CPU time of this thread, and of the whole process (every thread), in ms: the machine is shared,
// so wall times vary with the load while these do not.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Builds the index and waits for it in an event loop; returns the wall time in ms.
double buildIndex(ProjectIndex& index, const QString& folder) {
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QObject::connect(&index, &ProjectIndex::ready, &loop, &QEventLoop::quit);
    index.setRoot(folder);
    loop.exec();
    return ms(t);
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

void scans(const std::vector<std::string>& texts, std::size_t bytes) {
    double start = threadCpuMs();
    std::size_t defsLexer = 0, defsTree = 0;
    for (const std::string& text : texts)
        defsLexer += scanText(text).definitions.size();
    const double lexer = threadCpuMs() - start;
    start = threadCpuMs();
    DocumentParser parser;
    for (const std::string& text : texts) {
        parser.setText(text);
        defsTree += parser.symbols().definitions.size();
    }
    const double tree = threadCpuMs() - start;
    const double mb = double(bytes) / 1e6;
    std::printf("scan, one thread, CPU time: lexer %.0f ms (%.1f MB/s), tree-sitter %.0f ms (%.1f MB/s), "
                "tree-sitter/lexer %.1fx\n",
                lexer, mb / lexer * 1000, tree, mb / tree * 1000, tree / lexer);
    std::printf("definitions: lexer %zu, tree-sitter %zu\n", defsLexer, defsTree);
}

void queries(const IndexSnapshot& index, const QString& largest) {
    std::string text;
    QString error;
    readPhpSource(largest, &text, &error);
    const FileSymbols symbols = scanText(text);
    std::vector<double> completion, definition;
    std::size_t step = std::max<std::size_t>(1, symbols.references.size() / 200), offered = 0, resolved = 0;
    for (std::size_t i = 0; i < symbols.references.size(); i += step) {
        const Reference& r = symbols.references[i];
        QElapsedTimer t;
        t.start();
        offered += completeAt(index, text, r.place.offset + std::min<std::uint32_t>(3, r.length)).size();
        completion.push_back(ms(t));
        t.restart();
        resolved += definitionAt(index, largest, text, r.place.offset).has_value();
        definition.push_back(ms(t));
    }
    QElapsedTimer t;
    t.start();
    const std::size_t uses = referencesOf(index, "esc_html").size();
    const double refs = ms(t);
    t.restart();
    const std::size_t defs = scanText(text).definitions.size();
    const double rescan = ms(t);
    std::printf("completion in %s (%zu places): p50 %.2f ms, p95 %.2f ms (%zu entries)\n",
                qPrintable(index.relativePath(largest)), completion.size(), percentile(completion, 0.5),
                percentile(completion, 0.95), offered);
    std::printf("definition at the same places: p50 %.2f ms, p95 %.2f ms (%zu found)\n",
                percentile(definition, 0.5), percentile(definition, 0.95), resolved);
    std::printf("references of esc_html: %zu in %.1f ms\n", uses, refs);
    std::printf("re-reading the file (%zu definitions): %.1f ms\n", defs, rescan);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : "/tmp/wordpress-index/usr/share/wordpress";
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "Nie ma folderu %s (bench/index/accuracy.sh pobiera WordPressa).\n",
                     qPrintable(folder));
        return 2;
    }
    QTemporaryDir cache;
    const long before = residentKb();
    double cold = 0, warm = 0, coldCpu = 0, warmCpu = 0;
    long indexKb = 0;
    std::shared_ptr<const IndexSnapshot> snapshot;
    {
        ProjectIndex index;
        index.setCacheDirectory(cache.path());
        const double cpu = processCpuMs();
        cold = buildIndex(index, folder);
        coldCpu = processCpuMs() - cpu;
        snapshot = index.snapshot();
        indexKb = residentKb() - before;
    }
    {
        ProjectIndex index;
        index.setCacheDirectory(cache.path());
        const double cpu = processCpuMs();
        warm = buildIndex(index, folder);
        warmCpu = processCpuMs() - cpu;
    }
    std::printf("files: %zu, definitions: %zu, references: %zu\n", snapshot->files().size(),
                snapshot->definitionCount(), snapshot->referenceCount());
    std::printf("cold index: %.0f ms wall, %.0f ms CPU; from the cache: %.0f ms wall, %.0f ms CPU "
                "(cache/cold CPU %.2f); memory: %.1f MB resident\n",
                cold, coldCpu, warm, warmCpu, warmCpu / coldCpu, double(indexKb) / 1024);
    std::vector<std::string> texts;
    std::size_t bytes = 0;
    QString largest;
    std::size_t largestSize = 0;
    for (const FileEntry& f : snapshot->files()) {
        std::string text;
        QString error;
        if (!readPhpSource(f.path, &text, &error)) continue;
        bytes += text.size();
        if (text.size() > largestSize) {
            largestSize = text.size();
            largest = f.path;
        }
        texts.push_back(std::move(text));
    }
    scans(texts, bytes);
    const QString formatting = folder + "/wp-includes/formatting.php";
    queries(*snapshot, QFileInfo::exists(formatting) ? formatting : largest);
    return 0;
}
