#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace wertan {

namespace {
constexpr char kAcknowledgement = '\x06';
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close(); // removes the socket file
}

QString SingleInstance::socketPathForCurrentUser(const QString& programDirectory) {
    // Another build or installation is another program, and a program on another display cannot
    // show the files where the user is looking: both are part of the key.
    const QByteArray display = qgetenv("WAYLAND_DISPLAY") + '|' + qgetenv("DISPLAY");
    const QByteArray key =
        QCryptographicHash::hash(QDir::cleanPath(programDirectory).toUtf8() + '|' + display,
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(12);
    const QString name = QStringLiteral("wertanphp-%1.socket").arg(QString::fromLatin1(key));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath() + QStringLiteral("/wertanphp-%1").arg(::geteuid());
    return folder + QLatin1Char('/') + name;
}

// A second start of the program hands its files to the running one before its own event loop runs
// (and exits when they were taken), so the blocking waits below hold up no window; each is bounded
// by timeoutMs. The layering check allows them in this file only.
bool SingleInstance::handOver(const QStringList& files, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << files;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The answer comes once the running program has the whole list.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    char answer = 0;
    return socket.getChar(&answer) && answer == kAcknowledgement;
}

bool SingleInstance::listen(QString* error) {
    const QString folder = QFileInfo(socketPath_).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Nie można utworzyć katalogu %1.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        // Nobody answered handOver(), so a socket in the way is one that a program left behind.
        QLocalServer::removeServer(socketPath_);
        if (!server_->listen(socketPath_)) {
            if (error)
                *error = QStringLiteral("Nie można nasłuchiwać na gnieździe %1: %2")
                             .arg(QDir::toNativeSeparators(socketPath_), server_->errorString());
            delete server_;
            server_ = nullptr;
            return false;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto read = [this, socket] {
            QDataStream in(socket);
            in.setVersion(QDataStream::Qt_6_0);
            in.startTransaction();
            QStringList files;
            in >> files;
            if (!in.commitTransaction()) return; // more to come
            socket->putChar(kAcknowledgement);
            socket->flush();
            socket->disconnectFromServer();
            emit filesRequested(files);
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        if (socket->bytesAvailable() > 0) read();
    }
}

} // namespace wertan
