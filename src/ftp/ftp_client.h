#pragma once
// The client side of the File Transfer Protocol: one control connection, one data connection
// per transfer, one request at a time. The connection's settings are given once; a request is a
// value started with start() and runs on the event loop until it has finished or its deadline has
// passed; onRequestDone then reports its result as a value. Nothing waits in a loop of its own. Everything
// the client does is reported as text lines through onDisplay
// ("> " commands, "< " replies, "! " the client's own messages).
//
// Texts sent to and received from the server are Windows-1250 byte strings; local file names
// are QStrings.
//
// The connections are QSslSocket: plain FTP uses them unencrypted; FTP over TLS encrypts the
// control connection (after AUTH TLS, or from the first byte on the implicit port) and every
// data connection (PBSZ 0, PROT P).
#include "ftp/ftp_reply.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSsl>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFile;
class QSslCertificate;
class QSslError;
class QSslSocket;
class QTcpServer;
class QTcpSocket;
class QTimer;
class QHostInfo;

namespace wertan::ftp {

class DownloadFile;
class HalfClose;

// The client's states. A request may start only while the client is Ready or NotConnected.
enum class FtpState { NotConnected, Ready, DnsLookup, WaitingBanner, WaitingResponse, Abort };

// Request kinds.
enum class FtpRequestKind : int {
    None = 0,
    Cwd = 4,
    Connect = 5,
    Dir = 7,
    Get = 10,
    Dele = 12,
    Quit = 15,
    Size = 16,
    Put = 17,
    Mkd = 21,
    Pwd = 31,
    CdUp = 33,
    Rename = 40, // RNFR, then RNTO
    Noop = 41,   // keeps an idle session alive
};

// How the connections are protected.
enum class FtpSecurity {
    None,     // plain FTP
    Explicit, // the server's port, AUTH TLS before the login
    Implicit, // TLS from the first byte (port 990)
};

// Where and how the client connects; taken by the next Connect.
struct FtpConnectionSettings {
    std::string host;
    std::string port = "ftp"; // a port number or a service name; "ftp" is port 21
    std::string userName;
    std::string password;
    FtpSecurity security = FtpSecurity::None;
    // Data connections opened by the client (EPSV, falling back to PASV) instead of by the
    // server (PORT), for users behind address translation.
    bool passive = false;
    // How long a request may wait for the server; every progress notice moves the deadline this far ahead.
    std::chrono::milliseconds timeout{std::chrono::seconds(15)};
};

// One request: its kind and what it works on.
struct FtpRequest {
    FtpRequestKind kind = FtpRequestKind::None;
    std::string directory;  // Cwd
    std::string remoteFile; // Size, Mkd, Dele, Get, Put, Rename's old name, Dir's argument
    QString localFile;      // written by Dir and Get, read by Put
    std::string renameTo;   // Rename's new name
};

// How a request ended.
struct FtpResult {
    FtpRequestKind kind = FtpRequestKind::None;
    int error = 0;            // 0 for success, else the failing reply code (500 for socket failures)
    int code = 0;             // the last reply's code
    std::string reply;        // the last reply's text
    std::string errorMessage; // the reply or local message that made the request fail; empty after a success
    std::string directory;    // Pwd: the directory the reply names
    std::int64_t size = 0;    // Size: the size the reply gives
    bool succeeded() const { return error == 0; }
};

class FtpClient : public QObject {
    Q_OBJECT

public:
    explicit FtpClient(QObject* parent = nullptr);
    ~FtpClient() override;
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // The connection's settings, taken by the next Connect.
    void setConnection(const FtpConnectionSettings& settings) { settings_ = settings; }
    const FtpConnectionSettings& connection() const { return settings_; }

    // Notifications; all run on the thread that uses the client.
    std::function<void(const std::string& line)> onDisplay;
    std::function<void(int error)> onSessionConnected;
    std::function<void(int error)> onSessionClosed;
    // Runs through the event loop after the client is ready again, so a new request may start
    // from it.
    std::function<void(const FtpResult& result)> onRequestDone;
    // After each block of a transfer, with the bytes transferred so far; setting abort ends
    // the transfer.
    std::function<void(std::int64_t bytes, bool& abort)> onProgress;
    std::function<void()> onStateChange;
    // The server's certificate did not verify against the system's certificate store and the
    // host name. The handshake stops where it stands and the request's deadline is paused until
    // answer runs, at once or later from the event loop: true accepts the certificate for this
    // connection and the handshake goes on, false ends the request. An answer after the request
    // has ended (aborted) counts for nothing. Without a handler the certificate is refused.
    using CertificateAnswer = std::function<void(bool accepted)>;
    std::function<void(const QSslCertificate& certificate, const QList<QSslError>& errors,
                       CertificateAnswer answer)>
        onUntrustedCertificate;
    // A question about the certificate is waiting for its answer.
    bool asking() const { return asking_; }

    bool connected() const;
    FtpState state() const { return state_; }
    // The control connection is encrypted.
    bool encrypted() const;
    // The TLS version of the control connection (UnknownProtocol when it is not encrypted).
    QSsl::SslProtocol tlsProtocol() const;

    // Starts a request: false (with *refusal) when it cannot start; otherwise onRequestDone
    // reports its result from the event loop. Connect sends USER, then PASS only when USER is
    // answered with 331; Rename sends "RNFR " and remoteFile (answered 350), then "RNTO " and
    // renameTo; Dir sends LIST, or "LIST " and remoteFile when that is not empty; Get fetches
    // remoteFile into localFile and Put stores localFile as remoteFile. Dir and Get replace
    // localFile only when the transfer succeeds; after a failure the earlier file is as it was.
    bool start(const FtpRequest& request, std::string* refusal = nullptr);
    // Drops both connections at once without waiting for any reply; a running request ends
    // with 426. The client is then not connected and ready for a new connect.
    void abort();

private:
    enum class Step {
        None,
        Greeting,
        User,
        Pass,
        Simple,
        Quit,
        Type,
        RenameFrom,
        AuthTls,   // AUTH TLS sent
        Handshake, // the control connection's TLS handshake
        Pbsz,
        Prot,
        DataSetup, // PORT, EPRT, EPSV or PASV
        TransferStart,
        TransferFinal,
    };
    enum class Direction { Receive, Send };
    struct RunningRequest;

    bool startError(const std::string& message, std::string* refusal);
    void beginRequest(FtpRequestKind kind);
    void checkDeadline();
    void deliverRequestDone(const std::shared_ptr<RunningRequest>& request);

    void setState(FtpState state);
    void display(const std::string& line);
    void sendCommand(const std::string& command);
    void sendSimple(const std::string& command, std::initializer_list<int> accepted);
    bool isAccepted(int code) const;

    // Ends the running request: error 0 is success; else the code, with the message recorded
    // by recordError.
    void finish(int error);
    void recordError(const std::string& message);
    void failWith(int code, const std::string& message);
    void failSocket(int code, const QString& text);

    void startLookup();
    void onLookedUp(const QHostInfo& info);
    void onControlConnected();
    void onControlEncrypted();
    void onSslErrors(QSslSocket* socket, const QList<QSslError>& errors);
    void answerCertificate(QSslSocket* socket, const QList<QSslError>& errors, bool accepted, bool waited);
    void refuseCertificate(const QList<QSslError>& errors);
    // The deadline stands still while the user is asked; it starts afresh on the answer.
    void pauseDeadline();
    void resumeDeadline();
    void sendLogin();
    void startDataEncryption();
    bool dataReady() const;
    void onControlReadyRead();
    void onControlClosed();
    void onReply(int code, const std::string& line);
    void onLoginReply(int code, const std::string& line);
    void closeControl(int error);
    void dropConnections();

    void startTransfer();
    void startDataSetup();
    void sendTransferCommand();
    void onDataSetupReply(int code, const std::string& line);
    void onDataConnectionOffered();
    void attachDataSocket(QTcpSocket* socket);
    void onDataConnected();
    void onDataReadyRead();
    void onDataClosed();
    void sendFileBlocks();
    void sendFileBlocksNow();
    void endSending();
    void abortTransfer(const std::string& message);
    void checkTransferEnd();
    void closeData();

    // Connection and request state.
    FtpConnectionSettings settings_;
    FtpRequest request_; // the running (or last) request
    FtpState state_ = FtpState::NotConnected;
    QSslSocket* control_ = nullptr;
    bool controlUp_ = false;
    int lookupId_ = -1;
    quint16 port_ = 0;
    ReplyLineBuffer lineBuffer_;
    bool typeImage_ = false;   // TYPE I has been accepted in this session
    bool epsvRefused_ = false; // the server refused EPSV in this session
    bool requestActive_ = false;
    FtpRequestKind kind_ = FtpRequestKind::None;
    Step step_ = Step::None;
    std::vector<int> accepted_;
    std::string requestError_; // the message that will fail the running request
    int requestCode_ = 0;      // a failure code recorded while the request goes on
    std::shared_ptr<RunningRequest> running_;
    std::unique_ptr<QTimer> deadlineTimer_;
    QElapsedTimer deadlineClock_;
    qint64 deadlineMs_ = 0;

    // The data connection of a transfer.
    Direction direction_ = Direction::Receive;
    bool passive_ = false; // the data connection of this transfer is opened by the client
    QTcpServer* listener_ = nullptr;
    QTcpSocket* data_ = nullptr;
    HalfClose* halfClose_ = nullptr; // the end of an encrypted upload's connection, once it is sent
    std::unique_ptr<DownloadFile> saveFile_;
    std::unique_ptr<QFile> readFile_;
    std::string transferCommand_;
    bool firstReplyOk_ = false;
    bool finalReceived_ = false;
    bool finalOk_ = false;
    bool dataOpened_ = false;
    bool dataClosed_ = false;
    bool sendDone_ = false;
    bool sending_ = false; // sendFileBlocks is running
    bool transferAborted_ = false;
    bool dataEncrypting_ = false;    // the data connection's handshake has started
    bool dataSecured_ = false;       // the data connection's handshake is done
    std::string certificateRefusal_; // why the server's certificate was refused
    bool asking_ = false;            // the certificate question waits for its answer
    bool answeredLate_ = false;      // this connection's handshake waited for the user
    quint64 question_ = 0;           // the question an answer belongs to
    bool deadlinePaused_ = false;
    int dataError_ = 0;
    QString dataErrorText_;
    std::int64_t byteCount_ = 0;
    QElapsedTimer transferClock_;
    QByteArray blockBuffer_;

    // What the running request has received.
    int replyCode_ = 0;
    std::string replyText_;
    std::string errorMessage_;
    std::string replyDirectory_;
    std::int64_t replySize_ = 0;
};

} // namespace wertan::ftp
