#pragma once
// Watches the files of the open local documents (inotify, through QFileSystemWatcher) and says when
// one was changed or removed by another program. A file's stamp (size, modification time, inode)
// is taken whenever the program reads or writes the file; a change is a stamp that differs from
// it, so the program's own saves never count as one. Editors that save by writing a new file and
// renaming it over the old one end the watch on the old file; the watch is set again on the new
// one, and the folder is watched too, so a file put back after a removal is noticed.
#include "recovery/file_stamp.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>

namespace wertan {

class Document;
class DocumentManager;

class FileWatcher : public QObject {
    Q_OBJECT
public:
    explicit FileWatcher(DocumentManager& documents, QObject* parent = nullptr);

    // The program has just read or written the document's file: what is on the disk now is known.
    void noteCurrent(Document* document);
    // Whether the document's file differs from the one the program last read or wrote (a removed
    // file counts as no change: there is nothing to overwrite).
    bool changedOnDisk(const Document* document) const;
    // Looks at every watched file now instead of waiting for the system's notice.
    void checkAll();
    bool isWatching(const QString& path) const { return watcher_.files().contains(path); }

signals:
    // The file holds something the program did not write; reported once per new state of the file.
    void fileChanged(wertan::Document* document);
    // The file is gone and stayed gone for a moment (git and other tools replace a file by
    // removing it and writing it anew); reported once until it is back.
    void fileRemoved(wertan::Document* document);

private:
    struct Entry {
        QString path;
        FileStamp known;    // as the program last read or wrote it
        FileStamp reported; // the last state reported as a change
        bool removalReported = false;
        bool removalPending = false; // gone, looked at again after a moment
    };
    void observe(Document* document);
    void track(Document* document);
    void untrack(Document* document);
    void watch(const QString& path);
    void checkPath(const QString& path);
    void check(Document* document, Entry& entry);
    // After the moment: a file still gone is reported removed; a file that is back is checked as
    // any changed file is.
    void confirmRemoval(Document* document);

    DocumentManager& documents_;
    QFileSystemWatcher watcher_;
    QHash<Document*, Entry> entries_;
};

} // namespace wertan
