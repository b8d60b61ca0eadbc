#pragma once
// The servers whose certificate (or host key) the user has trusted outside any stored site: one
// line "host port fingerprint" each, in a file readable by its owner only. A server is known by
// its host name as given and its port.
#include <QString>
#include <QtGlobal>

#include <map>
#include <string>
#include <utility>

namespace wertan::ftp {

class KnownServers {
public:
    explicit KnownServers(QString path) : path_(std::move(path)) {}

    // Reads the file; a missing file is an empty list. False with a Polish message otherwise.
    bool load(QString* error);
    // The trusted fingerprint, empty when the server is not known.
    std::string fingerprint(const std::string& host, quint16 port) const;
    // Records the fingerprint and rewrites the file.
    bool remember(const std::string& host, quint16 port, const std::string& fingerprint, QString* error);

    const QString& path() const { return path_; }

private:
    QString path_;
    std::map<std::pair<std::string, quint16>, std::string> entries_;
};

} // namespace wertan::ftp
