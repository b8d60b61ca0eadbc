/*
 * Holds the run's server log as a bounded list: add stamps each entry with the current time and
 * announces it, text joins the formatted entries, and save writes that text as UTF-8.
 */
#include "servers/server_log.h"

#include "text/document_text.h"

namespace wertan {

void ServerLog::add(const QString& server, const QString& text) {
    ServerLogEntry entry{QDateTime::currentDateTime(), server, text};
    entries_.append(entry);
    // One entry arrives per call, so dropping a single oldest one keeps the list at kMaxEntries at
    // most.
    if (entries_.size() > kMaxEntries) entries_.removeFirst();
    emit added(entry);
}

QString ServerLog::format(const ServerLogEntry& e) {
    return e.time.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + e.server + QStringLiteral(": ") +
           e.text;
}

QString ServerLog::text() const {
    QString out;
    for (const ServerLogEntry& e : entries_)
        out += format(e) + QLatin1Char('\n');
    return out;
}

bool ServerLog::save(const QString& path, QString* error) const {
    const QByteArray bytes = text().toUtf8();
    return writeFileAtomically(path, std::string_view(bytes.constData(), std::size_t(bytes.size())), error);
}

} // namespace wertan
