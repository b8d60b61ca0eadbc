#pragma once
// Finds the journals that runs of the program left behind when they ended without closing them (a
// crash, a kill, a power cut), reads each back, and sets damaged ones aside in the "uszkodzone"
// folder of the state folder. The runs found stay locked by this scan until it is finished, so
// two programs starting at once never both take them; journals of a run still going are skipped.
#include "recovery/journal_format.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace wertan {

// A document that can come back.
struct RecoveredDocument {
    QString journalPath;
    JournalHeader header;
    JournalDescription description;
    std::string text; // UTF-8, as the editor held it
    // Polish, when what comes back needs a word: the document's file was rewritten with the same
    // content, or it changed and the text comes from the journal's last full snapshot.
    QString note;
};

class RecoveryScan {
public:
    // Scans the state folder's journals now.
    explicit RecoveryScan(const QString& stateDirectory);
    // Releases the runs' locks; their journals stay unless finish() was called.
    ~RecoveryScan();
    RecoveryScan(const RecoveryScan&) = delete;
    RecoveryScan& operator=(const RecoveryScan&) = delete;

    const QList<RecoveredDocument>& documents() const { return documents_; }
    // One Polish line per journal that cannot come back (damaged, or made of edits to a file that
    // has changed since): what it was, why, and where it was put.
    const QStringList& damaged() const { return damaged_; }
    bool isEmpty() const { return documents_.isEmpty() && damaged_.isEmpty(); }

    // The decision is made (brought back or thrown away): the runs' journals are removed.
    void finish();

private:
    struct Run {
        QString folder;
        int lockFd = -1;
    };
    void scanRun(const QString& folder, const QString& stateDirectory);
    // Moves a journal to the "uszkodzone" folder; where it went, or why it stayed, in Polish.
    QString setAside(const QString& journal, const QString& runName, const QString& stateDirectory);
    // Reads a journal's base file and applies its edits; false when the journal was set aside.
    bool resolve(const QString& journal, ParsedJournal& parsed, RecoveredDocument& document,
                 const QString& runName, const QString& stateDirectory);

    QList<Run> runs_;
    QList<RecoveredDocument> documents_;
    QStringList damaged_;
};

} // namespace wertan
