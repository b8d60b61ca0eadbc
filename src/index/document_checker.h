#pragma once
// Diagnostics of open documents, computed in the background: the editor hands over a document's
// text and the index's snapshot when the typing pauses, and hears the findings later by a signal.
// Checks of one document that are overtaken by a newer text are skipped, never computed for
// nothing, so a burst of pauses costs one check.
#include "index/argument_counts.h"
#include "index/diagnostics.h"
#include "index/index_snapshot.h"
#include "text/shared_text.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace wertan::index {

class DocumentChecker : public QObject {
    Q_OBJECT
public:
    explicit DocumentChecker(QObject* parent = nullptr);
    ~DocumentChecker() override; // drops the checks not started, waits for the one running

    // PHP's own functions' argument counts (from the function catalogue).
    void setArgumentCounts(ArgumentCounts counts);
    // Reads them from catalogue files on the checking thread, before any check asked for later.
    void loadArgumentCounts(const QStringList& catalogueFiles);
    // Where PHP's list of its own names is kept (the index's cache folder); empty keeps none.
    void setCacheDirectory(const QString& directory);
    // What PHP defines; by default the installed PHP's names, asked on the checking thread.
    void setBuiltins(std::shared_ptr<const PhpBuiltins> builtins);

    // Checks a document's text (UTF-8) against a snapshot; `ticket` comes back with the findings.
    void check(const QString& path, SharedText text, std::shared_ptr<const IndexSnapshot> snapshot,
               quint64 ticket);
    // Forgets a document: a check under way reports nothing.
    void forget(const QString& path);
    // Whether no check is queued or running.
    bool isIdle() const;

signals:
    // The findings of the newest check of a document.
    void checked(const QString& path, quint64 ticket, const std::vector<Diagnostic>& diagnostics);

private:
    bool isLatest(const QString& path, quint64 ticket) const;

    mutable std::mutex mutex_;
    std::map<QString, quint64> latest_;
    std::shared_ptr<const ArgumentCounts> counts_;
    std::shared_ptr<const PhpBuiltins> builtins_;
    QString cacheDirectory_;
    int running_ = 0; // on the UI thread: checks queued or running
    QThreadPool pool_;
};

} // namespace wertan::index
