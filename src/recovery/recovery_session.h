#pragma once
// The recovery journals of one run of the program: a folder of its own in the state folder
// (journals/<pid>-<start>/), made private (0700), holding one journal per changed document and a
// lock file that the running program holds locked. The lock goes with the process however it ends,
// so a later start tells journals left behind from those of a program still running (another
// instance's are never touched). A clean end removes the folder.
#include "recovery/journal_format.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace wertan {

class Document;
class DocumentManager;
class JournalWriter;
class RecoveryJournal;

// This process as journal headers name it.
JournalHeader currentProcessHeader();
// Makes a folder (and its parents) readable by its owner only; false with the reason in Polish.
bool makePrivateFolder(const QString& path, QString* error);
// The folder of every run's journals under the state folder.
QString journalsFolder(const QString& stateDirectory);

class RecoverySession : public QObject {
    Q_OBJECT
public:
    // Journals every document of the manager, present and future, under `stateDirectory`.
    RecoverySession(const QString& stateDirectory, DocumentManager& documents, QObject* parent = nullptr);
    // A clean end: every journal is removed with the folder.
    ~RecoverySession() override;

    // False when the folder could not be made; `error()` says why and nothing is journalled.
    bool isActive() const { return active_; }
    const QString& error() const { return error_; }
    const QString& folder() const { return folder_; }
    JournalWriter& writer() { return *writer_; }

    // The journal of a document of the manager; null for another document or an inactive session.
    RecoveryJournal* journal(const Document* document) const { return journals_.value(document); }
    // Hands every pending edit to the writer and waits until it is on the disk.
    void flushAll();

signals:
    // A journal could not be written (the reason in Polish); the typing itself goes on.
    void writeFailed(const QString& message);

private:
    void addDocument(Document* document);
    void removeDocument(Document* document);

    DocumentManager& documents_;
    QString folder_;
    QString error_;
    bool active_ = false;
    int lockFd_ = -1;
    int counter_ = 0;
    JournalHeader header_;
    JournalWriter* writer_;
    QHash<const Document*, RecoveryJournal*> journals_;
};

} // namespace wertan
