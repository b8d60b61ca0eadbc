/*
 * Runs the remote jobs of one FTP or FTPS session by chaining the FtpClient's asynchronous
 * requests. Each job's start function calls request(), which keeps its continuation in pending_.
 * onRequestDone hands the result to that continuation, which either issues the next request or
 * ends the job through succeed() or fail(). Both end in failWith, which clears running_ and
 * pending_ and returns to the queue through startNextJobLater. Certificate questions, the retry
 * after a dropped connection and the stopping of a transfer share the session's state across these
 * callbacks.
 */
#include "ftp/ftp_session.h"

#include "text/win1250.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslError>

namespace wertan::ftp {

namespace {

// A refusal of the temporary name itself, which the target's own name may not meet.
bool refusedName(int code) {
    // startPut takes these two codes on the temporary upload as a refusal of its name and stores
    // under the target name instead.
    return code == 550 || code == 553;
}

QString certificateNames(const QStringList& parts) {
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString polishFtpFailure(RemoteJob::Kind kind, int code, const std::string& message, bool plain) {
    const QString reason = fromWin1250(message).trimmed();
    // rfind at position 0 is a prefix test: any reply beginning with this text becomes the
    // user-abort message, ahead of every other case.
    if (message.rfind("426 Abort requested", 0) == 0) return abortedByUserMessage();
    if (message == "426 Timeout")
        return jobFailureTitle(kind) + QStringLiteral(": serwer nie odpowiedział w wyznaczonym czasie.");
    static const QRegularExpression wantsTls(QStringLiteral("TLS|SSL|encrypt|cleartext|secure|szyfr"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Only a plain connect refused with one of these codes and a reason matching the pattern gets
    // the advice; e.g. 530 with "TLS required" proposes the two TLS protocols.
    const bool refusal =
        code == 421 || code == 522 || code == 530 || code == 533 || code == 534 || code == 550;
    if (plain && kind == RemoteJob::Kind::Connect && refusal && wantsTls.match(reason).hasMatch())
        return QStringLiteral("Serwer wymaga połączenia szyfrowanego: wybierz dla tej witryny protokół „%1” "
                              "lub „%2”. Odpowiedź serwera: %3")
            .arg(protocolLabel(RemoteProtocol::FtpExplicitTls), protocolLabel(RemoteProtocol::FtpImplicitTls),
                 reason);
    // With no reason text the code stands alone, e.g. 550 gives the title followed by "(kod 550)."
    if (reason.isEmpty()) return jobFailureTitle(kind) + QStringLiteral(" (kod %1).").arg(code);
    return jobFailureTitle(kind) + QStringLiteral(": ") + reason;
}

ServerIdentity certificateIdentity(const QSslCertificate& certificate, const QList<QSslError>& errors) {
    ServerIdentity identity;
    // The uppercase, colon-separated SHA-256 hex is compared as a string with
    // endpoint_.trustedFingerprint, so changing this format would make every stored fingerprint
    // mismatch.
    identity.fingerprint = certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper().toStdString();
    identity.subject = certificateNames(certificate.subjectInfo(QSslCertificate::CommonName) +
                                        certificate.subjectInfo(QSslCertificate::Organization));
    identity.issuer = certificateNames(certificate.issuerInfo(QSslCertificate::CommonName) +
                                       certificate.issuerInfo(QSslCertificate::Organization));
    identity.validFrom = certificate.effectiveDate();
    identity.validUntil = certificate.expiryDate();
    QStringList problems;
    for (const QSslError& error : errors)
        problems << error.errorString();
    // Several errors with the same text are listed once.
    problems.removeDuplicates();
    identity.problems = problems.join(QStringLiteral("; "));
    return identity;
}

FtpSession::FtpSession(QObject* parent) : RemoteSession(parent) {
    client_.onDisplay = [this](const std::string& line) { emit logLine(fromWin1250(line)); };
    client_.onSessionClosed = [this](int) { emit connectionChanged(false); };
    // The client asks here at each block whether to stop, so the flag set by cancelTransfer
    // reaches it; progress is not reported once stopping.
    client_.onProgress = [this](std::int64_t bytes, bool& stop) {
        stop = stopTransfer_;
        if (running_ && !stop) running_->reportProgress(bytes);
    };
    // pending_ is moved out and cleared before next runs, so next can set a new continuation
    // through request(); with no running job the result is dropped.
    client_.onRequestDone = [this](const FtpResult& result) {
        withdrawQuestion(); // the request that asked has ended
        lastReply_ = result.reply;
        Next next = std::move(pending_);
        pending_ = nullptr;
        if (!running_) return; // the job was aborted
        if (next) next(result);
    };
    client_.onUntrustedCertificate = [this](const QSslCertificate& certificate,
                                            const QList<QSslError>& errors,
                                            FtpClient::CertificateAnswer answer) {
        acceptCertificate(certificate, errors, std::move(answer));
    };
    // The stop deadline fires once, 3000 ms after cancelTransfer; a transfer still running then is
    // aborted, which drops the connection.
    keepAlive_.setSingleShot(false);
    connect(&keepAlive_, &QTimer::timeout, this, &FtpSession::sendKeepAlive);
    stopDeadline_.setSingleShot(true);
    stopDeadline_.setInterval(3000);
    connect(&stopDeadline_, &QTimer::timeout, this, [this] {
        if (stopTransfer_ && running_) abort();
    });
}

// Clears every callback, since each captures this, before the member client_ is destroyed.
FtpSession::~FtpSession() {
    client_.onDisplay = nullptr;
    client_.onSessionClosed = nullptr;
    client_.onProgress = nullptr;
    client_.onRequestDone = nullptr;
    client_.onUntrustedCertificate = nullptr;
}

void FtpSession::setEndpoint(const RemoteEndpoint& endpoint) {
    endpoint_ = endpoint;
}

void FtpSession::setKeepAlive(std::chrono::milliseconds interval) {
    // Zero or a negative interval stops the timer; e.g. 30000 ms sends a keep-alive every 30
    // seconds while the session is idle.
    if (interval.count() <= 0)
        keepAlive_.stop();
    else
        keepAlive_.start(int(interval.count()));
}

// ---------------------------------------------------------------------------------------------
// Running jobs.

void FtpSession::request(const FtpRequest& request, Next next) {
    // The continuation is stored before the start; a request the client refuses fails the job with
    // code 500 and the refusal text.
    pending_ = std::move(next);
    std::string refusal;
    if (!client_.start(request, &refusal)) {
        pending_ = nullptr;
        fail(500, refusal);
    }
}

void FtpSession::request(FtpRequestKind kind, const std::string& remoteFile, Next next) {
    FtpRequest value;
    value.kind = kind;
    value.remoteFile = remoteFile;
    request(value, std::move(next));
}

void FtpSession::fail(const FtpResult& result) {
    fail(result.error, result.errorMessage);
}

// Success takes the same path as a failure, with an empty message.
void FtpSession::succeed() {
    failWith({});
}

void FtpSession::fail(int code, const std::string& message) {
    if (!running_) return;
    // A certificate refused in acceptCertificate outweighs the client's error, so the job reports
    // the certificate reason, not the broken handshake.
    if (!certificateRefusal_.isEmpty()) {
        failWith(jobFailureTitle(running_->kind()) + QStringLiteral(": ") + certificateRefusal_);
        return;
    }
    failWith(polishFtpFailure(running_->kind(), code, message, endpoint_.protocol == RemoteProtocol::Ftp));
}

void FtpSession::failWith(const QString& message) {
    // running_ is cleared before finish is called, so anything finish triggers sees no running
    // job.
    const QPointer<RemoteJob> job = running_;
    running_ = nullptr;
    pending_ = nullptr;
    // Reset so that the next job is not told to stop at its first block.
    stopTransfer_ = false;
    stopDeadline_.stop();
    if (job) {
        job->reply = fromWin1250(lastReply_).trimmed();
        job->finish(message);
    }
    startNextJobLater();
}

void FtpSession::cancelTransfer() {
    // Only a Get, Put or List in the middle of a reply can stop at a block boundary; anything else
    // falls back to abort, which drops the connection.
    const bool transfer =
        running_ && (running_->kind() == RemoteJob::Kind::Get || running_->kind() == RemoteJob::Kind::Put ||
                     running_->kind() == RemoteJob::Kind::List);
    if (!transfer || !client_.connected() || client_.state() != FtpState::WaitingResponse) {
        abort();
        return;
    }
    // A transfer ends at its next block with ABOR, and the session stays: a put then removes its
    // temporary file. One that delivers nothing more is dropped after a while.
    const std::vector<QPointer<RemoteJob>> waiting = takeWaitingJobs();
    stopTransfer_ = true;
    stopDeadline_.start();
    failJobs(waiting, abortedByUserMessage());
}

void FtpSession::abort() {
    const std::vector<QPointer<RemoteJob>> waiting = takeWaitingJobs();
    const QPointer<RemoteJob> job = running_;
    running_ = nullptr;
    pending_ = nullptr;
    stopTransfer_ = false;
    stopDeadline_.stop();
    // Cleared so that ensureConnected does not reconnect for later jobs after an abort.
    wantConnected_ = false;
    client_.abort();
    // An open certificate question is invalidated, so its late answer does nothing.
    withdrawQuestion();
    const QString aborted = abortedByUserMessage();
    if (job) job->finish(aborted);
    failJobs(waiting, aborted);
    emit connectionChanged(false);
}

void FtpSession::withdrawQuestion() {
    if (!asking_) return;
    asking_ = false;
    emit questionWithdrawn();
}

void FtpSession::note(const QString& text) {
    emit logLine(QStringLiteral("! ") + text);
}

// ---------------------------------------------------------------------------------------------
// Connecting.

void FtpSession::acceptCertificate(const QSslCertificate& certificate, const QList<QSslError>& errors,
                                   FtpClient::CertificateAnswer answer) {
    ServerIdentity identity = certificateIdentity(certificate, errors);
    // A certificate whose fingerprint matches the one trusted for this endpoint is accepted
    // without asking.
    if (!endpoint_.trustedFingerprint.empty() && identity.fingerprint == endpoint_.trustedFingerprint) {
        answer(true);
        return;
    }
    // changed means a different fingerprint was trusted before; the refusal text is set before
    // asking, so a rejection leaves it for fail.
    identity.changed = !endpoint_.trustedFingerprint.empty();
    identity.previousFingerprint = endpoint_.trustedFingerprint;
    certificateRefusal_ =
        identity.changed
            ? QStringLiteral("certyfikat serwera różni się od zaufanego dla tej witryny (odcisk SHA-256 %1, "
                             "zaufany %2); połączenie odrzucone")
                  .arg(QString::fromStdString(identity.fingerprint),
                       QString::fromStdString(identity.previousFingerprint))
            : QStringLiteral(
                  "certyfikat serwera nie jest zaufany (%1; odcisk SHA-256 %2); połączenie odrzucone")
                  .arg(identity.problems, QString::fromStdString(identity.fingerprint));
    // With no handler the certificate is refused at once and certificateRefusal_ explains the
    // failure.
    if (!onUntrustedServer) {
        answer(false);
        return;
    }
    // The handshake waits for the answer; an abort meanwhile makes it count for nothing.
    const quint64 question = ++question_;
    asking_ = true;
    const QPointer<FtpSession> self(this);
    onUntrustedServer(identity, [self, question, identity, answer](bool trusted) {
        if (!self || question != self->question_ || !self->asking_) return;
        self->asking_ = false;
        // A trusted certificate clears the refusal and is remembered in endpoint_, so a later
        // connect in this session accepts it silently.
        if (trusted) {
            self->certificateRefusal_.clear();
            self->endpoint_.trustedFingerprint = identity.fingerprint;
            emit self->serverTrusted(QString::fromStdString(identity.fingerprint));
        }
        answer(trusted);
    });
}

void FtpSession::startConnect(std::function<void()> then) {
    // SFTP endpoints are refused before any client settings are touched.
    if (endpoint_.protocol == RemoteProtocol::Sftp) {
        failWith(QStringLiteral("Sesja FTP nie obsługuje protokołu SFTP."));
        return;
    }
    // Cleared at each connect so that an earlier rejection does not colour this attempt's failure.
    certificateRefusal_.clear();
    FtpConnectionSettings settings;
    settings.host = endpoint_.host;
    settings.port = std::to_string(endpoint_.effectivePort());
    settings.userName = endpoint_.login;
    settings.password = endpoint_.password;
    settings.passive = endpoint_.passive;
    settings.timeout = endpoint_.timeout;
    settings.security = endpoint_.protocol == RemoteProtocol::FtpExplicitTls   ? FtpSecurity::Explicit
                        : endpoint_.protocol == RemoteProtocol::FtpImplicitTls ? FtpSecurity::Implicit
                                                                               : FtpSecurity::None;
    client_.setConnection(settings);
    // After login, PWD learns the folder; a failed PWD keeps the previous directory_ and still
    // continues.
    request(FtpRequestKind::Connect, {}, [this, then = std::move(then)](const FtpResult& connected) {
        if (!connected.succeeded()) {
            fail(connected);
            return;
        }
        // From here on, a dropped connection may be reconnected by ensureConnected.
        everConnected_ = true;
        emit connectionChanged(true);
        request(FtpRequestKind::Pwd, {}, [this, then](const FtpResult& pwd) {
            if (pwd.succeeded()) directory_ = pwd.directory;
            then();
        });
    });
}

void FtpSession::ensureConnected(std::function<void()> work) {
    if (client_.connected()) {
        work();
        return;
    }
    // Reconnects only after an earlier successful connect and while the user has not disconnected
    // or aborted.
    if (!everConnected_ || !wantConnected_) {
        failWith(QStringLiteral("Brak połączenia z serwerem."));
        return;
    }
    // The connection dropped since the last request: one new attempt, in the same folder.
    note(QStringLiteral("Połączenie z serwerem zostało zerwane; ponowne łączenie"));
    // The folder is kept before reconnecting because startConnect's PWD overwrites directory_;
    // e.g. "/www/site" before the drop and "/" after login sends CWD /www/site, then runs work.
    const std::string folder = directory_;
    startConnect([this, folder, work = std::move(work)] {
        if (folder.empty() || folder == directory_) {
            work();
            return;
        }
        FtpRequest cwd;
        cwd.kind = FtpRequestKind::Cwd;
        cwd.directory = folder;
        request(cwd, [this, work](const FtpResult& result) {
            if (!result.succeeded()) {
                fail(result);
                return;
            }
            work();
        });
    });
}

RemoteJob* FtpSession::connectToServer() {
    return enqueue(RemoteJob::Kind::Connect, [this] {
        // Set when the job runs, not when it is queued.
        wantConnected_ = true;
        if (client_.connected()) {
            running_->directory = directory_;
            succeed();
            return;
        }
        startConnect([this] {
            running_->directory = directory_;
            succeed();
        });
    });
}

RemoteJob* FtpSession::disconnectFromServer() {
    return enqueue(RemoteJob::Kind::Disconnect, [this] {
        wantConnected_ = false;
        if (!client_.connected()) {
            succeed();
            return;
        }
        request(FtpRequestKind::Quit, {}, [this](const FtpResult& result) {
            // A failed QUIT still counts as a disconnect: the connection is dropped and the job
            // succeeds.
            if (!result.succeeded()) client_.abort(); // no answer to QUIT: the connection is dropped
            succeed();
        });
    });
}

// ---------------------------------------------------------------------------------------------
// Requests.

void FtpSession::readListing() {
    // Each listing reuses the same scratch file, written by the Dir request just before.
    QFile file(scratch_.filePath(QStringLiteral("listing")));
    if (!file.open(QIODevice::ReadOnly)) {
        failWith(jobFailureTitle(RemoteJob::Kind::List) + QStringLiteral(": ") + file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    running_->listing = parseListing(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    running_->directory = directory_;
    succeed();
}

RemoteJob* FtpSession::list() {
    return enqueue(RemoteJob::Kind::List, [this] {
        ensureConnected([this] {
            // A fresh PWD before the listing keeps directory_ current; its failure does not stop
            // the listing.
            request(FtpRequestKind::Pwd, {}, [this](const FtpResult& pwd) {
                if (pwd.succeeded()) directory_ = pwd.directory;
                if (!scratch_.isValid()) {
                    failWith(jobFailureTitle(RemoteJob::Kind::List) +
                             QStringLiteral(": nie można utworzyć folderu tymczasowego"));
                    return;
                }
                FtpRequest dir;
                dir.kind = FtpRequestKind::Dir;
                dir.localFile = scratch_.filePath(QStringLiteral("listing"));
                request(dir, [this](const FtpResult& listed) {
                    if (!listed.succeeded()) {
                        fail(listed);
                        return;
                    }
                    readListing();
                });
            });
        });
    });
}

RemoteJob* FtpSession::changeFolder(const std::string& folder) {
    return enqueue(RemoteJob::Kind::ChangeFolder, [this, folder] {
        ensureConnected([this, folder] {
            // ".." sends CDUP; any other name is sent with CWD.
            const bool up = folder == "..";
            FtpRequest change;
            change.kind = up ? FtpRequestKind::CdUp : FtpRequestKind::Cwd;
            if (!up) change.directory = folder;
            request(change, [this](const FtpResult& changed) {
                if (!changed.succeeded()) {
                    fail(changed);
                    return;
                }
                // The folder reported is the one PWD returns after the change; if PWD fails, the
                // previous directory_ is reported.
                request(FtpRequestKind::Pwd, {}, [this](const FtpResult& pwd) {
                    if (pwd.succeeded()) directory_ = pwd.directory;
                    running_->directory = directory_;
                    succeed();
                });
            });
        });
    });
}

RemoteJob* FtpSession::get(const std::string& remoteFile, const QString& localFile) {
    return enqueue(RemoteJob::Kind::Get, [this, remoteFile, localFile] {
        ensureConnected([this, remoteFile, localFile] {
            FtpRequest get;
            get.kind = FtpRequestKind::Get;
            get.remoteFile = remoteFile;
            get.localFile = localFile;
            request(get, [this](const FtpResult& result) {
                if (!result.succeeded())
                    fail(result);
                else
                    succeed();
            });
        });
    });
}

RemoteJob* FtpSession::put(const QString& localFile, const std::string& remoteFile) {
    return enqueue(RemoteJob::Kind::Put, [this, localFile, remoteFile] {
        ensureConnected([this, localFile, remoteFile] { startPut(localFile, remoteFile); });
    });
}

void FtpSession::startPut(const QString& localFile, const std::string& remoteFile) {
    // The file goes to a temporary name first and replaces the target only through the rename.
    const std::string temporary = temporaryUploadName(remoteFile);
    FtpRequest put;
    put.kind = FtpRequestKind::Put;
    put.localFile = localFile;
    put.remoteFile = temporary;
    request(put, [this, localFile, remoteFile, temporary](const FtpResult& stored) {
        if (!stored.succeeded()) {
            // Copied because the Dele continuation runs after this result is gone.
            const int error = stored.error;
            const std::string message = stored.errorMessage;
            // A name refusal on a live connection stored nothing, so the direct store has no
            // temporary file to delete.
            if (client_.connected() && refusedName(stored.code)) {
                note(QStringLiteral(
                    "Serwer nie przyjął pliku tymczasowego; zapis bezpośrednio pod nazwą pliku"));
                storeDirect(localFile, remoteFile, temporary, false);
                return;
            }
            if (!client_.connected()) {
                fail(error, message);
                return;
            }
            // Whatever part of the file arrived under the temporary name is removed.
            request(FtpRequestKind::Dele, temporary,
                    [this, error, message](const FtpResult&) { fail(error, message); });
            return;
        }
        FtpRequest rename;
        rename.kind = FtpRequestKind::Rename;
        rename.remoteFile = temporary;
        rename.renameTo = remoteFile;
        request(rename, [this, localFile, remoteFile, temporary](const FtpResult& renamed) {
            if (renamed.succeeded()) {
                succeed();
                return;
            }
            if (!client_.connected()) {
                // The whole file is on the server under the temporary name; the target is untouched.
                fail(renamed);
                return;
            }
            // The upload is complete under the temporary name; after the direct store the
            // temporary file is deleted.
            note(QStringLiteral(
                "Serwer nie zmienił nazwy pliku tymczasowego; zapis bezpośrednio pod nazwą pliku"));
            storeDirect(localFile, remoteFile, temporary, true);
        });
    });
}

void FtpSession::storeDirect(const QString& localFile, const std::string& remoteFile,
                             const std::string& temporary, bool dropTemporary) {
    // Marks the job as stored under the target name itself rather than by renaming.
    running_->storedDirectly = true;
    FtpRequest put;
    put.kind = FtpRequestKind::Put;
    put.localFile = localFile;
    put.remoteFile = remoteFile;
    request(put, [this, temporary, dropTemporary](const FtpResult& stored) {
        const int error = stored.error;
        const std::string message = stored.errorMessage;
        // The job ends with the direct store's result, whatever the later delete does; a nonzero
        // error means failure.
        auto end = [this, error, message] {
            if (error != 0)
                fail(error, message);
            else
                succeed();
        };
        // No delete when the temporary file was never stored or the connection is gone.
        if (!dropTemporary || !client_.connected()) {
            end();
            return;
        }
        request(FtpRequestKind::Dele, temporary, [end](const FtpResult&) { end(); });
    });
}

RemoteJob* FtpSession::remove(const std::string& remoteFile) {
    return enqueue(RemoteJob::Kind::Delete, [this, remoteFile] {
        ensureConnected([this, remoteFile] {
            request(FtpRequestKind::Dele, remoteFile, [this](const FtpResult& result) {
                if (!result.succeeded())
                    fail(result);
                else
                    succeed();
            });
        });
    });
}

RemoteJob* FtpSession::makeFolder(const std::string& name) {
    return enqueue(RemoteJob::Kind::MakeFolder, [this, name] {
        ensureConnected([this, name] {
            request(FtpRequestKind::Mkd, name, [this](const FtpResult& result) {
                if (!result.succeeded())
                    fail(result);
                else
                    succeed();
            });
        });
    });
}

RemoteJob* FtpSession::fileSize(const std::string& remoteFile) {
    return enqueue(RemoteJob::Kind::Size, [this, remoteFile] {
        ensureConnected([this, remoteFile] {
            request(FtpRequestKind::Size, remoteFile, [this](const FtpResult& result) {
                if (!result.succeeded()) {
                    fail(result);
                    return;
                }
                running_->size = result.size;
                succeed();
            });
        });
    });
}

void FtpSession::sendKeepAlive() {
    // Keep-alives are queued only while idle and connected; if the connection is gone when the job
    // runs, it succeeds without reconnecting.
    if (busy() || !client_.connected()) return;
    enqueue(RemoteJob::Kind::KeepAlive, [this] {
        if (!client_.connected()) {
            succeed(); // the next request connects again
            return;
        }
        // The NOOP's result is ignored; the job always succeeds.
        request(FtpRequestKind::Noop, {}, [this](const FtpResult&) { succeed(); });
    });
}

} // namespace wertan::ftp
