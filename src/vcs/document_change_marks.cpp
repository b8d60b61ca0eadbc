#include "vcs/document_change_marks.h"

#include <atomic>

namespace wertan::vcs {

namespace {

quint64 nextKey() {
    static std::atomic<quint64> key{0};
    return ++key;
}

bool samePlace(const RepositoryPlace& a, const RepositoryPlace& b) {
    return a.gitDir == b.gitDir && a.commonDir == b.commonDir;
}

} // namespace

DocumentChangeMarks::DocumentChangeMarks(Document* document, ChangeMarksService* service, TextSource text,
                                         int debounceMs, QObject* parent)
    : QObject(parent), document_(document), service_(service), text_(std::move(text)), key_(nextKey()),
      debouncer_(debounceMs) {
    connect(document, &Document::textChanged, this, &DocumentChangeMarks::onTextChanged);
    // After a save the file may have become tracked or ignored, after a new name it is another file.
    connect(document, &Document::saved, this, [this] {
        if (service_) service_->invalidate(localPath());
        refreshNow();
    });
    connect(document, &Document::originChanged, this, &DocumentChangeMarks::refreshNow);
    connect(document, &Document::formatChanged, this, &DocumentChangeMarks::onTextChanged);
    connect(service, &ChangeMarksService::marksReady, this, &DocumentChangeMarks::onMarks);
    connect(&debouncer_, &Debouncer::fired, this, &DocumentChangeMarks::refreshNow);
    connect(&watcher_, &RepositoryWatcher::repositoryChanged, this,
            &DocumentChangeMarks::onRepositoryChanged);
    // A page is made before its file's text is read into it, and the text read is refreshed at
    // once. A document still empty waits for the pause: compared now, every line of its base would
    // be kept as deleted (a copy of the whole file) until the text arrives.
    if (text_().view().empty())
        debouncer_.trigger();
    else
        refreshNow();
}

DocumentChangeMarks::~DocumentChangeMarks() {
    if (service_) service_->forget(key_);
}

QString DocumentChangeMarks::localPath() const {
    return document_ && document_->origin().isLocal() ? document_->origin().path() : QString();
}

void DocumentChangeMarks::onTextChanged() {
    ++revision_;
    debouncer_.trigger();
}

void DocumentChangeMarks::refreshNow() {
    debouncer_.cancel();
    if (!service_ || !document_) return;
    // Untitled and remote documents have no repository: the service answers so without reading.
    service_->refresh(key_, localPath(), text_(), revision_, !document_->isChanged());
}

void DocumentChangeMarks::onRepositoryChanged() {
    if (service_) service_->invalidate();
    refreshNow();
}

void DocumentChangeMarks::onMarks(quint64 document, quint64 revision, const ChangeMarks& marks) {
    // Edited again since: the refresh after the pause brings the marks of the newer text.
    if (document != key_ || revision != revision_) return;
    const QString oldBranch = marks_.branch;
    if (!samePlace(marks.place, watcher_.place())) watcher_.watch(marks.place);
    marks_ = marks;
    markedRevision_ = revision;
    emit marksChanged();
    if (marks_.branch != oldBranch) emit branchChanged(marks_.branch);
}

} // namespace wertan::vcs
