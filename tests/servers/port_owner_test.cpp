// The program on a port, read from the system's socket tables and process folders: this test's own
// process while it listens, over IPv4 and IPv6, and nothing on a port nobody listens on.
#include "servers/port_owner.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace wertan;

namespace {
QString ownName() {
    QFile comm(QStringLiteral("/proc/self/comm"));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
}
} // namespace

TEST(PortOwner, NamesTheProcessListeningOnThePort) {
    for (const QHostAddress& address :
         {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
        QTcpServer server;
        if (!server.listen(address, 0)) {
            EXPECT_EQ(address, QHostAddress(QHostAddress::LocalHostIPv6))
                << server.errorString().toStdString();
            continue; // a machine without IPv6
        }
        const std::optional<PortOwner> owner = portOwner(server.serverPort());
        ASSERT_TRUE(owner.has_value()) << address.toString().toStdString();
        EXPECT_EQ(owner->pid, QCoreApplication::applicationPid());
        EXPECT_EQ(owner->name, ownName());
        EXPECT_EQ(describePortOwner(*owner),
                  QStringLiteral("%1 (PID %2)").arg(ownName()).arg(QCoreApplication::applicationPid()));
        const quint16 port = server.serverPort();
        server.close();
        EXPECT_FALSE(portOwner(port).has_value()) << "a closed port has no owner";
    }
}

TEST(PortOwner, AProcessThatCannotBeSeenIsNamedByItsUser) {
    EXPECT_EQ(describePortOwner({0, QString(), QStringLiteral("root")}),
              QStringLiteral("program użytkownika root"));
    EXPECT_FALSE(portOwner(0).has_value());
}
