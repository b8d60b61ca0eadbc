// wertan-index: builds the project index of a folder and answers what the editor asks of it.
//   wertan-index [--bez-pamieci] FOLDER                   every definition: kind, name, file, line
//   wertan-index FOLDER --definition FILE:LINE:COL        the definition of the name there
//   wertan-index FOLDER --references NAME                 each use of a name as FILE:LINE
//   wertan-index FOLDER --complete FILE:LINE:COL          what completion offers at the caret
//   wertan-index FOLDER --diagnostics [FILE]              what the index finds wrong
//   wertan-index FOLDER --outline FILE | --symbols TEXT | --stats
#include "index/diagnostics.h"
#include "index/index_cache.h"
#include "index/index_queries.h"
#include "index/project_index.h"
#include "index/source_text.h"
#include "text/file_bytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace wertan::index;

namespace {

// Each message becomes one UTF-8 line on standard error, so errors never mix with the answers on
// standard output.
void err(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}
void out(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
}
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Printed for any argument list that parseArguments rejects, with exit code 2.
const char* kUsage = "Użycie: wertan-index [--bez-pamieci] FOLDER [--definition PLIK:WIERSZ:KOLUMNA | "
                     "--references NAZWA | --complete PLIK:WIERSZ:KOLUMNA | --diagnostics [PLIK] | "
                     "--outline PLIK | --symbols TEKST | --stats]";

// An empty action means listing every definition; cache false means the index neither reads nor
// writes its cache.
struct Request {
    QString folder;
    QString action;
    QString argument;
    bool cache = true;
};

// Each action may appear only once, and only one positional argument (the folder) is allowed; a
// second action, an unknown option or a second folder rejects the whole line.
bool parseArguments(const QStringList& args, Request& r) {
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--bez-pamieci" || a == "--no-cache") {
            r.cache = false;
        } else if (a == "--definition" || a == "--references" || a == "--complete" || a == "--outline" ||
                   a == "--symbols") {
            // The actions that need a value fail when it is missing.
            if (i + 1 >= args.size() || !r.action.isEmpty()) return false;
            r.action = a;
            r.argument = args[++i];
        } else if (a == "--diagnostics" || a == "--stats") {
            if (!r.action.isEmpty()) return false;
            r.action = a;
            // --diagnostics takes a following file only once the folder is known: "F --diagnostics
            // a.php" checks a.php, but in "--diagnostics F" F is the folder.
            if (a == "--diagnostics" && i + 1 < args.size() && !args[i + 1].startsWith("--") &&
                !r.folder.isEmpty())
                r.argument = args[++i];
        } else if (a.startsWith("--") || !r.folder.isEmpty()) {
            return false;
        } else {
            r.folder = a;
        }
    }
    // Accepted only once a folder was given.
    return !r.folder.isEmpty();
}

// FILE:LINE:COL (the file name may hold colons itself).
bool parsePosition(const QString& text, const QString& folder, QString& file, quint32& line,
                   quint32& column) {
    const int second = text.lastIndexOf(':');
    const int first = second > 0 ? text.lastIndexOf(':', second - 1) : -1;
    // Fails when there are fewer than two colons or the file part is empty, as in ":3:4".
    if (first <= 0) return false;
    bool okLine = false, okColumn = false;
    line = text.mid(first + 1, second - first - 1).toUInt(&okLine);
    column = text.mid(second + 1).toUInt(&okColumn);
    // A relative file is taken from the project folder, not from the working directory.
    file = QDir(folder).absoluteFilePath(text.left(first));
    // Lines and columns count from 1; zero or non-numeric parts fail.
    return okLine && okColumn && line > 0 && column > 0;
}

int listDefinitions(const IndexSnapshot& index) {
    std::vector<const FileEntry*> files;
    for (const FileEntry& f : index.files())
        files.push_back(&f);
    // Sorted by path so that the output does not depend on the index's order of files.
    std::sort(files.begin(), files.end(),
              [](const FileEntry* a, const FileEntry* b) { return a->path < b->path; });
    for (const FileEntry* f : files) {
        const QString rel = index.relativePath(f->path);
        for (const Definition& d : f->symbols->definitions)
            out(QStringLiteral("%1\t%2\t%3\t%4")
                    .arg(kindWord(d.kind), q(d.qualifiedName), rel)
                    .arg(d.place.line));
    }
    return 0;
}

// The reason for a failed read is printed here, so callers only need the result.
bool readSource(const QString& file, std::string& text) {
    QString error;
    if (!readPhpSource(file, &text, &error)) {
        err(error);
        return false;
    }
    return true;
}

// Returns 2 for a malformed position or an unreadable file, 1 when no definition is found, and 0
// otherwise.
int positionQuery(const IndexSnapshot& index, const Request& r) {
    QString file;
    quint32 line = 0, column = 0;
    if (!parsePosition(r.argument, r.folder, file, line, column)) {
        err(QStringLiteral("Miejsce „%1” nie ma postaci PLIK:WIERSZ:KOLUMNA.").arg(r.argument));
        return 2;
    }
    std::string text;
    // The text is read from disk, so the query uses the file's saved content.
    if (!readSource(file, text)) return 2;
    const std::uint32_t offset = offsetOfPosition(text, line, column);
    // Any other action sent here is --complete, which lists one entry per line: name, kind,
    // signature.
    if (r.action == "--definition") {
        const auto found = definitionAt(index, file, text, offset);
        if (!found) {
            err(QStringLiteral("Nie znaleziono definicji nazwy w miejscu %1.").arg(r.argument));
            return 1;
        }
        out(QStringLiteral("%1:%2").arg(index.relativePath(found->path)).arg(found->place.line));
        return 0;
    }
    for (const CompletionEntry& e : completeAt(index, text, offset))
        out(QStringLiteral("%1\t%2\t%3").arg(q(e.name), QString::fromUtf8(kindName(e.kind)), q(e.signature)));
    return 0;
}

// PHP's own functions' argument counts from the program's function catalogue, beside the tool in
// the build (build/program/data) or in the installed program's folder.
ArgumentCounts catalogueCounts() {
    // The data folder beside the tool in the build is tried first, then the installed program's
    // data folder.
    ArgumentCounts counts;
    const QString bin = QCoreApplication::applicationDirPath();
    for (const QString& data : {bin + "/../program/data", bin + "/data"}) {
        for (const char* name : {"functions.dat", "functions2.dat"}) {
            std::string text;
            QString error;
            // A missing or unreadable catalogue file is skipped silently; empty counts are
            // reported by the caller.
            if (wertan::readFileBytes(data + '/' + name, &text, &error)) counts.addCatalogue(text);
        }
        // The first folder that gives any counts wins, so the two folders' catalogues are never
        // merged.
        if (!counts.empty()) break;
    }
    return counts;
}

int diagnostics(const IndexSnapshot& index, const Request& r) {
    // Without the cache, an empty directory is passed, so the PHP installation's names are not
    // cached.
    const PhpBuiltins& php = PhpBuiltins::installed(r.cache ? defaultCacheDirectory() : QString());
    // Missing PHP or a missing catalogue only narrows what is checked, with a warning; the run
    // still succeeds.
    if (!php.available())
        err(QStringLiteral("Nie znaleziono PHP: nazwy funkcji i klas PHP nie są sprawdzane."));
    const ArgumentCounts counts = catalogueCounts();
    if (counts.empty())
        err(QStringLiteral(
            "Nie znaleziono katalogu funkcji PHP: liczba argumentów funkcji PHP nie jest sprawdzana."));
    // A named file is resolved against the project folder; an empty argument checks every file.
    const QString only = r.argument.isEmpty() ? QString() : QDir(r.folder).absoluteFilePath(r.argument);
    std::vector<const FileEntry*> files;
    for (const FileEntry& f : index.files())
        if (only.isEmpty() || f.path == QFileInfo(only).absoluteFilePath()) files.push_back(&f);
    std::sort(files.begin(), files.end(),
              [](const FileEntry* a, const FileEntry* b) { return a->path < b->path; });
    // Files in path order, then each file's diagnostics in the order diagnose gives, as
    // FILE:LINE:COL: message.
    for (const FileEntry* f : files)
        for (const Diagnostic& d : diagnose(index, *f->symbols, php, &counts))
            out(QStringLiteral("%1:%2:%3: %4")
                    .arg(index.relativePath(f->path))
                    .arg(d.place.line)
                    .arg(d.place.column)
                    .arg(d.message));
    return 0;
}

int answer(const ProjectIndex& project, const Request& r) {
    // The snapshot is held for the whole answer, so every query sees the same index.
    const auto snapshot = project.snapshot();
    const IndexSnapshot& index = *snapshot;
    if (r.action.isEmpty()) return listDefinitions(index);
    if (r.action == "--definition" || r.action == "--complete") return positionQuery(index, r);
    if (r.action == "--references") {
        for (const Location& l : referencesOf(index, r.argument.toStdString()))
            out(QStringLiteral("%1:%2").arg(index.relativePath(l.path)).arg(l.place.line));
        return 0;
    }
    if (r.action == "--diagnostics") return diagnostics(index, r);
    if (r.action == "--outline") {
        // A file outside the index, or one the index did not take, gives exit code 1.
        const FileEntry* f = index.file(QDir(r.folder).absoluteFilePath(r.argument));
        if (!f) {
            err(QStringLiteral("Pliku „%1” nie ma w indeksie.").arg(r.argument));
            return 1;
        }
        // Indented two spaces per nesting level, then name, kind and line.
        for (const OutlineItem& item : outline(*f->symbols))
            out(QStringLiteral("%1%2\t%3\t%4")
                    .arg(QString(item.depth * 2, ' '), q(item.definition->name),
                         QString::fromUtf8(kindName(item.definition->kind)))
                    .arg(item.definition->place.line));
        return 0;
    }
    if (r.action == "--symbols") {
        for (const SymbolRef& s : workspaceSymbols(index, r.argument.toStdString()))
            out(QStringLiteral("%1\t%2\t%3:%4")
                    .arg(q(index.definition(s).qualifiedName),
                         QString::fromUtf8(kindName(index.definition(s).kind)),
                         index.relativePath(index.pathOf(s)))
                    .arg(index.definition(s).place.line));
        return 0;
    }
    // Only --stats can reach here, since parseArguments accepts no other action.
    const BuildStats s = project.lastBuild();
    out(QStringLiteral("pliki: %1, przeczytane: %2, z pamięci: %3, definicje: %4, odwołania: %5, czas: %6 ms")
            .arg(s.files)
            .arg(s.parsed)
            .arg(s.fromCache)
            .arg(index.definitionCount())
            .arg(index.referenceCount())
            .arg(s.milliseconds));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Request request;
    // Usage errors and a missing folder exit with code 2, before any index is built.
    if (!parseArguments(app.arguments(), request)) {
        err(QString::fromUtf8(kUsage));
        return 2;
    }
    if (!QFileInfo(request.folder).isDir()) {
        err(QStringLiteral("Nie ma folderu „%1”.").arg(request.folder));
        return 2;
    }
    // Made absolute, so relative file arguments and the index's paths share one root.
    request.folder = QFileInfo(request.folder).absoluteFilePath();
    ProjectIndex project;
    // An empty cache directory turns the index cache off.
    if (!request.cache) project.setCacheDirectory(QString());
    int code = 0;
    // Cache problems are reported, but the index is still built and the question still answered.
    QObject::connect(&project, &ProjectIndex::cacheError, [](const QString& message) { err(message); });
    // The answer is given when the index is ready, and its code becomes the exit code through the
    // event loop.
    QObject::connect(&project, &ProjectIndex::ready, &app, [&] {
        code = answer(project, request);
        app.exit(code);
    });
    // Connected before setting the root, so the ready signal cannot be missed.
    project.setRoot(request.folder);
    app.exec();
    // Output is flushed before returning, so that piped answers are complete.
    std::fflush(stdout);
    return code;
}
