#pragma once
// The remote session over FTP, explicit FTPS and implicit FTPS: the FTP client's requests,
// started without waiting and chained through its onRequestDone.
#include "ftp/ftp_client.h"
#include "ftp/remote_session.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>

namespace wertan::ftp {

// The Polish message for a failed FTP request: what failed, and the server's or the system's
// reason. A refused plain login at a server that demands encryption says so.
// plain: the session was not encrypted.
QString polishFtpFailure(RemoteJob::Kind kind, int code, const std::string& message, bool plain);

// The identity of a certificate as the user is shown it.
ServerIdentity certificateIdentity(const QSslCertificate& certificate, const QList<QSslError>& errors);

class FtpSession : public RemoteSession {
    Q_OBJECT

public:
    explicit FtpSession(QObject* parent = nullptr);
    ~FtpSession() override;

    void setEndpoint(const RemoteEndpoint& endpoint) override;
    const RemoteEndpoint& endpoint() const override { return endpoint_; }

    RemoteJob* connectToServer() override;
    RemoteJob* disconnectFromServer() override;
    RemoteJob* list() override;
    RemoteJob* changeFolder(const std::string& folder) override;
    RemoteJob* get(const std::string& remoteFile, const QString& localFile) override;
    RemoteJob* put(const QString& localFile, const std::string& remoteFile) override;
    RemoteJob* remove(const std::string& remoteFile) override;
    RemoteJob* makeFolder(const std::string& name) override;
    RemoteJob* fileSize(const std::string& remoteFile) override;
    void abort() override;
    void cancelTransfer() override;

    bool connected() const override { return client_.connected(); }
    std::string currentDirectory() const override { return directory_; }
    void setKeepAlive(std::chrono::milliseconds interval) override;

    FtpClient& client() { return client_; }

private:
    using Next = std::function<void(const FtpResult& result)>;

    RemoteJob* enqueue(RemoteJob::Kind kind, std::function<void()> start) {
        return enqueueJob(kind, std::move(start));
    }
    // Runs one client request; next gets its result.
    void request(const FtpRequest& request, Next next);
    void request(FtpRequestKind kind, const std::string& remoteFile, Next next);
    void succeed();
    void fail(int code, const std::string& message);
    void fail(const FtpResult& result);
    void failWith(const QString& message);
    // Connects again when the connection dropped since the last job, then runs work.
    void ensureConnected(std::function<void()> work);
    void startConnect(std::function<void()> then);
    void readListing();
    void startPut(const QString& localFile, const std::string& remoteFile);
    void storeDirect(const QString& localFile, const std::string& remoteFile, const std::string& temporary,
                     bool dropTemporary);
    void sendKeepAlive();
    void note(const QString& text);
    // A certificate question still open no longer matters.
    void withdrawQuestion();
    void acceptCertificate(const QSslCertificate& certificate, const QList<QSslError>& errors,
                           FtpClient::CertificateAnswer answer);

    RemoteEndpoint endpoint_;
    FtpClient client_;
    Next pending_;
    std::string lastReply_; // the server's last reply, for the status window
    std::string directory_;
    bool everConnected_ = false; // a later dropped connection is reconnected once per job
    bool wantConnected_ = false; // the user has not disconnected
    QString certificateRefusal_; // why the last connect refused the server's certificate
    quint64 question_ = 0;       // the certificate question an answer belongs to
    bool asking_ = false;
    QTemporaryDir scratch_;
    QTimer keepAlive_;
    bool stopTransfer_ = false; // the running transfer ends at its next block
    QTimer stopDeadline_;       // a transfer that delivers nothing more is dropped
};

} // namespace wertan::ftp
