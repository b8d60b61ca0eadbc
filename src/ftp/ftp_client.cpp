#include "ftp/ftp_client.h"

#include "ftp/download_file.h"
#include "ftp/half_close.h"
#include "text/error_text.h"
#include "text/win1250.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <utility>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netdb.h>
#endif

namespace wertan::ftp {

namespace {

// The connection closed while its handshake waited for the user's answer about the certificate.
std::string serverStoppedWaiting() {
    return toWin1250(QStringLiteral("500 Serwer przestał czekać na odpowiedź w sprawie certyfikatu i zamknął "
                                    "połączenie; połącz się ponownie."));
}

constexpr qint64 kSendBlock = 1514;          // bytes per block of an upload
constexpr qint64 kReceiveBlock = 256 * 1024; // largest block read from a download at once
// An encrypted data connection reads at most this much from the network before it is decrypted
// and taken: unbounded, each read took all the kernel had (MBs) into fresh memory.
constexpr qint64 kTlsReadBuffer = 256 * 1024;
// Bytes handed to the data socket at once. A whole number of 64 KiB: a piece of another size
// (43 blocks, 65102 bytes, before) leaves the receiver partial segments, and on loopback a
// server reading 64 KiB at a time then needs about a quarter more reads for the same file.
constexpr qint64 kSendPiece = 64 * 1024;
constexpr qint64 kSendQueue =
    512 * 1024; // bytes queued on the data socket (encrypted ones too) before waiting
constexpr std::uint32_t kLoopback = 0x7F000001; // 127.0.0.1

// The client's own texts, in the Windows-1250 of everything it reports (written here in UTF-8).
std::string ownText(const char* utf8) {
    return toWin1250(QString::fromUtf8(utf8));
}

std::string number(qint64 value) {
    return std::to_string(value);
}

// The port number of a port text: a number, "ftp", or another service name known to the system.
std::optional<quint16> portOf(const std::string& text) {
    if (text.empty()) return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (text.size() > 5) return std::nullopt;
        const int value = std::stoi(text);
        if (value < 1 || value > 65535) return std::nullopt;
        return quint16(value);
    }
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (lower == "ftp") return 21;
#ifdef Q_OS_UNIX
    if (const servent* service = getservbyname(lower.c_str(), "tcp"))
        return quint16(ntohs(quint16(service->s_port)));
#endif
    return std::nullopt;
}

bool sendsRemoteFile(FtpRequestKind kind) {
    switch (kind) {
    case FtpRequestKind::Mkd:
    case FtpRequestKind::Size:
    case FtpRequestKind::Dele:
    case FtpRequestKind::Rename:
    case FtpRequestKind::Dir:
    case FtpRequestKind::Get:
    case FtpRequestKind::Put:
        return true;
    default:
        return false;
    }
}

bool holdsLineBreak(const std::string& text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

// The IPv4 form of an address, also for an IPv4 address mapped into IPv6.
std::optional<std::uint32_t> ipv4Of(const QHostAddress& address) {
    bool ok = false;
    const quint32 value = address.toIPv4Address(&ok);
    if (!ok) return std::nullopt;
    return value;
}

bool sameHost(const QHostAddress& a, const QHostAddress& b) {
    const auto a4 = ipv4Of(a);
    const auto b4 = ipv4Of(b);
    if (a4 && b4) return *a4 == *b4;
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

// Takes every incoming connection as a QSslSocket, not yet encrypted.
class TlsListener : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        addPendingConnection(socket);
    }
};

} // namespace

// One request from its start to the delivery of onRequestDone; notifications compare it with
// the one running to know whether a handler has ended or replaced their request.
struct FtpClient::RunningRequest {
    bool delivered = false; // onRequestDone has run
    FtpRequestKind kind = FtpRequestKind::None;
    FtpResult result;
};

FtpClient::FtpClient(QObject* parent) : QObject(parent), deadlineTimer_(std::make_unique<QTimer>()) {
    deadlineTimer_->setSingleShot(true);
    connect(deadlineTimer_.get(), &QTimer::timeout, this, &FtpClient::checkDeadline);
    blockBuffer_.resize(kReceiveBlock);
}

FtpClient::~FtpClient() {
    // The owner is going away: no notification may reach it any more.
    onDisplay = nullptr;
    onSessionConnected = nullptr;
    onSessionClosed = nullptr;
    onRequestDone = nullptr;
    onProgress = nullptr;
    onStateChange = nullptr;
    dropConnections();
}

bool FtpClient::connected() const {
    return controlUp_;
}

bool FtpClient::encrypted() const {
    return control_ && control_->isEncrypted();
}

QSsl::SslProtocol FtpClient::tlsProtocol() const {
    return encrypted() ? control_->sessionProtocol() : QSsl::UnknownProtocol;
}

void FtpClient::abort() {
    const bool pending = requestActive_;
    setState(FtpState::Abort);
    dropConnections();
    if (pending) {
        requestError_ = "426 Abort requested";
        replyCode_ = 426;
        replyText_ = requestError_;
        finish(426);
    } else {
        setState(FtpState::NotConnected);
    }
}

// ---------------------------------------------------------------------------------------------
// Starting requests and waiting for them.

bool FtpClient::startError(const std::string& message, std::string* refusal) {
    display("! " + message);
    if (refusal) *refusal = message;
    return false;
}

bool FtpClient::start(const FtpRequest& request, std::string* refusal) {
    const FtpRequestKind kind = request.kind;
    if (state_ != FtpState::Ready && state_ != FtpState::NotConnected)
        return startError("FTP component not ready", refusal);
    request_ = request;
    if (kind == FtpRequestKind::Connect) {
        if (connected()) return startError("FTP component already connected", refusal);
        if (settings_.userName.empty()) return startError("UserName empty", refusal);
    } else if (!connected()) {
        return startError("FTP component not connected", refusal);
    }
    if (kind == FtpRequestKind::Cwd && request_.directory.empty())
        return startError("HostDirName empty", refusal);
    if (kind == FtpRequestKind::Rename && (request_.remoteFile.empty() || request_.renameTo.empty()))
        return startError("HostFileName or RenameTo empty", refusal);
    const bool transfer =
        kind == FtpRequestKind::Dir || kind == FtpRequestKind::Get || kind == FtpRequestKind::Put;
    if (transfer && request_.localFile.isEmpty()) return startError("LocalFileName empty", refusal);
    // A line break inside a parameter would end the command early and send the rest as a
    // command of its own.
    const bool unsafe = (kind == FtpRequestKind::Connect &&
                         (holdsLineBreak(settings_.userName) || holdsLineBreak(settings_.password))) ||
                        (kind == FtpRequestKind::Cwd && holdsLineBreak(request_.directory)) ||
                        (sendsRemoteFile(kind) && holdsLineBreak(request_.remoteFile)) ||
                        (kind == FtpRequestKind::Rename && holdsLineBreak(request_.renameTo));
    if (unsafe) return startError("Niedozwolony znak (CR, LF lub NUL) w parametrze polecenia FTP", refusal);

    beginRequest(kind);
    switch (kind) {
    case FtpRequestKind::Connect: {
        typeImage_ = false;
        epsvRefused_ = false;
        certificateRefusal_.clear();
        answeredLate_ = false;
        if (settings_.security != FtpSecurity::None && !QSslSocket::supportsSsl()) {
            failWith(500, ownText("500 Szyfrowanie TLS jest niedostępne: brak biblioteki OpenSSL"));
            break;
        }
        const std::optional<quint16> number = portOf(settings_.port);
        if (!number) {
            failWith(500, ownText("500 Nieznany port lub usługa: ") + settings_.port);
            break;
        }
        port_ = *number;
        startLookup();
        break;
    }
    case FtpRequestKind::Quit:
        step_ = Step::Quit;
        sendCommand("QUIT");
        break;
    case FtpRequestKind::Pwd:
        sendSimple("PWD", {250, 257});
        break;
    case FtpRequestKind::Cwd:
        sendSimple("CWD " + request_.directory, {200, 250, 257});
        break;
    case FtpRequestKind::CdUp:
        sendSimple("CDUP", {200, 250});
        break;
    case FtpRequestKind::Noop:
        sendSimple("NOOP", {200});
        break;
    case FtpRequestKind::Mkd:
        sendSimple("MKD " + request_.remoteFile, {257});
        break;
    case FtpRequestKind::Size:
        // The size wanted is that of the bytes a download delivers, so it is asked in type I.
        if (!typeImage_) {
            step_ = Step::Type;
            sendCommand("TYPE I");
        } else {
            sendSimple("SIZE " + request_.remoteFile, {213});
        }
        break;
    case FtpRequestKind::Dele:
        sendSimple("DELE " + request_.remoteFile, {250, 257});
        break;
    case FtpRequestKind::Rename:
        step_ = Step::RenameFrom;
        sendCommand("RNFR " + request_.remoteFile);
        break;
    case FtpRequestKind::Dir:
    case FtpRequestKind::Get:
    case FtpRequestKind::Put:
        startTransfer();
        break;
    case FtpRequestKind::None:
        break;
    }
    return true;
}

void FtpClient::beginRequest(FtpRequestKind kind) {
    requestActive_ = true;
    kind_ = kind;
    step_ = Step::None;
    accepted_.clear();
    requestError_.clear();
    requestCode_ = 0;
    errorMessage_.clear();
    replyDirectory_.clear();
    replySize_ = 0;
    running_ = std::make_shared<RunningRequest>();
    running_->kind = kind;

    direction_ = kind == FtpRequestKind::Put ? Direction::Send : Direction::Receive;
    saveFile_.reset();
    readFile_.reset();
    transferCommand_.clear();
    firstReplyOk_ = finalReceived_ = finalOk_ = false;
    dataOpened_ = dataClosed_ = sendDone_ = transferAborted_ = false;
    byteCount_ = 0;
    dataSecured_ = false;
    dataEncrypting_ = false;
    passive_ = settings_.passive;

    deadlineClock_.start();
    deadlineMs_ = settings_.timeout.count();
    deadlineTimer_->start(std::max<qint64>(0, deadlineMs_));
    if (kind != FtpRequestKind::Connect) setState(FtpState::WaitingResponse);
}

void FtpClient::checkDeadline() {
    if (!requestActive_ || deadlinePaused_) return;
    const qint64 remaining = deadlineMs_ - deadlineClock_.elapsed();
    if (remaining > 0) {
        deadlineTimer_->start(remaining);
        return;
    }
    setState(FtpState::Abort);
    dropConnections();
    requestError_ = "426 Timeout";
    display("! " + requestError_);
    replyCode_ = 426;
    replyText_ = requestError_;
    finish(426);
}

void FtpClient::finish(int error) {
    if (!requestActive_) return;
    requestActive_ = false;
    step_ = Step::None;
    asking_ = false; // a question still open is answered for nothing
    deadlinePaused_ = false;
    deadlineTimer_->stop();
    closeData();
    if (saveFile_) saveFile_->cancel(); // a failed download leaves the earlier local file as it was
    saveFile_.reset();
    readFile_.reset();
    errorMessage_ = error == 0 ? std::string() : requestError_;
    if (error != 0 && errorMessage_.empty()) errorMessage_ = replyText_;
    // A login that waited for the user's answer about the certificate and then lost its
    // connection: the server stopped waiting (its own words follow, when it gave any).
    const std::string stopped = serverStoppedWaiting();
    if (error != 0 && answeredLate_ && kind_ == FtpRequestKind::Connect && !controlUp_ &&
        certificateRefusal_.empty() && errorMessage_.compare(0, stopped.size(), stopped) != 0)
        errorMessage_ = stopped + " " + toWin1250(QStringLiteral("Ostatnia odpowiedź: ")) + errorMessage_;
    setState(controlUp_ ? FtpState::Ready : FtpState::NotConnected);

    const std::shared_ptr<RunningRequest> request = running_;
    request->result =
        FtpResult{kind_, error, replyCode_, replyText_, errorMessage_, replyDirectory_, replySize_};
    // onRequestDone runs from the event loop, once the client is ready again.
    QMetaObject::invokeMethod(
        this, [this, request] { deliverRequestDone(request); }, Qt::QueuedConnection);
}

void FtpClient::deliverRequestDone(const std::shared_ptr<RunningRequest>& request) {
    if (request->delivered) return;
    request->delivered = true;
    if (onRequestDone) onRequestDone(request->result);
}

// ---------------------------------------------------------------------------------------------
// Commands, replies and errors.

void FtpClient::setState(FtpState state) {
    if (state_ == state) return;
    state_ = state;
    if (onStateChange) onStateChange();
}

void FtpClient::display(const std::string& line) {
    if (onDisplay) onDisplay(line);
}

void FtpClient::sendCommand(const std::string& command) {
    // The password never reaches the display, which the user may save to a file.
    const bool pass = command.rfind("PASS ", 0) == 0;
    display("> " + (pass ? std::string("PASS ********") : command));
    if (control_ && controlUp_) {
        const std::string line = command + "\r\n";
        control_->write(line.data(), qint64(line.size()));
    }
}

void FtpClient::sendSimple(const std::string& command, std::initializer_list<int> accepted) {
    accepted_.assign(accepted);
    step_ = Step::Simple;
    sendCommand(command);
}

bool FtpClient::isAccepted(int code) const {
    if (accepted_.empty()) return code < 500;
    return std::find(accepted_.begin(), accepted_.end(), code) != accepted_.end();
}

void FtpClient::recordError(const std::string& message) {
    if (requestError_.empty()) requestError_ = message;
}

void FtpClient::failWith(int code, const std::string& message) {
    display("! " + message);
    replyCode_ = code;
    replyText_ = message;
    recordError(message);
    finish(code);
}

void FtpClient::failSocket(int code, const QString& text) {
    failWith(code, "500 " + toWin1250(polishErrorReason(text)));
}

// The replies of the login: the greeting, the TLS negotiation and the user's name and password.
void FtpClient::onLoginReply(int code, const std::string& line) {
    switch (step_) {
    case Step::Greeting: {
        if (code != 220) {
            recordError(line);
            closeControl(0);
            finish(code);
            return;
        }
        setState(FtpState::WaitingResponse);
        const std::shared_ptr<RunningRequest> request = running_;
        if (onSessionConnected) onSessionConnected(0);
        if (!requestActive_ || running_ != request) return;
        if (settings_.security == FtpSecurity::Explicit) {
            step_ = Step::AuthTls;
            sendCommand("AUTH TLS");
        } else if (settings_.security == FtpSecurity::Implicit) {
            step_ = Step::Pbsz;
            sendCommand("PBSZ 0");
        } else {
            sendLogin();
        }
        return;
    }
    case Step::AuthTls:
        if (code != 234) {
            // Without encryption the password would cross the network in clear: no login.
            recordError(ownText("Serwer nie zgodził się na szyfrowanie TLS (AUTH TLS): ") + line);
            closeControl(0);
            finish(code);
            return;
        }
        step_ = Step::Handshake;
        control_->setPeerVerifyName(fromWin1250(settings_.host));
        control_->startClientEncryption();
        return;
    case Step::Handshake:
        return; // nothing is expected until the handshake is done
    case Step::Pbsz:
        if (code != 200) {
            recordError(line);
            closeControl(0);
            finish(code);
            return;
        }
        step_ = Step::Prot;
        sendCommand("PROT P");
        return;
    case Step::Prot:
        if (code != 200) {
            recordError(ownText("Serwer nie zgodził się na szyfrowanie połączeń danych (PROT P): ") + line);
            closeControl(0);
            finish(code);
            return;
        }
        sendLogin();
        return;
    case Step::User:
        if (code == 230) {
            finish(0);
        } else if (code == 331) {
            if (settings_.password.empty()) {
                closeControl(0);
                failWith(500, "Password empty");
                return;
            }
            step_ = Step::Pass;
            sendCommand("PASS " + settings_.password);
        } else {
            // A refused login leaves no half-open session behind: the next connect starts afresh.
            recordError(line);
            closeControl(0);
            finish(code);
        }
        return;
    case Step::Pass:
        if (code == 230) {
            finish(0);
        } else {
            recordError(line);
            closeControl(0);
            finish(code);
        }
        return;
    default:
        return;
    }
}

void FtpClient::onReply(int code, const std::string& line) {
    replyCode_ = code;
    replyText_ = line;
    if (!requestActive_) return; // a reply nobody waits for (an idle-timeout notice, say) is only displayed

    switch (step_) {
    case Step::Greeting:
    case Step::AuthTls:
    case Step::Handshake:
    case Step::Pbsz:
    case Step::Prot:
    case Step::User:
    case Step::Pass:
        onLoginReply(code, line);
        return;
    case Step::Simple:
        if (!isAccepted(code)) {
            recordError(line);
            finish(code);
            return;
        }
        if (kind_ == FtpRequestKind::Size)
            replySize_ = extractReplySize(line);
        else if (kind_ != FtpRequestKind::Dele && kind_ != FtpRequestKind::Rename &&
                 kind_ != FtpRequestKind::Noop)
            replyDirectory_ = extractReplyDirectory(line);
        finish(0);
        return;
    case Step::Quit:
        if (code == 221) {
            closeControl(0);
            finish(0);
        } else {
            recordError(line);
            finish(code);
        }
        return;
    case Step::RenameFrom:
        if (code != 350) {
            recordError(line);
            finish(code);
            return;
        }
        sendSimple("RNTO " + request_.renameTo, {250, 200});
        return;
    case Step::Type:
        if (code == 200) {
            typeImage_ = true;
            if (kind_ == FtpRequestKind::Size)
                sendSimple("SIZE " + request_.remoteFile, {213});
            else
                startDataSetup();
        } else {
            recordError(line);
            finish(code);
        }
        return;
    case Step::DataSetup:
        onDataSetupReply(code, line);
        return;
    case Step::TransferStart:
        if (code != 150 && code != 125) {
            recordError(line);
            finish(code);
            return;
        }
        firstReplyOk_ = true;
        step_ = Step::TransferFinal;
        // The data connection's handshake starts once the server has taken the command: some
        // servers secure a data connection only for a transfer they know of.
        if (settings_.security != FtpSecurity::None && data_ && !dataClosed_) {
            startDataEncryption();
            return;
        }
        if (direction_ == Direction::Send && dataOpened_ && !dataClosed_) sendFileBlocks();
        return;
    case Step::TransferFinal: {
        finalReceived_ = true;
        finalOk_ = direction_ == Direction::Send ? (code == 226 || code == 250)
                                                 : (code == 125 || code == 226 || code == 250);
        if (!finalOk_) {
            display(direction_ == Direction::Send ? "! STOR Failed" : "! RETR/LIST/NLST Failed");
            recordError(line);
            requestCode_ = code;
        }
        checkTransferEnd();
        return;
    }
    case Step::None:
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// The control connection.

void FtpClient::startLookup() {
    const QString host = fromWin1250(settings_.host);
    QHostAddress literal;
    if (literal.setAddress(host)) {
        setState(FtpState::WaitingBanner);
        QHostInfo info;
        info.setAddresses({literal});
        onLookedUp(info);
        return;
    }
    setState(FtpState::DnsLookup);
    lookupId_ = QHostInfo::lookupHost(host, this, &FtpClient::onLookedUp);
}

void FtpClient::onLookedUp(const QHostInfo& info) {
    lookupId_ = -1;
    if (!requestActive_ || kind_ != FtpRequestKind::Connect || control_) return;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        const QString text =
            info.errorString().isEmpty() ? QStringLiteral("Host not found") : info.errorString();
        failSocket(500, text);
        return;
    }
    // Data connections made by the server need an IPv4 address for PORT: prefer one.
    QHostAddress address = info.addresses().first();
    for (const QHostAddress& candidate : info.addresses())
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
            address = candidate;
            break;
        }
    setState(FtpState::WaitingBanner);
    lineBuffer_.clear();
    control_ = new QSslSocket(this);
    QSslSocket* socket = control_;
    QSslConfiguration configuration = socket->sslConfiguration();
    configuration.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
    socket->setSslConfiguration(configuration);
    // An untrusted certificate stops the handshake where it stands until the user has answered.
    socket->setPauseMode(QAbstractSocket::PauseOnSslErrors);
    const bool implicit = settings_.security == FtpSecurity::Implicit;
    connect(socket, &QSslSocket::connected, this, [this, socket, implicit] {
        if (socket == control_ && !implicit) onControlConnected();
    });
    connect(socket, &QSslSocket::encrypted, this, [this, socket] {
        if (socket == control_) onControlEncrypted();
    });
    connect(socket, &QSslSocket::sslErrors, this,
            [this, socket](const QList<QSslError>& errors) { onSslErrors(socket, errors); });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket == control_) onControlReadyRead();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (socket == control_) onControlClosed();
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        if (socket != control_) return;
        const bool handshake = step_ == Step::Handshake || error == QAbstractSocket::SslHandshakeFailedError;
        if (!controlUp_ || handshake) {
            const QString text = control_->errorString();
            closeControl(0);
            if (answeredLate_ && certificateRefusal_.empty())
                failWith(500, serverStoppedWaiting());
            else if (!certificateRefusal_.empty())
                failWith(500, certificateRefusal_);
            else if (handshake)
                failWith(500,
                         "500 Nieudane uzgodnienie szyfrowania TLS: " + toWin1250(polishErrorReason(text)));
            else
                failSocket(500, text);
        } else if (control_->state() == QAbstractSocket::UnconnectedState) {
            onControlClosed();
        }
    });
    if (implicit)
        control_->connectToHostEncrypted(address.toString(), port_, fromWin1250(settings_.host));
    else
        control_->connectToHost(address, port_);
}

void FtpClient::onControlEncrypted() {
    if (settings_.security == FtpSecurity::Implicit && !controlUp_) {
        onControlConnected(); // the greeting comes over the encrypted connection
        return;
    }
    if (step_ != Step::Handshake || !requestActive_) return;
    step_ = Step::Pbsz;
    sendCommand("PBSZ 0");
}

void FtpClient::onSslErrors(QSslSocket* socket, const QList<QSslError>& errors) {
    if (socket != control_ || !requestActive_) return;
    // The socket pauses after this signal unless the errors are ignored within it (an answer
    // given at once); a later answer resumes it or ends the request.
    const quint64 question = ++question_;
    const auto inSignal = std::make_shared<bool>(true);
    asking_ = true;
    pauseDeadline();
    const QPointer<FtpClient> self(this);
    const QPointer<QSslSocket> guard(socket);
    CertificateAnswer answer = [self, guard, errors, question, inSignal](bool accepted) {
        if (!self || question != self->question_ || !self->asking_) return;
        self->answerCertificate(guard, errors, accepted, !*inSignal);
    };
    if (onUntrustedCertificate)
        onUntrustedCertificate(socket->peerCertificate(), errors, answer);
    else
        answer(false);
    *inSignal = false;
}

void FtpClient::answerCertificate(QSslSocket* socket, const QList<QSslError>& errors, bool accepted,
                                  bool waited) {
    asking_ = false;
    if (!socket || socket != control_) return;
    resumeDeadline();
    if (waited) answeredLate_ = true;
    if (!accepted) {
        refuseCertificate(errors);
        // Not from inside the socket's own signal: the connection ends from the event loop.
        QMetaObject::invokeMethod(
            this,
            [this, guard = QPointer<QSslSocket>(socket)] {
                if (!guard || guard != control_ || !requestActive_) return;
                closeControl(0);
                failWith(500, certificateRefusal_);
            },
            Qt::QueuedConnection);
        return;
    }
    socket->ignoreSslErrors(errors);
    // Within the signal, ignoring is enough; afterwards the paused handshake is resumed.
    if (waited) socket->resume();
}

void FtpClient::refuseCertificate(const QList<QSslError>& errors) {
    QStringList reasons;
    for (const QSslError& error : errors)
        reasons << error.errorString();
    certificateRefusal_ =
        "500 Certyfikat serwera odrzucony: " + toWin1250(reasons.join(QStringLiteral("; ")));
    display("! " + certificateRefusal_);
}

void FtpClient::pauseDeadline() {
    deadlinePaused_ = true;
    deadlineTimer_->stop();
}

void FtpClient::resumeDeadline() {
    if (!deadlinePaused_) return;
    deadlinePaused_ = false;
    if (!requestActive_) return;
    deadlineMs_ = deadlineClock_.elapsed() + settings_.timeout.count();
    deadlineTimer_->start(std::max<qint64>(0, settings_.timeout.count()));
}

void FtpClient::sendLogin() {
    step_ = Step::User;
    sendCommand("USER " + settings_.userName);
}

void FtpClient::onControlConnected() {
    controlUp_ = true;
    control_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    step_ = Step::Greeting;
}

void FtpClient::onControlReadyRead() {
    const QPointer<QSslSocket> socket = control_;
    const QByteArray bytes = control_->readAll();
    std::vector<std::string> lines;
    lineBuffer_.append(std::string_view(bytes.constData(), std::size_t(bytes.size())), lines);
    for (const std::string& line : lines) {
        display("< " + line);
        if (control_ != socket) return;
        const ReplyLine reply = parseReplyLine(line);
        if (reply.hasCode && !reply.continued) onReply(reply.code, line);
        if (control_ != socket) return;
    }
}

void FtpClient::onControlClosed() {
    if (!control_ || !controlUp_) return;
    QSslSocket* socket = control_;
    const int error = socket->error() == QAbstractSocket::UnknownSocketError ? 0 : int(socket->error());
    const QString text = socket->errorString();
    control_ = nullptr;
    controlUp_ = false;
    socket->disconnect(this);
    socket->deleteLater();
    lineBuffer_.clear();
    if (!requestActive_) setState(FtpState::NotConnected);
    if (onSessionClosed) onSessionClosed(error);
    if (!requestActive_) return;
    if (kind_ == FtpRequestKind::Quit) {
        // The server ended the session without its 221: the session is closed all the same.
        finish(0);
        return;
    }
    // Whatever the request was waiting for will not come: it fails, and never as a success.
    if (answeredLate_ && kind_ == FtpRequestKind::Connect) {
        failWith(500, serverStoppedWaiting());
        return;
    }
    if (!requestError_.empty()) {
        finish(requestCode_ != 0 ? requestCode_ : 500);
        return;
    }
    failSocket(500, text.isEmpty() ? QStringLiteral("The remote host closed the connection") : text);
}

void FtpClient::closeControl(int error) {
    if (!control_) return;
    QSslSocket* socket = control_;
    control_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    lineBuffer_.clear();
    const bool wasUp = controlUp_;
    controlUp_ = false;
    if (!requestActive_) setState(FtpState::NotConnected);
    if (wasUp && onSessionClosed) onSessionClosed(error);
}

void FtpClient::dropConnections() {
    if (lookupId_ >= 0) {
        QHostInfo::abortHostLookup(lookupId_);
        lookupId_ = -1;
    }
    closeData();
    closeControl(0);
}

// ---------------------------------------------------------------------------------------------
// Transfers.

void FtpClient::startTransfer() {
    const std::string localName = toWin1250(request_.localFile);
    if (direction_ == Direction::Receive) {
        // The download goes to a new file that replaces the old one only when it is complete.
        saveFile_ = std::make_unique<DownloadFile>(request_.localFile);
        if (!saveFile_->open()) {
            const std::string reason = toWin1250(saveFile_->errorString());
            saveFile_.reset();
            failWith(426, "Unable to open local file " + localName + ": " + reason);
            return;
        }
        transferCommand_ = kind_ == FtpRequestKind::Get
                               ? "RETR " + request_.remoteFile
                               : (request_.remoteFile.empty() ? "LIST" : "LIST " + request_.remoteFile);
    } else {
        readFile_ = std::make_unique<QFile>(request_.localFile);
        // Only a regular file is sent: a FIFO or a device could block or never end.
        const QFileInfo source(request_.localFile);
        const QString refusal =
            source.isDir()                          ? polishErrorReason(EISDIR)
            : source.exists() && !source.isFile()   ? QStringLiteral("To nie jest zwykły plik")
            : !readFile_->open(QIODevice::ReadOnly) ? polishErrorReason(readFile_->errorString())
                                                    : QString();
        if (!refusal.isEmpty()) {
            readFile_.reset();
            failWith(426, "426 Unable to open local file " + localName + ": " + toWin1250(refusal));
            return;
        }
        transferCommand_ = "STOR " + request_.remoteFile;
    }
    // Files travel as bytes: a server whose default type is ASCII would rewrite line ends.
    if (kind_ != FtpRequestKind::Dir && !typeImage_) {
        step_ = Step::Type;
        sendCommand("TYPE I");
        return;
    }
    startDataSetup();
}

void FtpClient::startDataSetup() {
    step_ = Step::DataSetup;
    if (passive_) {
        sendCommand(epsvRefused_ ? "PASV" : "EPSV");
        return;
    }
    const QHostAddress local = control_->localAddress();
    const std::optional<std::uint32_t> local4 = ipv4Of(local);
    // A connection the server opens to an encrypted session is still secured with the client
    // as the TLS client, so it is taken as a QSslSocket.
    listener_ = settings_.security == FtpSecurity::None ? new QTcpServer(this) : new TlsListener(this);
    connect(listener_, &QTcpServer::newConnection, this, &FtpClient::onDataConnectionOffered);
    if (!listener_->listen(local4 ? QHostAddress::AnyIPv4 : QHostAddress::AnyIPv6, 0)) {
        const QString text = listener_->errorString();
        closeData();
        failSocket(500, text);
        return;
    }
    const quint16 port = listener_->serverPort();
    if (local4) {
        const std::optional<std::uint32_t> peer4 = ipv4Of(control_->peerAddress());
        const std::uint32_t address = peer4 && *peer4 == kLoopback ? kLoopback : *local4;
        sendCommand("PORT " + formatPortArgument(address, port));
    } else {
        sendCommand("EPRT |2|" + local.toString().toStdString() + "|" + std::to_string(port) + "|");
    }
}

void FtpClient::onDataSetupReply(int code, const std::string& line) {
    if (!passive_) {
        if (code == 200 || code == 227) {
            sendTransferCommand();
        } else {
            recordError(line);
            finish(code);
        }
        return;
    }
    std::optional<quint16> port;
    const bool epsv = !epsvRefused_;
    if (epsv && code == 229) {
        port = parseEpsvReply(line);
    } else if (epsv) {
        // The server does not know EPSV: ask the older way, now and for the rest of the session.
        epsvRefused_ = true;
        sendCommand("PASV");
        return;
    } else if (code == 227) {
        if (const std::optional<PassiveAddress> address = parsePasvReply(line)) port = address->port;
    } else {
        recordError(line);
        finish(code);
        return;
    }
    if (!port) {
        failWith(500, ownText("500 Nieczytelna odpowiedź serwera: ") + line);
        return;
    }
    // The data connection goes to the server of the control connection, whatever address the
    // reply names: a reply may point at another host, or at a private address behind NAT.
    // A plain data connection is a plain socket: an unencrypted QSslSocket copies every byte
    // through a second buffer, which cost most of a fast download's throughput.
    QTcpSocket* socket =
        settings_.security == FtpSecurity::None ? new QTcpSocket(this) : new QSslSocket(this);
    if (settings_.security != FtpSecurity::None) socket->setReadBufferSize(kTlsReadBuffer);
    attachDataSocket(socket);
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        if (socket == data_) onDataConnected();
    });
    socket->connectToHost(control_->peerAddress(), *port);
}

void FtpClient::sendTransferCommand() {
    step_ = Step::TransferStart;
    transferClock_.start();
    sendCommand(transferCommand_);
}

void FtpClient::onDataConnectionOffered() {
    while (listener_ && listener_->hasPendingConnections()) {
        QTcpSocket* socket = listener_->nextPendingConnection();
        // Only the server may deliver the data: a connection from anywhere else is refused.
        if (data_ || !control_ || !sameHost(socket->peerAddress(), control_->peerAddress())) {
            display(ownText("! Odrzucono połączenie danych z adresu ") +
                    socket->peerAddress().toString().toStdString());
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (settings_.security != FtpSecurity::None) socket->setReadBufferSize(kTlsReadBuffer);
        attachDataSocket(socket);
        listener_->close();
        onDataConnected();
        return;
    }
}

void FtpClient::attachDataSocket(QTcpSocket* socket) {
    data_ = socket;
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket == data_) onDataReadyRead();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (socket == data_) onDataClosed();
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        if (socket == data_ && firstReplyOk_ && !sendDone_ && dataReady()) sendFileBlocks();
    });
    if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
        // The handshake writes too, also on a download's connection.
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, [this, socket] {
            if (socket == data_ && direction_ == Direction::Send && firstReplyOk_ && !sendDone_ &&
                dataReady())
                sendFileBlocks();
        });
        connect(ssl, &QSslSocket::encrypted, this, [this, socket] {
            if (socket != data_ || !requestActive_) return;
            dataSecured_ = true;
            if (direction_ == Direction::Send && firstReplyOk_ && !sendDone_) sendFileBlocks();
        });
        connect(ssl, &QSslSocket::sslErrors, this, [this, ssl](const QList<QSslError>& errors) {
            // The data connection must show the certificate the control connection was trusted with.
            if (control_ && ssl->peerCertificate() == control_->peerCertificate())
                ssl->ignoreSslErrors(errors);
        });
    }
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        if (socket != data_) return;
        if (!dataOpened_) {
            const QString text = data_->errorString();
            closeData();
            failSocket(500, text);
            return;
        }
        if (error == QAbstractSocket::RemoteHostClosedError && qobject_cast<QSslSocket*>(data_) &&
            data_->state() == QAbstractSocket::ConnectedState) {
            // The server has ended TLS on the data connection (its close_notify): nothing more
            // comes. Servers such as vsftpd then wait for the client to close the connection
            // before they report the transfer, so the client closes it now, once this signal is
            // done, rather than waiting for the server to close it first.
            QMetaObject::invokeMethod(
                this,
                [this, socket] {
                    if (socket == data_ && data_->state() == QAbstractSocket::ConnectedState)
                        data_->disconnectFromHost();
                },
                Qt::QueuedConnection);
            return;
        }
        if (error != QAbstractSocket::RemoteHostClosedError && requestCode_ == 0) {
            recordError("500 " + toWin1250(polishErrorReason(data_->errorString())));
            requestCode_ = 500;
        }
        if (data_->state() == QAbstractSocket::UnconnectedState) onDataClosed();
    });
}

void FtpClient::onDataConnected() {
    if (!data_ || !requestActive_) return;
    dataOpened_ = true;
    if (passive_ && step_ == Step::DataSetup) {
        sendTransferCommand();
        return;
    }
    // A server may open the connection after its 150 has arrived.
    if (settings_.security != FtpSecurity::None && firstReplyOk_) {
        startDataEncryption();
        return;
    }
    if (direction_ == Direction::Send && firstReplyOk_ && dataReady()) sendFileBlocks();
}

bool FtpClient::dataReady() const {
    return settings_.security == FtpSecurity::None || dataSecured_;
}

void FtpClient::startDataEncryption() {
    auto* ssl = qobject_cast<QSslSocket*>(data_);
    if (!ssl || !control_ || dataEncrypting_) return;
    dataEncrypting_ = true;
    // The data connection resumes the control connection's TLS session where the server allows
    // it: servers may insist on that to know that both connections come from the same client.
    QSslConfiguration configuration = ssl->sslConfiguration();
    configuration.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
    configuration.setSessionTicket(control_->sslConfiguration().sessionTicket());
    // The data connection speaks the protocol version of the control connection: a session can
    // only be resumed with the version it was made with.
    ssl->setSslConfiguration(configuration);
    ssl->setPeerVerifyName(fromWin1250(settings_.host));
    ssl->startClientEncryption();
}

void FtpClient::onDataReadyRead() {
    if (!data_ || !requestActive_) return;
    if (direction_ == Direction::Send) {
        data_->readAll(); // nothing is expected from the server while we send
        return;
    }
    const std::shared_ptr<RunningRequest> request = running_;
    while (data_ && data_->bytesAvailable() > 0) {
        const qint64 n =
            data_->read(blockBuffer_.data(), std::min<qint64>(kReceiveBlock, blockBuffer_.size()));
        if (n <= 0) return;
        byteCount_ += n; // received, whether or not it can be stored
        if (!saveFile_ || !saveFile_->write(blockBuffer_.constData(), n)) {
            const QString reason = saveFile_ ? saveFile_->errorString() : QString();
            display(ownText("! Błąd zapisu pliku lokalnego"));
            abortTransfer(ownText("426 Nie można zapisać pliku lokalnego ") + toWin1250(request_.localFile) +
                          ": " + toWin1250(reason));
            return;
        }
        deadlineMs_ = deadlineClock_.elapsed() + settings_.timeout.count();
        bool abort = false;
        if (onProgress) onProgress(byteCount_, abort);
        if (!requestActive_ || running_ != request) return;
        if (abort) {
            display("! Abort requested");
            abortTransfer("426 Abort requested");
            return;
        }
    }
}

void FtpClient::sendFileBlocks() {
    // Flushing an encrypted socket can report written bytes at once, which calls this again; the
    // running call goes on with the file instead.
    if (sending_) return;
    sending_ = true;
    sendFileBlocksNow();
    sending_ = false;
}

void FtpClient::sendFileBlocksNow() {
    const std::shared_ptr<RunningRequest> request = running_;
    // An encrypted socket copies what it is given into its own buffer, and encrypts all of it at
    // its next turn into one buffer of the same size; so it gets the file through one reused
    // buffer, a little at a time. A plain socket keeps the pieces it is given without copying them.
    const bool encrypting = settings_.security != FtpSecurity::None;
    // What waits in an encrypted socket counts too: bytesToWrite() leaves out what is already
    // encrypted, and the whole file would otherwise pile up in memory before a slow server.
    auto queued = [this] {
        const auto* ssl = qobject_cast<const QSslSocket*>(data_);
        return data_->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0);
    };
    while (data_ && !sendDone_ && queued() < kSendQueue) {
        // The socket gets large pieces (its writes go out one piece at a time); progress is
        // still reported after every block.
        QByteArray piece;
        if (!encrypting) piece = QByteArray(kSendPiece, Qt::Uninitialized);
        char* const into = encrypting ? blockBuffer_.data() : piece.data();
        const qint64 n = readFile_->read(into, kSendPiece);
        if (n < 0) {
            display(ownText("! Błąd odczytu pliku lokalnego"));
            abortTransfer(ownText("426 Nie można odczytać pliku lokalnego ") + toWin1250(request_.localFile) +
                          ": " + toWin1250(polishErrorReason(readFile_->errorString())));
            return;
        }
        if (n == 0) {
            endSending(); // after the queued bytes have gone out
            return;
        }
        piece.truncate(n);
        if ((encrypting ? data_->write(into, n) : data_->write(piece)) != n)
            return; // the socket has failed; its error or closing ends the transfer
        // Encrypted now, piece by piece: left to the socket's next turn, everything written by
        // then would be encrypted into one large buffer, allocated afresh each time.
        if (encrypting) data_->flush();
        if (!data_) return; // flushing may have found the connection broken
        for (qint64 sent = 0; sent < n;) {
            const qint64 block = std::min(kSendBlock, n - sent);
            sent += block;
            byteCount_ += block;
            deadlineMs_ = deadlineClock_.elapsed() + settings_.timeout.count();
            bool abort = false;
            if (onProgress) onProgress(byteCount_, abort);
            if (!requestActive_ || running_ != request) return;
            if (abort) {
                display("! Abort requested");
                abortTransfer("426 Abort requested");
                return;
            }
        }
        if (readFile_->atEnd()) {
            // The whole file is queued: hand it to the system now and close, without waiting
            // for another turn of the event loop.
            data_->flush();
            endSending();
            return;
        }
    }
}

void FtpClient::endSending() {
    sendDone_ = true;
    if (!data_) return; // flushing may have found the connection broken
    if (qobject_cast<QSslSocket*>(data_) && !halfClose_) halfClose_ = new HalfClose(data_, this);
    data_->disconnectFromHost();
}

void FtpClient::onDataClosed() {
    if (!data_) return;
    if (halfClose_) std::exchange(halfClose_, nullptr)->finishSending();
    if (direction_ == Direction::Receive && requestActive_ && data_->bytesAvailable() > 0) {
        onDataReadyRead();
        if (!data_) return; // the rest could not be stored: the transfer is already aborted
    }
    QTcpSocket* socket = data_;
    data_ = nullptr;
    socket->disconnect(this);
    socket->deleteLater();
    dataClosed_ = true;
    if (!requestActive_) return;
    if (direction_ == Direction::Send && !sendDone_ && !transferAborted_ && requestCode_ == 0) {
        // The server closed the connection before it had the whole file: the upload is incomplete.
        recordError(ownText("426 Połączenie danych zamknięte przed wysłaniem całego pliku"));
        requestCode_ = 426;
    }
    checkTransferEnd();
}

void FtpClient::abortTransfer(const std::string& message) {
    transferAborted_ = true;
    delete std::exchange(halfClose_, nullptr);
    recordError(message);
    if (requestCode_ == 0) requestCode_ = 426;
    if (data_) {
        QTcpSocket* socket = data_;
        data_ = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        dataClosed_ = true;
    }
    if (saveFile_) saveFile_->cancel();
    checkTransferEnd();
}

void FtpClient::checkTransferEnd() {
    if (!requestActive_ || !finalReceived_) return;
    if (finalOk_ && !dataClosed_) return; // the rest of the data is still coming
    if (dataOpened_) {
        const qint64 seconds = transferClock_.elapsed() / 1000;
        std::string summary =
            "! " + number(byteCount_) + " bytes received/sent in " + number(seconds) + " seconds";
        if (seconds != 0) summary += " (" + number(byteCount_ / seconds) + " Bytes/sec)";
        display(summary);
    }
    int error = finalOk_ ? requestCode_ : replyCode_;
    if (error == 0 && saveFile_ && !saveFile_->commit()) {
        const std::string message = ownText("426 Nie można zapisać pliku lokalnego ") +
                                    toWin1250(request_.localFile) + ": " +
                                    toWin1250(saveFile_->errorString());
        display("! " + message);
        recordError(message);
        error = 426;
    }
    if (finalOk_ && error != 0) {
        // The server was content but the transfer failed on this side: report the local cause.
        replyCode_ = error;
        replyText_ = requestError_;
    }
    finish(error);
}

void FtpClient::closeData() {
    delete std::exchange(halfClose_, nullptr); // a connection dropped is closed at once
    if (listener_) {
        listener_->disconnect(this);
        listener_->close();
        listener_->deleteLater();
        listener_ = nullptr;
    }
    if (data_) {
        QTcpSocket* socket = data_;
        data_ = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

} // namespace wertan::ftp
