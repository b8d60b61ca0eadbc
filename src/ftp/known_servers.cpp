/*
 * Keeps trusted fingerprints in a map keyed by host and port. The map is loaded from, and written
 * back to, a text file of one line per server; remember updates the map and rewrites the whole
 * file from it, sorted by host and port.
 */
#include "ftp/known_servers.h"

#include "ftp/private_files.h"
#include "text/error_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wertan::ftp {

bool KnownServers::load(QString* error) {
    // Cleared first, so a failed read leaves no server known.
    entries_.clear();
    QFile file(path_);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Nie można odczytać pliku %1: %2")
                         .arg(path_, polishErrorReason(file.errorString()));
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // simplified trims the line and collapses runs of whitespace, so extra spaces or a
        // trailing carriage return still give three fields. For a repeated host and port, the
        // later line wins.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() != 3) continue; // a damaged line trusts nothing
        bool ok = false;
        const uint port = parts[1].toUInt(&ok);
        if (!ok || port == 0 || port > 65535) continue;
        entries_[{parts[0].toStdString(), quint16(port)}] = parts[2].toStdString();
    }
    return true;
}

std::string KnownServers::fingerprint(const std::string& host, quint16 port) const {
    const auto found = entries_.find({host, port});
    return found == entries_.end() ? std::string() : found->second;
}

bool KnownServers::remember(const std::string& host, quint16 port, const std::string& fingerprint,
                            QString* error) {
    // A host with whitespace would not read back as one field of the line.
    if (host.find_first_of(" \t\r\n") != std::string::npos) {
        if (error) *error = QStringLiteral("Nazwa serwera zawiera odstęp lub koniec wiersza");
        return false;
    }
    // The map changes before the write, so after a failed write the server stays known until the
    // next load.
    entries_[{host, port}] = fingerprint;
    std::string text;
    for (const auto& [key, value] : entries_)
        text += key.first + " " + std::to_string(key.second) + " " + value + "\n";
    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
        if (error) *error = QStringLiteral("Nie można utworzyć folderu dla pliku %1").arg(path_);
        return false;
    }
    return writePrivateFile(path_, text, error);
}

} // namespace wertan::ftp
