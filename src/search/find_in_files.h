#pragma once
// "Znajdź w plikach" in the background: the files of a folder searched by a worker per core, the
// results reported file by file as they are found, with progress and a way to stop; and the chosen
// replacements written to files not open in the editor, also off the UI thread.
#include "search/file_search.h"

#include <QObject>
#include <QThreadPool>

#include <memory>

namespace wertan::search {

// The text of a document open in the editor, searched instead of its file.
struct OpenDocumentText {
    QString path;
    std::string utf8;
    TextFormat format;
};

struct SearchRequest {
    MatchOptions match;
    QString mask = QString::fromLatin1(kDefaultFileMask);
    QString folder;
    // The encoding new letters of a file of ASCII alone are written in (the editor's setting).
    TextEncoding asciiEncoding = TextEncoding::Utf8;
    std::vector<OpenDocumentText> documents;
};

struct SearchSummary {
    int filesSearched = 0;
    int filesMatched = 0;
    std::size_t matches = 0;
    // Files that would match but hold NUL bytes.
    int binarySkipped = 0;
    // Files that could not be read, in Polish with the system's reason.
    QStringList errors;
    bool stopped = false;
};

class FindInFiles : public QObject {
    Q_OBJECT
public:
    explicit FindInFiles(QObject* parent = nullptr);
    // Stops a search under way and waits for its workers, which stop after the file they read.
    ~FindInFiles() override;

    // Starts a search; one under way is stopped first and reports nothing more. False, with a Polish
    // reason, when there is nothing to search for, the expression is wrong or the folder is missing.
    bool start(SearchRequest request, QString* error);
    // Asks the search to stop; it ends with finished(), `stopped` set.
    void stop();
    bool isRunning() const;
    // Waits for the running search's workers (benchmarks and tools without an event loop).
    void waitForWorkers() { pool_.waitForDone(); }

signals:
    // A file (or open document) with matches.
    void fileFound(const wertan::search::FileResult& file);
    void progress(int done, int total);
    void finished(const wertan::search::SearchSummary& summary);

private:
    struct Run;
    void work(const std::shared_ptr<Run>& run);
    void searchDocuments(const std::shared_ptr<Run>& run);
    void searchFiles(const std::shared_ptr<Run>& run);
    void workerDone(const std::shared_ptr<Run>& run);

    QThreadPool pool_;
    std::shared_ptr<Run> run_;
};

// A file's chosen matches, to be replaced.
struct FileChange {
    FileResult file;
    std::vector<FoundMatch> chosen;
};

// Writes the chosen replacements to files (not open in the editor) one after another on a thread of
// its own, and reports what became of each.
class ReplaceInFiles : public QObject {
    Q_OBJECT
public:
    explicit ReplaceInFiles(QObject* parent = nullptr);
    ~ReplaceInFiles() override;
    // False when a replacement is already under way.
    bool start(std::vector<FileChange> changes);
    bool isRunning() const { return running_; }

signals:
    void finished(const std::vector<wertan::search::ReplaceOutcome>& outcomes);

private:
    QThreadPool pool_;
    bool running_ = false;
};

} // namespace wertan::search
