/*
 * Sets up a private D-Bus session with gnome-keyring's Secret Service for the keyring tests. The
 * constructor first creates the temporary home's folders and points HOME and the XDG variables
 * into it. It then either points the bus address at a socket that no process creates (withBus
 * false), or starts dbus-daemon and, only if that worked, gnome-keyring-daemon. Any failure stores
 * a text in error_ and ends the chain, so running() is just an empty error. The destructor stops
 * the keyring before the bus it is on.
 */
#include "private_keyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

namespace wertan::test {

namespace {

// The bus listens on a socket in the test's folder and starts no service by itself (the
// machine's session configuration would start the machine's own keyring with its settings).
const char* const kBusConfiguration =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// The bus name the Secret Service registers; startKeyring waits until a process owns it.
const char* const kSecretService = "org.freedesktop.secrets";

// Children die with the test however it ends.
void dieWithParent(QProcess& process) {
    // The modifier runs in the child between fork and exec, so PR_SET_PDEATHSIG applies to the
    // daemon itself: it gets SIGKILL when the test process dies, even if no destructor runs.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Waits, with the event loop running, until ready() holds or 20 s have passed.
template <typename Ready> bool waitFor(QObject* sender, const char* signal, Ready ready) {
    // Checked before any loop runs, so a condition already met, such as a line that arrived
    // earlier, does not wait for a signal that has already fired.
    if (ready()) return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A string-based connection, so a caller can pass any signal by name. Each emission quits the
    // nested loop, and ready() is checked again; the loop ends once ready() holds or the
    // single-shot timer has fired and gone inactive.
    QObject::connect(sender, signal, &loop, SLOT(quit()));
    deadline.start(20000);
    while (!ready() && deadline.isActive())
        loop.exec();
    return ready();
}

} // namespace

PrivateKeyring::PrivateKeyring(bool withBus) {
    if (!home_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    const QDir home(home_.path());
    for (const char* folder : {".config", ".local/share", ".local/state", ".cache", "run"})
        home.mkpath(QString::fromLatin1(folder));
    // The XDG base directory specification requires the runtime folder to be accessible only by
    // its owner (mode 0700).
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // These are set before either daemon starts, so both children inherit them and write only
    // inside the temporary home.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/state"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral(".cache"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("run"))));
    // Nothing may start a bus of its own (dbus-launch through a display).
    qunsetenv("DISPLAY");
    if (!withBus) {
        // Overriding any inherited address means the program cannot reach the machine's session
        // bus, and every connection attempt fails because the socket does not exist.
        qputenv("DBUS_SESSION_BUS_ADDRESS",
                "unix:path=" + QFile::encodeName(home.filePath(QStringLiteral("run/no-bus"))));
        return;
    }
    // startKeyring connects with address_, which only a successful startBus fills.
    if (startBus()) startKeyring();
}

PrivateKeyring::~PrivateKeyring() {
    // The keyring goes first, while the bus it is registered on is still there.
    stop(keyring_);
    stop(bus_);
}

void PrivateKeyring::stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    // SIGTERM first, with 5 s to exit; SIGKILL only if the process is still running after that.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

bool PrivateKeyring::startBus() {
    const QString configuration = QDir(home_.path()).filePath(QStringLiteral("bus.conf"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QString::fromLatin1(kBusConfiguration).arg(home_.path()).toUtf8()) < 0) {
        error_ = QStringLiteral("cannot write the bus configuration");
        return false;
    }
    file.close();
    dieWithParent(bus_);
    // Standard output is kept apart from standard error, so the first line read is the address
    // that --print-address=1 writes to descriptor 1.
    bus_.setProcessChannelMode(QProcess::SeparateChannels);
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--config-file=") + configuration, QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1")});
    if (!bus_.waitForStarted(10000)) {
        error_ = QStringLiteral("dbus-daemon did not start: ") + bus_.errorString();
        return false;
    }
    // Waiting for a whole line avoids reading half an address. On timeout, whatever the daemon
    // wrote to standard error becomes the error text.
    if (!waitFor(&bus_, SIGNAL(readyReadStandardOutput()), [this] { return bus_.canReadLine(); })) {
        error_ = QStringLiteral("dbus-daemon gave no address: ") +
                 QString::fromLocal8Bit(bus_.readAllStandardError());
        return false;
    }
    address_ = QString::fromLatin1(bus_.readLine().trimmed());
    // From here on, the test process's own session-bus connections reach the private bus, and the
    // keyring started next inherits the variable.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toLatin1());
    return true;
}

bool PrivateKeyring::startKeyring() {
    dieWithParent(keyring_);
    // Its standard error goes to the test's output, while QProcess keeps standard output and
    // standard input is used below.
    keyring_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    keyring_.start(
        QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!keyring_.waitForStarted(10000)) {
        error_ = QStringLiteral("gnome-keyring-daemon did not start: ") + keyring_.errorString();
        return false;
    }
    // The login keyring is made, and unlocked, with the password read until the end of input.
    keyring_.write("haslo-tylko-dla-tego-testu");
    // Closing the write channel is the end of input the daemon reads up to; without it the
    // password is never taken.
    keyring_.closeWriteChannel();
    // A connection of the watcher's own, so that the program's first use of the session bus
    // comes later, with the address above.
    QDBusConnection probe = QDBusConnection::connectToBus(address_, QStringLiteral("keyring-probe"));
    QDBusServiceWatcher watcher(QString::fromLatin1(kSecretService), probe,
                                QDBusServiceWatcher::WatchForRegistration);
    // The watcher's signal only wakes the loop. Asking the bus directly also counts a registration
    // made before the watcher existed.
    const bool up = waitFor(&watcher, SIGNAL(serviceRegistered(QString)), [&probe] {
        return probe.interface()->isServiceRegistered(QString::fromLatin1(kSecretService)).value();
    });
    QDBusConnection::disconnectFromBus(QStringLiteral("keyring-probe"));
    if (!up) error_ = QStringLiteral("the Secret Service did not appear on the bus");
    return up;
}

} // namespace wertan::test
