#pragma once
// Which program listens on a TCP port of this machine, as the system shows it: the listening
// socket's inode in /proc/net/tcp and /proc/net/tcp6, found among the open files of a process in
// /proc/<pid>/fd, with the process's name from /proc/<pid>/comm. A port that answers is not proof
// that our server answers; this names who does.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace wertan {

struct PortOwner {
    qint64 pid = 0;   // 0 when the socket's process cannot be seen (another user's process)
    QString name;     // the process's name, e.g. "python3"; empty with pid 0
    QString userName; // the socket owner's user name, or the number when it has no name
    bool operator==(const PortOwner&) const = default;
};

// The program listening on the port on any of this machine's addresses; nothing when no socket
// listens there. procRoot is /proc except in tests.
std::optional<PortOwner> portOwner(int port, const QString& procRoot = QStringLiteral("/proc"));

// "python3 (PID 1234)", or, when the process cannot be seen, "program użytkownika root".
QString describePortOwner(const PortOwner& owner);

} // namespace wertan
