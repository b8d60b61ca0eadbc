#pragma once
// The documents open when the program last ended: their files in tab order, the active one and
// each caret, kept in the state folder so that the next start can open them again.
#include <QList>
#include <QString>

namespace wertan {

struct LastSession {
    struct Entry {
        QString path;
        int line = 1; // the caret, counted from 1
        int column = 1;
        bool operator==(const Entry&) const = default;
    };
    QList<Entry> documents;
    int active = -1; // index into documents; -1 when the active document was no file
    bool operator==(const LastSession&) const = default;
};

// The file in the state folder.
QString lastSessionFile(const QString& stateDirectory);
// Replaces the file in one step; false with the reason in Polish.
bool writeLastSession(const QString& file, const LastSession& session, QString* error);
// An empty session when there is no file or it cannot be read as one.
LastSession readLastSession(const QString& file);

} // namespace wertan
