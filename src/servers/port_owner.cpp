/*
 * Finds which process listens on a TCP port by reading the Linux proc filesystem under procRoot.
 * portOwner() collects the inodes of listening sockets on the port from the IPv4 and IPv6 tables.
 * It then searches each process's descriptor links for one of those inodes and reads that
 * process's name. When no process can be matched, only the socket's user is known.
 * describePortOwner() turns the result into a Polish phrase for messages.
 */
#include "servers/port_owner.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace wertan {

namespace {

// The state column's value for a listening socket in these tables.
constexpr char kListening[] = "0A";

struct ListeningSockets {
    QSet<QByteArray> inodes;
    QString uid; // of the first socket found
};

// The listening sockets on the port in one of the kernel's socket tables. A line reads
// "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode ...",
// the local address as hexadecimal "ADDRESS:PORT".
void readSocketTable(const QString& path, int port, ListeningSockets* found) {
    QFile table(path);
    if (!table.open(QIODevice::ReadOnly)) return;
    table.readLine(); // the heading
    while (!table.atEnd()) {
        // simplified() collapses the padding so the fields split on single spaces: field 1 is the
        // local address, 3 the state, 7 the uid and 9 the inode.
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() < 10 || fields[3] != kListening) continue;
        const QByteArray local = fields[1];
        bool ok = false;
        // The port is the hexadecimal part after the last colon; for example, 00000000:0050 gives
        // 80.
        const int localPort = local.mid(local.lastIndexOf(':') + 1).toInt(&ok, 16);
        // An inode of 0 cannot be matched to any descriptor.
        if (!ok || localPort != port || fields[9] == "0") continue;
        // The uid is taken from the first matching socket only.
        if (found->inodes.isEmpty()) found->uid = QString::fromLatin1(fields[7]);
        found->inodes.insert(fields[9]);
    }
}

QString userNameOf(const QString& uid) {
#ifdef Q_OS_UNIX
    bool ok = false;
    // A uid that is not numeric, or that has no passwd entry, is returned as it is.
    const uint number = uid.toUInt(&ok);
    if (ok)
        if (const passwd* entry = ::getpwuid(number)) return QString::fromLocal8Bit(entry->pw_name);
#endif
    return uid;
}

QByteArray linkTarget(const QString& path) {
#ifdef Q_OS_UNIX
    // readlink adds no terminator, so the returned length bounds the copy.
    char buffer[128];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    if (length > 0) return QByteArray(buffer, int(length));
#else
    Q_UNUSED(path);
#endif
    return {};
}

// The first process that holds one of the sockets open; its pid, or 0.
qint64 processHolding(const QString& procRoot, const QSet<QByteArray>& inodes) {
    const QDir proc(procRoot);
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        // Only numeric entries are processes.
        if (!numeric) continue;
        const QString fdFolder = proc.filePath(entry + QStringLiteral("/fd"));
        // A descriptor folder that cannot be read lists nothing and is passed over.
        for (const QString& fd :
             QDir(fdFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QByteArray target = linkTarget(fdFolder + QLatin1Char('/') + fd);
            // "socket:[12345]"
            if (target.startsWith("socket:[") && target.endsWith(']') &&
                inodes.contains(target.mid(8, target.size() - 9)))
                return pid;
        }
    }
    return 0;
}

} // namespace

std::optional<PortOwner> portOwner(int port, const QString& procRoot) {
    if (port <= 0) return std::nullopt;
    ListeningSockets sockets;
    // Both the IPv4 and the IPv6 table are read, and their inodes are gathered together.
    for (const char* table : {"/net/tcp", "/net/tcp6"})
        readSocketTable(procRoot + QString::fromLatin1(table), port, &sockets);
    if (sockets.inodes.isEmpty()) return std::nullopt;
    PortOwner owner;
    owner.userName = userNameOf(sockets.uid);
    // pid stays 0 when no readable descriptor matches, and the owner is still returned with its
    // user name.
    owner.pid = processHolding(procRoot, sockets.inodes);
    if (owner.pid > 0) {
        QFile comm(QStringLiteral("%1/%2/comm").arg(procRoot).arg(owner.pid));
        // comm ends with a newline, which trimmed() removes.
        if (comm.open(QIODevice::ReadOnly)) owner.name = QString::fromLocal8Bit(comm.readAll()).trimmed();
    }
    return owner;
}

QString describePortOwner(const PortOwner& owner) {
    // Falls back from name and pid to the pid alone, then to the socket's user.
    if (owner.pid > 0 && !owner.name.isEmpty())
        return QStringLiteral("%1 (PID %2)").arg(owner.name).arg(owner.pid);
    if (owner.pid > 0) return QStringLiteral("proces %1").arg(owner.pid);
    return QStringLiteral("program użytkownika %1").arg(owner.userName);
}

} // namespace wertan
