/*
 * Runs open and save requests as DocumentJob objects. Each job holds exactly one result: the first
 * finish call wins, and the finished signal is queued to the event loop before the job deletes
 * itself. writeText() encodes the document and replaces the file atomically; it is shared by
 * writeTo() and both branches of save(). save() and open() go straight to a local file, or for a
 * remote origin go through the RemoteDocumentFiles local copy and an upload or download. Only
 * those remote jobs are counted in pending_, and idle() fires when the count drops back to zero.
 */
#include "documents/document_store.h"

#include "text/document_text.h"
#include "text/file_bytes.h"

#include <QMetaObject>

namespace wertan {

DocumentJob::DocumentJob(Kind kind, Document* document, QObject* parent)
    : QObject(parent), kind_(kind), document_(document) {}

void DocumentJob::finish(const QString& error) {
    // Later calls are ignored, so error, lost count and the signal all come from the first ending.
    if (finished_) return;
    finished_ = true;
    error_ = error;
    announce();
}

void DocumentJob::finishWithLoss(std::size_t lostCharacters) {
    if (finished_) return;
    finished_ = true;
    lostCharacters_ = lostCharacters;
    announce();
}

void DocumentJob::announce() {
    // Queuing delivers finished() only after the request has returned its job, and deleteLater
    // after the emit lets slots still read the job.
    QMetaObject::invokeMethod(
        this,
        [this] {
            emit finished(this);
            deleteLater();
        },
        Qt::QueuedConnection);
}

DocumentStore::DocumentStore(QObject* parent) : QObject(parent) {}

void DocumentStore::track(DocumentJob* job) {
    // The decrement is tied to the job's own finished signal, so every tracked job is counted down
    // exactly once.
    ++pending_;
    connect(job, &DocumentJob::finished, this, [this] {
        if (--pending_ == 0) emit idle();
    });
}

bool DocumentStore::writeText(Document& document, const QString& path, const SaveOptions& options,
                              DocumentJob* job) {
    job->setPath(path);
    // The text goes in the document's own encoding with the line ends it holds, produced in
    // pieces so that a large document is not copied whole on the way; a file that was not edited
    // is written byte for byte as it was read.
    const DocumentFileBytes bytes(document.text().utf8(), document.format().encoding,
                                  document.format().byteOrderMark);
    // This is checked before anything is written, so a refused save leaves the file on disk
    // untouched.
    if (bytes.unrepresentable() > 0 && !options.allowLostCharacters) {
        job->finishWithLoss(bytes.unrepresentable());
        return false;
    }
    QString error;
    if (!writeFileAtomically(
            path, bytes.size(), [&bytes](const PieceSink& put) { return bytes.produce(put); }, &error)) {
        job->finish(error);
        return false;
    }
    // Emitted for every successful write: writeTo(), local saves, and a remote document's local
    // copy before its upload.
    emit documentWritten(&document, path);
    return true;
}

DocumentJob* DocumentStore::writeTo(Document& document, const QString& path, const SaveOptions& options) {
    auto* job = new DocumentJob(DocumentJob::Kind::Save, &document, this);
    // On failure writeText() has already finished the job with its reason.
    if (writeText(document, path, options, job)) job->finish();
    return job;
}

DocumentJob* DocumentStore::save(Document& document, const SaveOptions& options) {
    auto* job = new DocumentJob(DocumentJob::Kind::Save, &document, this);
    const DocumentOrigin& origin = document.origin();
    if (origin.isLocal()) {
        if (writeText(document, origin.path(), options, job)) {
            // The document is marked saved before documentSaved, so handlers see it unchanged.
            document.markSaved();
            emit documentSaved(&document);
            job->finish();
        }
        return job;
    }
    // An origin that is neither local nor remote belongs to an untitled document.
    if (!origin.isRemote()) {
        job->finish(QStringLiteral("Dokument %1 nie ma jeszcze nazwy pliku.").arg(document.caption()));
        return job;
    }
    if (!remote_) {
        job->finish(
            QStringLiteral("Nie można zapisać pliku %1 na serwerze: połączenia z serwerami nie są dostępne.")
                .arg(origin.path()));
        return job;
    }
    QString error;
    const QString localCopy = remote_->localCopyFor(origin, &error);
    if (localCopy.isEmpty()) {
        job->finish(error);
        return job;
    }
    // A failed write (for example, refused lost characters) has finished the job, and no upload
    // starts.
    if (!writeText(document, localCopy, options, job)) return job;
    // Text typed while the upload runs is not on the server: the document then stays changed.
    const quint64 sent = document.revision();
    const DocumentOrigin sentTo = origin;
    track(job);
    DocumentJob* upload = remote_->store(origin, localCopy);
    // Using job as the context drops this connection if the job is gone. document() reads through
    // a QPointer, so a document closed during the upload yields null and is only finished.
    connect(upload, &DocumentJob::finished, job, [this, job, sent, sentTo](DocumentJob* done) {
        Document* saved = job->document();
        if (!done->succeeded()) {
            job->finish(done->error());
            return;
        }
        if (saved && saved->revision() == sent && saved->origin() == sentTo) {
            saved->markSaved();
            emit documentSaved(saved);
        }
        job->finish();
    });
    return job;
}

DocumentJob* DocumentStore::open(const DocumentOrigin& origin, const TextFormat& fallback) {
    auto* job = new DocumentJob(DocumentJob::Kind::Open, nullptr, this);
    // Captured by value, so the same reader serves both the immediate local read and the later
    // read after a download.
    const auto read = [job, fallback](const QString& path) {
        job->setPath(path);
        QString error;
        if (!readFileBytes(path, &job->bytes, &error)) {
            job->finish(error);
            return;
        }
        // The fallback only decides what the bytes themselves do not show.
        job->format = detectTextFormat(job->bytes, fallback.lineEnd, fallback.encoding);
        job->finish();
    };
    if (origin.isLocal()) {
        read(origin.path());
        return job;
    }
    // Both cases, an origin with no file and no remote part set up, end with the same message.
    if (!origin.isRemote() || !remote_) {
        job->finish(QStringLiteral("Nie można otworzyć pliku %1: połączenia z serwerami nie są dostępne.")
                        .arg(origin.path()));
        return job;
    }
    QString error;
    const QString localCopy = remote_->localCopyFor(origin, &error);
    if (localCopy.isEmpty()) {
        job->finish(error);
        return job;
    }
    track(job);
    DocumentJob* download = remote_->fetch(origin, localCopy);
    connect(download, &DocumentJob::finished, job, [job, read, localCopy](DocumentJob* done) {
        // A failed download ends the job with the download's reason, and the local copy is not
        // read.
        if (!done->succeeded()) return job->finish(done->error());
        read(localCopy);
    });
    return job;
}

} // namespace wertan
