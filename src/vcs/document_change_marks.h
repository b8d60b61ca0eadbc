#pragma once
// The change marks of one open document, kept up to date: refreshed in the background a moment
// after typing pauses, at once after a save or a new name, and after the repository's HEAD or
// index changed outside the program. An answer for a text that was edited again meanwhile is
// dropped (a newer one is on its way). Views draw marks() and the branch; they supply the
// document's current bytes through the text source.
#include "documents/document.h"
#include "vcs/change_marks.h"
#include "vcs/repository_watcher.h"

#include <QPointer>
#include <functional>

namespace wertan::vcs {

class DocumentChangeMarks : public QObject {
    Q_OBJECT
public:
    // The document's text as its file would hold it (its encoding and line ends).
    using TextSource = std::function<SharedText()>;
    static constexpr int kDefaultDebounceMs = 300;

    DocumentChangeMarks(Document* document, ChangeMarksService* service, TextSource text,
                        int debounceMs = kDefaultDebounceMs, QObject* parent = nullptr);
    ~DocumentChangeMarks() override;

    const ChangeMarks& marks() const { return marks_; }
    const QString& branch() const { return marks_.branch; }
    // Grows with every change of the text; the marks belong to markedRevision().
    quint64 revision() const { return revision_; }
    quint64 markedRevision() const { return markedRevision_; }
    // Whether marks() describe the present text.
    bool isCurrent() const { return markedRevision_ == revision_; }

    // Refreshes now instead of after the pause.
    void refreshNow();
    const RepositoryWatcher& watcher() const { return watcher_; }

signals:
    void marksChanged();
    void branchChanged(const QString& branch);

private:
    void onTextChanged();
    void onMarks(quint64 document, quint64 revision, const ChangeMarks& marks);
    void onRepositoryChanged();
    QString localPath() const;

    QPointer<Document> document_;
    QPointer<ChangeMarksService> service_;
    TextSource text_;
    quint64 key_;
    quint64 revision_ = 1;
    quint64 markedRevision_ = 0;
    ChangeMarks marks_;
    Debouncer debouncer_;
    RepositoryWatcher watcher_;
};

} // namespace wertan::vcs
