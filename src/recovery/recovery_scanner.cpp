#include "recovery/recovery_scanner.h"

#include "recovery/recovery_session.h"
#include "text/error_text.h"
#include "text/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace wertan {

RecoveryScan::RecoveryScan(const QString& stateDirectory) {
    const QDir journals(journalsFolder(stateDirectory));
    for (const QString& name : journals.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        scanRun(journals.filePath(name), stateDirectory);
    // The newest change first: that is the document the user most likely misses.
    std::stable_sort(documents_.begin(), documents_.end(), [](const auto& a, const auto& b) {
        return a.description.lastChange > b.description.lastChange;
    });
}

RecoveryScan::~RecoveryScan() {
    for (const Run& run : std::as_const(runs_))
        ::close(run.lockFd);
}

void RecoveryScan::scanRun(const QString& folder, const QString& stateDirectory) {
    // A run still going holds its lock; so does another program scanning the same run right now.
    const QByteArray lock = QFile::encodeName(QDir(folder).filePath(QStringLiteral("lock")));
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    runs_.append({folder, fd});
    const QDir dir(folder);
    const QString runName = dir.dirName();
    for (const QString& name : dir.entryList({QStringLiteral("*.journal")}, QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        std::string bytes;
        QString error;
        if (!readFileBytes(path, &bytes, &error)) {
            setAside(path, runName, stateDirectory, error);
            continue;
        }
        ParsedJournal parsed = parseJournal(bytes);
        switch (parsed.status) {
        case ParsedJournal::Status::Damaged:
            setAside(path, runName, stateDirectory, parsed.error);
            break;
        case ParsedJournal::Status::NoSnapshot:
            break; // the run ended before anything was journalled
        case ParsedJournal::Status::Complete:
        case ParsedJournal::Status::CutShort:
            documents_.append({path, parsed.header, std::move(parsed.description), std::move(parsed.text)});
            break;
        }
    }
}

void RecoveryScan::setAside(const QString& journal, const QString& runName, const QString& stateDirectory,
                            const QString& why) {
    const QString aside = QDir(stateDirectory).filePath(QStringLiteral("uszkodzone"));
    QString error;
    const QString target = QDir(aside).filePath(runName + QLatin1Char('-') + QFileInfo(journal).fileName());
    QString where;
    if (!makePrivateFolder(aside, &error)) {
        where = error;
    } else {
        QFile::remove(target);
        QFile file(journal);
        where =
            file.rename(target)
                ? QStringLiteral("odłożono go jako %1").arg(QDir::toNativeSeparators(target))
                : QStringLiteral("nie udało się go odłożyć: %1").arg(polishErrorReason(file.errorString()));
    }
    damaged_ << QStringLiteral("Dziennik odzyskiwania %1 jest uszkodzony (%2); %3.")
                    .arg(QDir::toNativeSeparators(journal), why, where);
}

void RecoveryScan::finish() {
    for (const Run& run : std::as_const(runs_)) {
        QDir(run.folder).removeRecursively();
        ::close(run.lockFd);
    }
    runs_.clear();
}

} // namespace wertan
