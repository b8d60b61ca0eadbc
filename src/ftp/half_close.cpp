/*
 * Keeps the data connection open after its QSslSocket closes by duplicating the socket's
 * descriptor at construction. finishSending then shuts only the sending half and drains incoming
 * bytes until the server closes, after which the object deletes itself. On non-Unix systems, or
 * when no duplicate was made, finishSending deletes the object at once.
 */
#include "ftp/half_close.h"

#include <QSocketNotifier>
#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace wertan::ftp {

HalfClose::HalfClose(QTcpSocket* socket, QObject* parent) : QObject(parent) {
#ifdef Q_OS_UNIX
    const qintptr own = socket->socketDescriptor();
    // F_DUPFD_CLOEXEC keeps the duplicate from being inherited across exec.
    if (own >= 0) descriptor_ = ::fcntl(int(own), F_DUPFD_CLOEXEC, 0);
#else
    Q_UNUSED(socket);
#endif
}

HalfClose::~HalfClose() {
    close();
}

void HalfClose::finishSending() {
#ifdef Q_OS_UNIX
    if (descriptor_ < 0) {
        deleteLater();
        return;
    }
    ::shutdown(int(descriptor_), SHUT_WR);
    notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &HalfClose::readAndDrop);
    // Drains bytes already waiting at once instead of waiting for the first notification.
    readAndDrop();
#else
    deleteLater();
#endif
}

void HalfClose::readAndDrop() {
#ifdef Q_OS_UNIX
    if (descriptor_ < 0 || !notifier_ || !notifier_->isEnabled()) return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(int(descriptor_), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return; // more may come
        if (n < 0 && errno == EINTR) continue;
        break; // the server has closed, or the connection failed
    }
    // Closed once this signal is over: the notifier is not deleted inside its own signal.
    notifier_->setEnabled(false);
    deleteLater();
#endif
}

void HalfClose::close() {
    // The notifier goes first, so it never watches a closed descriptor.
    notifier_.reset();
#ifdef Q_OS_UNIX
    if (descriptor_ >= 0) ::close(int(descriptor_));
#endif
    descriptor_ = -1;
}

} // namespace wertan::ftp
