#pragma once
// Reading and saving documents, local and remote alike, without a window. Every request returns a
// job at once; the job ends with the same shape of result whether the text went to a local file or
// to a server, and observers hear its end through its signal. Questions to the user (a file changed
// on disk, characters the code page lacks) are the caller's: the store only reports what it found.
#include "documents/document.h"
#include "text/text_format.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <string>

namespace wertan {

class DocumentJob : public QObject {
    Q_OBJECT

public:
    enum class Kind { Open, Save };

    DocumentJob(Kind kind, Document* document, QObject* parent = nullptr);

    Kind kind() const { return kind_; }
    // The document saved; null for an open, and once the document is gone.
    Document* document() const { return document_; }
    bool isFinished() const { return finished_; }
    bool succeeded() const { return finished_ && error_.isEmpty() && lostCharacters_ == 0; }
    // Why it failed, in Polish with the system's or the server's reason; empty otherwise.
    const QString& error() const { return error_; }
    // A save that was not made because the text holds characters the document's code page has no
    // byte for: how many. The caller asks the user and saves again, allowing the loss or in UTF-8.
    std::size_t lostCharacters() const { return lostCharacters_; }
    // Where the text went (a save: the local file or the remote document's local copy) or came
    // from (an open: the file read).
    const QString& path() const { return path_; }

    // An open's result: the file's bytes as read and the format found in them.
    std::string bytes;
    TextFormat format;

    // The store's side. finished() is delivered from the event loop, so a caller may connect to a
    // job that ended before it was returned.
    void setPath(const QString& path) { path_ = path; }
    void finish(const QString& error = {});
    void finishWithLoss(std::size_t lostCharacters);

signals:
    // The job has ended; it deletes itself after this signal.
    void finished(wertan::DocumentJob* job);

private:
    void announce();

    Kind kind_;
    QPointer<Document> document_;
    bool finished_ = false;
    QString error_;
    std::size_t lostCharacters_ = 0;
    QString path_;
};

// Where remote documents are read from and go back to: the remote files' part of the program.
class RemoteDocumentFiles {
public:
    virtual ~RemoteDocumentFiles() = default;
    // The local file a remote document's text is written to before it goes to its server, and a
    // fetched file is read from. Empty (with *error in Polish) when there can be none.
    virtual QString localCopyFor(const DocumentOrigin& origin, QString* error) = 0;
    // Sends the local copy to the origin's server. The job ends once the server holds it.
    virtual DocumentJob* store(const DocumentOrigin& origin, const QString& localCopy) = 0;
    // Fetches the origin's file from its server into the local copy.
    virtual DocumentJob* fetch(const DocumentOrigin& origin, const QString& localCopy) = 0;
};

class DocumentStore : public QObject {
    Q_OBJECT

public:
    explicit DocumentStore(QObject* parent = nullptr);

    // The remote files' part, once it is set up; remote documents cannot be read or saved before.
    void setRemoteFiles(RemoteDocumentFiles* remote) { remote_ = remote; }

    struct SaveOptions {
        // Characters the code page lacks are written as "?" instead of failing the save.
        bool allowLostCharacters = false;
    };
    // Writes the document where its origin says: a local file (replaced atomically, in the
    // document's encoding, byte order mark and line ends), or a remote document's local copy that
    // then goes to its server. The document is marked saved when its text is where it belongs and
    // has not changed meanwhile (text typed during an upload is not on the server). A local save
    // has ended when this returns; a remote one ends when the server answers. An untitled document
    // cannot be saved here: it needs a name first.
    DocumentJob* save(Document& document, const SaveOptions& options);
    DocumentJob* save(Document& document) { return save(document, SaveOptions{}); }
    // Writes the document's text to a file without changing the document's origin or state (save
    // as, the preview's copy). Ends when this returns.
    DocumentJob* writeTo(Document& document, const QString& path, const SaveOptions& options);
    // Reads a local file, or fetches a remote one into its local copy and reads that: the job
    // carries the bytes and the format found in them (`fallback` gives the line end and encoding
    // of a text that shows neither). A local read has ended when this returns.
    DocumentJob* open(const DocumentOrigin& origin, const TextFormat& fallback);

    // Saves and fetches still waiting for their server.
    int pendingJobs() const { return pending_; }

signals:
    // A document's text was written to a local file (its own, or a remote document's copy).
    void documentWritten(wertan::Document* document, const QString& path);
    // A document is saved where its origin says.
    void documentSaved(wertan::Document* document);
    // No job waits for a server any more.
    void idle();

private:
    // Writes the text in the document's format; false with the job finished when it was not.
    bool writeText(Document& document, const QString& path, const SaveOptions& options, DocumentJob* job);
    void track(DocumentJob* job);

    RemoteDocumentFiles* remote_ = nullptr;
    int pending_ = 0;
};

} // namespace wertan
