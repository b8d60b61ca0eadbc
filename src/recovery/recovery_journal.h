#pragma once
// The recovery journal of one document. While the document holds unsaved changes its text is
// journalled: the first time a snapshot of the whole text, after that only the edits, gathered in
// memory and handed to the writer's thread at most half a second after the first of them, so that
// every keystroke is on the disk within a second and typing never waits for it. A save, a return
// to the saved text or the document's end removes the journal.
#include "recovery/journal_format.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <string_view>

namespace wertan {

class Document;
class JournalWriter;

class RecoveryJournal : public QObject {
    Q_OBJECT
public:
    // How the journal reads the document's text (UTF-8, as the editor holds it) and caret.
    struct TextAccess {
        std::function<std::string_view()> text;
        std::function<qint64()> caret;
        // Has every edit made so far recorded (the editor may report some a moment late).
        std::function<void()> settle;
    };
    // Edits gathered in memory are written at most this long after the first of them.
    static constexpr int kDelayMs = 500;

    RecoveryJournal(Document* document, QString path, JournalHeader header, JournalWriter& writer,
                    QObject* parent = nullptr);
    // The document's end removes its journal.
    ~RecoveryJournal() override;

    const QString& path() const { return path_; }
    // Until the text can be read nothing is journalled.
    void setTextAccess(TextAccess access);

    // The editor replaced `removed` bytes at `position` by `inserted`.
    void recordEdit(qint64 position, qint64 removed, std::string_view inserted);
    // The whole text was replaced in a way no edit reports: the next write takes a new snapshot.
    void recordTextReset();
    // Writes what is pending now instead of after the delay.
    void flush();
    // Whether a journal file exists or is about to.
    bool isOpen() const { return snapshotTaken_; }

private:
    void schedule();
    void discard();
    JournalDescription description() const;
    void writeSnapshot();

    Document* document_;
    QString path_;
    JournalHeader header_;
    JournalWriter& writer_;
    TextAccess access_;
    QTimer delay_;
    bool snapshotTaken_ = false;
    // Edit records not yet handed to the writer.
    std::string pending_;
    bool pendingWrite_ = false;
    // Bytes of edits written after the snapshot; past the snapshot's own size a new snapshot is
    // cheaper to read back than the edits.
    std::uint64_t editBytes_ = 0;
    std::uint64_t snapshotBytes_ = 0;
    QDateTime lastChange_;
};

} // namespace wertan
