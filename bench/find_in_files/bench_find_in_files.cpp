// Find in files against ripgrep (`rg`) on the same folder, mask and words, in the same run: each
// search runs a few times in turn with rg's, the files already in the page cache, and the medians of
// the wall times and their ratio are printed. The program's search reports each match's line and
// column as the results panel needs them; rg prints each matching line with its number.
//
//   bench_find_in_files [FOLDER] [REPETITIONS]
//
// FOLDER defaults to WordPress as Debian ships it (see bench/index/accuracy.sh for fetching it).
#include "search/find_in_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace wertan;
using namespace wertan::search;

namespace {

struct Case {
    const char* name;
    const char* word;
    bool wholeWords;
    bool matchCase;
};

const Case kCases[] = {
    {"word, case kept", "esc_html", false, true},
    {"whole word", "esc_html", true, true},
    {"case ignored", "wp_insert_post", false, false},
    {"rare word", "get_avatar_data", false, true},
};

const char* kMask = "*.php;*.inc;*.js;*.css";

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One search by the program; the wall time in ms, the number of matches through `matches`.
double runProgram(const QString& folder, const Case& c, std::size_t* matches) {
    FindInFiles search;
    SearchRequest request;
    request.match = {c.word, "", c.wholeWords, c.matchCase, false};
    request.mask = QString::fromLatin1(kMask);
    request.folder = folder;
    QEventLoop loop;
    QObject::connect(&search, &FindInFiles::finished, &loop, [&](const SearchSummary& summary) {
        *matches = summary.matches;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!search.start(request, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(2);
    }
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e6;
}

QStringList rgArguments(const QString& folder, const Case& c, bool count) {
    QStringList args{QStringLiteral("--fixed-strings"), QStringLiteral("--no-config")};
    args << (count ? QStringLiteral("--count-matches") : QStringLiteral("--line-number"));
    if (c.wholeWords) args << QStringLiteral("--word-regexp");
    if (!c.matchCase) args << QStringLiteral("--ignore-case");
    for (const QString& glob : QString::fromLatin1(kMask).split(QLatin1Char(';')))
        args << QStringLiteral("--iglob") << glob;
    args << QStringLiteral("--") << QString::fromUtf8(c.word) << folder;
    return args;
}

// One search by rg, its output read and thrown away; the wall time in ms.
double runRg(const QString& folder, const Case& c) {
    // Its output is read through a pipe: written to /dev/null rg would stop at each file's first match.
    QProcess rg;
    QElapsedTimer timer;
    timer.start();
    rg.start(QStringLiteral("rg"), rgArguments(folder, c, false));
    if (!rg.waitForFinished(60000)) {
        std::fprintf(stderr, "rg did not run: %s\n", qPrintable(rg.errorString()));
        std::exit(2);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    rg.readAllStandardOutput();
    return ms;
}

std::size_t rgMatches(const QString& folder, const Case& c) {
    QProcess rg;
    rg.start(QStringLiteral("rg"), rgArguments(folder, c, true));
    rg.waitForFinished(60000);
    std::size_t total = 0;
    for (const QByteArray& line : rg.readAllStandardOutput().split('\n')) {
        const qsizetype colon = line.lastIndexOf(':');
        if (colon > 0) total += line.mid(colon + 1).toULongLong();
    }
    return total;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral("/tmp/wordpress-index/usr/share/wordpress");
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    std::printf("folder %s, mask %s, %d repetitions, %d threads\n", qPrintable(folder), kMask, repetitions,
                QThread::idealThreadCount());
    std::printf("%-16s %8s %10s %8s %8s %7s\n", "case", "matches", "rg matches", "ours ms", "rg ms", "ratio");
    for (const Case& c : kCases) {
        std::size_t matches = 0;
        runProgram(folder, c, &matches); // the page cache warmed for both
        runRg(folder, c);
        std::vector<double> ours, theirs;
        for (int i = 0; i < repetitions; ++i) {
            ours.push_back(runProgram(folder, c, &matches));
            theirs.push_back(runRg(folder, c));
        }
        const double a = median(ours), b = median(theirs);
        std::printf("%-16s %8zu %10zu %8.1f %8.1f %7.2f\n", c.name, matches, rgMatches(folder, c), a, b,
                    a / b);
    }
    return 0;
}
