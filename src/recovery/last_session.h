#pragma once
// The documents open when the program last ended: their files in tab order, the active one and
// each caret, and whether the live preview was shown, kept in the state folder so that the next
// start can open them again. It is written while the program runs too, so that a run that was
// killed leaves it as well.
#include <QList>
#include <QString>
#include <optional>

namespace wertan {

struct LastSession {
    struct Entry {
        QString path;
        int line = 1; // the caret, counted from 1
        int column = 1;
        bool operator==(const Entry&) const = default;
    };
    QList<Entry> documents;
    int active = -1;                   // index into documents; -1 when the active document was no file
    std::optional<bool> livePreview{}; // unknown in a file written before it was kept
    bool operator==(const LastSession&) const = default;
};

// The file in the state folder.
QString lastSessionFile(const QString& stateDirectory);
// Replaces the file in one step; false with the reason in Polish.
bool writeLastSession(const QString& file, const LastSession& session, QString* error);
// An empty session when there is no file or it cannot be read as one.
LastSession readLastSession(const QString& file);

} // namespace wertan
