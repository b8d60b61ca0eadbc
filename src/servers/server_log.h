#pragma once
// The servers' log for the run: every command the program runs for a server, every line that
// command prints, its exit code and what the program concluded. Shown in the servers window and
// saved by the user as a text file.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

namespace wertan {

struct ServerLogEntry {
    QDateTime time;
    QString server; // "Apache", "MySQL/MariaDB", ...
    QString text;
};

class ServerLog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void add(const QString& server, const QString& text);
    const QList<ServerLogEntry>& entries() const { return entries_; }
    // One entry as a line: "12:03:04 Apache: text".
    static QString format(const ServerLogEntry& entry);
    // Every entry, one a line, each ended by LF.
    QString text() const;
    // Writes the text (UTF-8) to a file, replacing it whole; false with a Polish reason.
    bool save(const QString& path, QString* error) const;

    // The oldest entries give way beyond this many.
    static constexpr int kMaxEntries = 5000;

signals:
    void added(const ServerLogEntry& entry);

private:
    QList<ServerLogEntry> entries_;
};

} // namespace wertan
