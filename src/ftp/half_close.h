#pragma once
// The end of an upload over an encrypted data connection, closed the way TLS 1.3 needs it.
//
// A TLS 1.3 server sends its session tickets after the handshake, while the client is already
// sending the file; an upload never reads, so they may still be unread, or still on their way,
// when the client closes. A socket closed with unread bytes, or one that receives bytes after it
// was closed, answers with a reset, and a server that meets the reset before it has read the end
// of the file loses that end. HalfClose holds a second descriptor of the data connection's
// socket, so that closing the QSslSocket (after its close_notify has gone out) does not close the
// connection; it then ends only the sending half and reads, and drops, whatever the server still
// sends until the server closes too.
#include <QObject>

#include <memory>

class QSocketNotifier;
class QTcpSocket;

namespace wertan::ftp {

class HalfClose : public QObject {
    Q_OBJECT

public:
    // Takes a second descriptor of socket's connection; nothing happens when it cannot.
    explicit HalfClose(QTcpSocket* socket, QObject* parent = nullptr);
    ~HalfClose() override;
    HalfClose(const HalfClose&) = delete;
    HalfClose& operator=(const HalfClose&) = delete;

    // The socket has closed its own descriptor, with everything it was given sent: ends the
    // sending half, then reads until the server closes and deletes itself.
    void finishSending();

private:
    void readAndDrop();
    void close();

    qintptr descriptor_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace wertan::ftp
