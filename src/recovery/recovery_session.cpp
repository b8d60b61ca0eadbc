/*
 * Sets up this process's recovery journalling and the small helpers it shares with the scanner.
 * currentProcessHeader identifies the process by pid, start time and boot id; the pid and start
 * time name the run folder. The constructor makes the state, journals and run folders private,
 * takes the run's flock, and only then journals the present documents and follows the manager's
 * add and remove signals. Any failure leaves the session inactive with error_ set. Each document
 * gets a numbered RecoveryJournal that writes through the one shared JournalWriter, and the
 * destructor deletes the journals before the writer.
 */
#include "recovery/recovery_session.h"

#include "documents/document_manager.h"
#include "recovery/journal_writer.h"
#include "recovery/recovery_journal.h"
#include "text/error_text.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wertan {

namespace {
// An unreadable file gives an empty string, so its header fields end up zero or empty. Trimming
// drops the trailing newline.
QString readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).trimmed();
}
} // namespace

JournalHeader currentProcessHeader() {
    JournalHeader header;
    header.pid = ::getpid();
    // Field 22 of /proc/<pid>/stat, counted after the command name's closing parenthesis (the name
    // may hold spaces and parentheses itself).
    const QString stat = readSmallFile(QStringLiteral("/proc/self/stat"));
    // For "4321 (a) b) S 1 …" the text after the last ')' plus the space starts at field 3, so
    // field 22 is index 19. A missing field reads as 0.
    const QStringList fields = stat.mid(stat.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
    header.processStart = fields.value(19).toLongLong();
    // pid and start time (counted from boot) can repeat after a reboot; the boot id tells such
    // runs apart.
    header.bootId = readSmallFile(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return header;
}

bool makePrivateFolder(const QString& path, QString* error) {
    // If mkpath leaves errno at zero, EACCES is reported so the message still gives a reason.
    if (!QDir().mkpath(path)) {
        *error = QStringLiteral("Nie można utworzyć folderu %1: %2.")
                     .arg(QDir::toNativeSeparators(path), polishErrorReason(errno ? errno : EACCES));
        return false;
    }
    // chmod runs on folders that already existed too, narrowing their rights to 0700.
    if (::chmod(QFile::encodeName(path).constData(), 0700) != 0) {
        *error = QStringLiteral("Nie można zastrzec folderu %1 dla jego właściciela: %2.")
                     .arg(QDir::toNativeSeparators(path), polishErrorReason(errno));
        return false;
    }
    return true;
}

QString journalsFolder(const QString& stateDirectory) {
    return QDir(stateDirectory).filePath(QStringLiteral("journals"));
}

RecoverySession::RecoverySession(const QString& stateDirectory, DocumentManager& documents, QObject* parent)
    : QObject(parent), documents_(documents), header_(currentProcessHeader()),
      writer_(new JournalWriter(this)) {
    // Queued, so writeFailed reaches listeners through the event loop rather than from inside the
    // writer's own call.
    connect(writer_, &JournalWriter::failed, this, &RecoverySession::writeFailed, Qt::QueuedConnection);
    // For example pid 4321 started at tick 98765 journals into journals/4321-98765.
    folder_ = QDir(journalsFolder(stateDirectory))
                  .filePath(QStringLiteral("%1-%2").arg(header_.pid).arg(header_.processStart));
    if (!makePrivateFolder(stateDirectory, &error_) ||
        !makePrivateFolder(journalsFolder(stateDirectory), &error_) || !makePrivateFolder(folder_, &error_))
        return;
    const QByteArray lock = QFile::encodeName(QDir(folder_).filePath(QStringLiteral("lock")));
    lockFd_ = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        error_ = QStringLiteral("Nie można zablokować folderu dzienników odzyskiwania %1: %2.")
                     .arg(QDir::toNativeSeparators(folder_), polishErrorReason(errno));
        if (lockFd_ >= 0) ::close(lockFd_);
        lockFd_ = -1;
        return;
    }
    // Documents are journalled only after the lock is held, so a scan never takes a folder of a
    // run still going.
    active_ = true;
    for (Document* document : documents_.documents())
        addDocument(document);
    // The lambda drops the manager's int argument, which addDocument does not take.
    connect(&documents_, &DocumentManager::documentAdded, this, [this](Document* d, int) { addDocument(d); });
    connect(&documents_, &DocumentManager::documentRemoved, this, &RecoverySession::removeDocument);
}

RecoverySession::~RecoverySession() {
    for (RecoveryJournal* journal : std::as_const(journals_))
        delete journal; // each removes its file
    journals_.clear();
    delete writer_; // runs the removals before it ends
    writer_ = nullptr;
    // An inactive session never took its lock (lockFd_ is -1), so it removes nothing and closes
    // nothing.
    if (!active_) return;
    QDir folder(folder_);
    folder.remove(QStringLiteral("lock"));
    folder.removeRecursively();
    ::close(lockFd_);
}

void RecoverySession::addDocument(Document* document) {
    // The pre-increment numbers journals 1.journal, 2.journal and so on, never reusing a number
    // within the run, even after a document is removed.
    const QString path = QDir(folder_).filePath(QStringLiteral("%1.journal").arg(++counter_));
    journals_.insert(document, new RecoveryJournal(document, path, header_, *writer_, this));
}

void RecoverySession::removeDocument(Document* document) {
    // take removes the entry; for a document without a journal it gives null, and deleting null
    // does nothing.
    delete journals_.take(document);
}

void RecoverySession::flushAll() {
    for (RecoveryJournal* journal : std::as_const(journals_))
        journal->flushNow();
    writer_->waitUntilIdle();
}

} // namespace wertan
