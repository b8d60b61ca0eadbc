/*
 * Holds the protocol table (labels, default ports, short names), the Polish texts of trust
 * questions and job failures, the temporary name an upload passes through, and the job queue of
 * the RemoteSession base. Jobs are queued with a start function and started one at a time from the
 * event loop. startNextJob holds off while running_ is set and skips entries whose job is gone. A
 * RemoteJob reports its outcome through finish, which acts once and deletes the job later.
 */
#include "ftp/remote_session.h"

#include "ftp/remote_listing.h"

#include <QLocale>

namespace wertan::ftp {

QString protocolLabel(RemoteProtocol protocol) {
    switch (protocol) {
    case RemoteProtocol::Ftp:
        return QStringLiteral("FTP");
    case RemoteProtocol::FtpExplicitTls:
        return QStringLiteral("FTP z szyfrowaniem TLS (jawnym)");
    case RemoteProtocol::FtpImplicitTls:
        return QStringLiteral("FTPS (niejawny)");
    case RemoteProtocol::Sftp:
        return QStringLiteral("SFTP (SSH)");
    }
    return {};
}

quint16 defaultPort(RemoteProtocol protocol) {
    switch (protocol) {
    case RemoteProtocol::FtpImplicitTls:
        return 990;
    case RemoteProtocol::Sftp:
        return 22;
    // Ftp and FtpExplicitTls both fall here and get 21.
    default:
        return 21;
    }
}

std::string protocolName(RemoteProtocol protocol) {
    return remoteProtocolName(protocol);
}

std::optional<RemoteProtocol> protocolFromName(std::string_view name) {
    // Names are compared exactly, case included; an unknown name gives nullopt.
    for (RemoteProtocol protocol : {RemoteProtocol::Ftp, RemoteProtocol::FtpExplicitTls,
                                    RemoteProtocol::FtpImplicitTls, RemoteProtocol::Sftp})
        if (protocolName(protocol) == name) return protocol;
    return std::nullopt;
}

QString trustQuestion(const QString& host, const ServerIdentity& identity) {
    QString text;
    // A changed identity opens with a warning and ends with the previous fingerprint. Detail lines
    // appear only for fields that are set, while the fingerprint line is always added.
    if (identity.changed) {
        text = QStringLiteral("UWAGA: serwer %1 przedstawił inny certyfikat lub klucz niż zaufany wcześniej "
                              "dla tej witryny. Może to oznaczać, że ktoś podszywa się pod serwer.\n\n")
                   .arg(host);
    } else {
        text = QStringLiteral("Nie można potwierdzić tożsamości serwera %1.\n\n").arg(host);
    }
    if (!identity.problems.isEmpty()) text += QStringLiteral("Powód: %1\n").arg(identity.problems);
    if (!identity.subject.isEmpty()) text += QStringLiteral("Podmiot: %1\n").arg(identity.subject);
    if (!identity.keyType.isEmpty()) text += QStringLiteral("Typ klucza: %1\n").arg(identity.keyType);
    if (!identity.issuer.isEmpty()) text += QStringLiteral("Wystawca: %1\n").arg(identity.issuer);
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    if (identity.validFrom.isValid())
        text +=
            QStringLiteral("Ważny od: %1\n").arg(polish.toString(identity.validFrom, QLocale::ShortFormat));
    if (identity.validUntil.isValid())
        text +=
            QStringLiteral("Ważny do: %1\n").arg(polish.toString(identity.validUntil, QLocale::ShortFormat));
    text += QStringLiteral("Odcisk SHA-256: %1\n").arg(QString::fromStdString(identity.fingerprint));
    if (identity.changed)
        text += QStringLiteral("Poprzedni odcisk: %1\n\nCzy mimo to zaufać nowemu dla tej witryny?")
                    .arg(QString::fromStdString(identity.previousFingerprint));
    else
        text += QStringLiteral("\nCzy zaufać mu dla tej witryny?");
    return text;
}

QString abortedByUserMessage() {
    return QStringLiteral("Przerwano na życzenie użytkownika.");
}

QString jobFailureTitle(RemoteJob::Kind kind) {
    switch (kind) {
    case RemoteJob::Kind::Connect:
        return QStringLiteral("Nie można połączyć się z serwerem ani zalogować");
    case RemoteJob::Kind::Disconnect:
        return QStringLiteral("Nie można zakończyć sesji");
    case RemoteJob::Kind::List:
        return QStringLiteral("Nie można odczytać zawartości folderu");
    case RemoteJob::Kind::ChangeFolder:
        return QStringLiteral("Nie można przejść do folderu");
    case RemoteJob::Kind::Get:
        return QStringLiteral("Nie można pobrać pliku");
    case RemoteJob::Kind::Put:
        return QStringLiteral("Nie można zapisać pliku na serwerze");
    case RemoteJob::Kind::Delete:
        return QStringLiteral("Nie można usunąć pliku");
    case RemoteJob::Kind::MakeFolder:
        return QStringLiteral("Nie można utworzyć folderu");
    case RemoteJob::Kind::KeepAlive:
        return QStringLiteral("Podtrzymanie połączenia nie powiodło się");
    case RemoteJob::Kind::Size:
        return QStringLiteral("Nie można odczytać rozmiaru pliku");
    }
    return {};
}

std::string temporaryUploadName(const std::string& remoteFile) {
    const std::string name = remoteNameOf(remoteFile);
    // The prefix goes before the name inside the same folder: "/home/www/index.php" gives
    // "/home/www/~wertan-index.php", and a bare "index.php" gives "~wertan-index.php".
    const std::size_t slash = remoteFile.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : remoteFile.substr(0, slash + 1);
    return folder + "~wertan-" + name;
}

// The base session fails every size request, whatever the file.
RemoteJob* RemoteSession::fileSize(const std::string&) {
    auto* job = new RemoteJob(RemoteJob::Kind::Size, this);
    // Ended through the event loop, like every job: the caller connects to it first.
    QMetaObject::invokeMethod(
        job, [job] { job->finish(QStringLiteral("Ten protokół nie podaje rozmiaru pliku.")); },
        Qt::QueuedConnection);
    return job;
}

RemoteJob* RemoteSession::enqueueJob(RemoteJob::Kind kind, std::function<void()> start) {
    auto* job = new RemoteJob(kind, this);
    queue_.push_back({job, std::move(start)});
    // This is scheduled even while a job runs; startNextJob then returns at once, so jobs start in
    // the order they were queued.
    startNextJobLater();
    return job;
}

void RemoteSession::startNextJobLater() {
    QMetaObject::invokeMethod(this, &RemoteSession::startNextJob, Qt::QueuedConnection);
}

void RemoteSession::startNextJob() {
    if (running_) return;
    while (!queue_.empty() && !queue_.front().job)
        queue_.pop_front(); // deleted while it waited
    if (queue_.empty()) return;
    QueuedJob next = std::move(queue_.front());
    queue_.pop_front();
    // running_ is set before start runs, so a nested call to startNextJob, or a job queued from
    // inside start, cannot begin a second job alongside this one.
    running_ = next.job;
    next.start();
}

// Only waiting jobs are taken, not the running one; they come back unfinished, and entries already
// null stay null in the result.
std::vector<QPointer<RemoteJob>> RemoteSession::takeWaitingJobs() {
    std::vector<QPointer<RemoteJob>> jobs;
    for (QueuedJob& queued : queue_)
        jobs.push_back(queued.job);
    queue_.clear();
    return jobs;
}

void RemoteSession::failJobs(const std::vector<QPointer<RemoteJob>>& jobs, const QString& error) {
    for (const QPointer<RemoteJob>& job : jobs)
        if (job) job->finish(error);
}

void RemoteJob::reportProgress(std::int64_t bytes) {
    bytes_ = bytes;
    emit progress(qint64(bytes));
}

void RemoteJob::finish(const QString& error) {
    // Only the first call counts: a later error never replaces the first outcome, and done is
    // emitted once.
    if (finished_) return;
    finished_ = true;
    error_ = error;
    emit done();
    // Deletion waits for the event loop, so slots connected to done can still read the job's error
    // while it is emitted.
    deleteLater();
}

} // namespace wertan::ftp
