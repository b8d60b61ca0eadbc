/*
 * Finds the journals of runs that ended without a clean close, reads them back, and sorts them
 * into documents that can return and damaged lines. The constructor visits each run folder under
 * the journals folder in name order. scanRun takes a non-blocking exclusive flock on the run's
 * lock file, skips the run if that fails, and otherwise keeps the descriptor in runs_. Each
 * journal in a locked run either becomes a RecoveredDocument through resolve, or is moved aside by
 * setAside with a line in damaged_. The destructor only closes the locks, while finish removes the
 * run folders first and then releases them.
 */
#include "recovery/recovery_scanner.h"

#include "recovery/journal_base.h"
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
        // stable_sort keeps journals with an equal lastChange in the run-then-file name order in
        // which they were scanned.
        return a.description.lastChange > b.description.lastChange;
    });
}

RecoveryScan::~RecoveryScan() {
    // After finish() runs_ is empty, so no descriptor is closed a second time here.
    for (const Run& run : std::as_const(runs_))
        ::close(run.lockFd);
}

void RecoveryScan::scanRun(const QString& folder, const QString& stateDirectory) {
    // A run still going holds its lock; so does another program scanning the same run right now.
    const QByteArray lock = QFile::encodeName(QDir(folder).filePath(QStringLiteral("lock")));
    // O_CREAT lets a run whose lock file is missing still be locked and scanned; 0600 keeps the
    // file to its owner.
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A lock file that cannot be opened leaves the run's journals untouched and unreported.
    if (fd < 0) return;
    // LOCK_NB makes a held lock fail at once rather than waiting for the program that holds it to
    // end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    // The run is recorded before its journals are read, so finish() removes its folder and lock
    // even when no journal in it comes back.
    runs_.append({folder, fd});
    const QDir dir(folder);
    const QString runName = dir.dirName();
    for (const QString& name : dir.entryList({QStringLiteral("*.journal")}, QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        std::string bytes;
        QString error;
        // A journal that cannot be read is treated like a damaged one: it is moved aside and
        // described in damaged_.
        if (!readFileBytes(path, &bytes, &error)) {
            damaged_ << QStringLiteral("Dziennik odzyskiwania %1 jest uszkodzony (%2); %3.")
                            .arg(QDir::toNativeSeparators(path), error,
                                 setAside(path, runName, stateDirectory));
            continue;
        }
        ParsedJournal parsed = parseJournal(bytes);
        // Swapping with an empty string frees the raw bytes' buffer, so only the parsed copy stays
        // in memory while later journals are read.
        std::string().swap(bytes);
        switch (parsed.status) {
        case ParsedJournal::Status::Damaged:
            damaged_ << QStringLiteral("Dziennik odzyskiwania %1 jest uszkodzony (%2); %3.")
                            .arg(QDir::toNativeSeparators(path), parsed.error,
                                 setAside(path, runName, stateDirectory));
            break;
        case ParsedJournal::Status::NoSnapshot:
            break; // the run ended before anything was journalled
        case ParsedJournal::Status::Complete:
        // A journal cut short is offered like a complete one, with whatever the parse recovered.
        case ParsedJournal::Status::CutShort: {
            RecoveredDocument document{path, parsed.header, parsed.description, {}, {}};
            // On false, resolve has already moved the journal aside and added its line to
            // damaged_.
            if (resolve(path, parsed, document, runName, stateDirectory))
                documents_.append(std::move(document));
            break;
        }
        }
    }
}

bool RecoveryScan::resolve(const QString& journal, ParsedJournal& parsed, RecoveredDocument& document,
                           const QString& runName, const QString& stateDirectory) {
    // With no base, the parsed text is the whole document and is taken as it stands.
    if (!parsed.base) {
        document.text = std::move(parsed.text);
        return true;
    }
    // The edits apply to the file as it was read: it is checked before they are.
    const BaseCheck check = checkBase(*parsed.base);
    // why starts as the check's reason, and resolveWithBase may replace it with its own error
    // before a fallback message uses it.
    QString why = check.reason;
    // Edits are applied only when the base did not change. If applying them fails, control falls
    // through to the fallback snapshot, just as it does for a changed base.
    if (check.outcome != BaseCheck::Outcome::Changed &&
        resolveWithBase(parsed, check.bytes, &document.text, &why)) {
        if (check.outcome == BaseCheck::Outcome::SameContent)
            document.note =
                QStringLiteral("Uwaga: %1; niezapisane zmiany naniesiono na jego treść.").arg(why);
        return true;
    }
    const QString file = QDir::toNativeSeparators(parsed.base->path);
    // The fallback is the journal's last full snapshot, so edits made after it are lost. The note
    // says so.
    if (parsed.fallbackText) {
        document.text = std::move(*parsed.fallbackText);
        document.note =
            QStringLiteral("Plik %1 zmienił się na dysku, odkąd program go wczytał (%2). Wróci tekst "
                           "z ostatniej pełnej kopii w dzienniku, bez zmian wprowadzonych później.")
                .arg(file, why);
        return true;
    }
    // An untitled document has no caption, so the message names it by its base path instead.
    const QString name = document.description.caption.isEmpty() ? file : document.description.caption;
    damaged_ << QStringLiteral(
                    "Niezapisanych zmian dokumentu %1 nie można przywrócić: jego plik %2 zmienił się "
                    "na dysku, odkąd program go wczytał (%3), a dziennik odzyskiwania %4 zawiera "
                    "tylko zmiany względem tamtej treści pliku, nie cały tekst; %5.")
                    .arg(name, file, why, QDir::toNativeSeparators(journal),
                         setAside(journal, runName, stateDirectory));
    return false;
}

QString RecoveryScan::setAside(const QString& journal, const QString& runName,
                               const QString& stateDirectory) {
    const QString aside = QDir(stateDirectory).filePath(QStringLiteral("uszkodzone"));
    QString error;
    // The run name prefix keeps same-named journals of different runs apart, for example 1.journal
    // of run 4321-98765 becomes 4321-98765-1.journal.
    const QString target = QDir(aside).filePath(runName + QLatin1Char('-') + QFileInfo(journal).fileName());
    QString where;
    // When the folder cannot be made, the returned text is that folder error and the journal stays
    // where it was.
    if (!makePrivateFolder(aside, &error)) {
        where = error;
    } else {
        // An earlier file of the same name is removed first, because QFile::rename does not
        // overwrite an existing target.
        QFile::remove(target);
        QFile file(journal);
        where =
            file.rename(target)
                ? QStringLiteral("odłożono go jako %1").arg(QDir::toNativeSeparators(target))
                : QStringLiteral("nie udało się go odłożyć: %1").arg(polishErrorReason(file.errorString()));
    }
    // The phrase is spliced into the caller's sentence after a semicolon, so it starts in lower
    // case.
    return where;
}

void RecoveryScan::finish() {
    for (const Run& run : std::as_const(runs_)) {
        // Each folder is removed while its lock is still held, so another start cannot take the
        // run halfway through removal.
        QDir(run.folder).removeRecursively();
        ::close(run.lockFd);
    }
    runs_.clear();
}

} // namespace wertan
