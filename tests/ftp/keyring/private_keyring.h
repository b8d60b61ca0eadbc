#pragma once
// A keyring of the test's own: a D-Bus session bus (dbus-daemon with a configuration that
// starts nothing by itself) and gnome-keyring-daemon's Secret Service on it, its login keyring
// made and unlocked with a throw-away password given on its standard input. Both run under the
// test and end with it. The user's folders (HOME and the XDG folders) point into a temporary
// folder first, so the test can look at every file the program writes there.
#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace wertan::test {

class PrivateKeyring {
public:
    // withBus false: no D-Bus session at all (the address names a socket that does not exist).
    explicit PrivateKeyring(bool withBus);
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    bool running() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    // The temporary home: HOME, and the XDG folders under it.
    QString home() const { return home_.path(); }

private:
    bool startBus();
    bool startKeyring();
    void stop(QProcess& process);

    // A name without spaces: D-Bus addresses are made from it.
    QTemporaryDir home_{QDir::tempPath() + QStringLiteral("/wertan-klucze-XXXXXX")};
    QProcess bus_;
    QProcess keyring_;
    QString address_;
    QString error_;
};

} // namespace wertan::test
