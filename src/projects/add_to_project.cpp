/*
 * Copies a file into a target directory after first copying, depth first, the attachments its text
 * names. A one-shot ProjectAdder carries the request, the set of attachment paths already seen and
 * the result through the recursion. Every exit goes through finish, which reports missing
 * attachments and errors through the prompts once. attachmentNames parses attachment lines, and
 * the overwrite texts are also available to callers.
 */
#include "projects/add_to_project.h"

#include "platform/prompts.h"
#include "projects/project_format.h"
#include "projects/project_paths.h"
#include "text/file_bytes.h"
#include "text/text_utils.h"
#include "text/win1250.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace wertan {

namespace {
constexpr std::size_t kAttachmentLines = 101;
// Level 1 is the added file's own attachments, and recursion continues only while level is below
// 3, so levels 1 to 3 are copied.
constexpr int kAttachmentLevels = 3;

class ProjectAdder {
public:
    ProjectAdder(const AddToProjectRequest& request, Prompts& prompts)
        : request_(request), prompts_(prompts) {}

    AddToProjectResult run() {
        if (request_.source.isEmpty()) {
            result_.errors << QStringLiteral("Nie wskazano pliku, który ma zostać dodany do projektu.");
            return finish();
        }
        source_ = isAbsoluteProjectPath(request_.source)
                      ? request_.source
                      : appendToDirectory(request_.libraryDir, request_.source);
        targetDir_ = resolveProjectEntry(request_.projectDir, request_.dir);
        // A target that is still relative after resolving stops the add before the source is even
        // read.
        if (!isAbsoluteProjectPath(targetDir_)) {
            result_.errors << QStringLiteral(
                                  "Katalog docelowy \"%1\" nie jest pełną ścieżką, a żaden projekt "
                                  "nie jest otwarty. Plik %2 nie został dodany do projektu.")
                                  .arg(QDir::toNativeSeparators(request_.dir),
                                       QDir::toNativeSeparators(source_));
            return finish();
        }
        if (!QFileInfo(targetDir_).isDir()) {
            result_.errors << QStringLiteral(
                                  "Katalog %1 nie istnieje. Plik %2 nie został dodany do projektu.")
                                  .arg(QDir::toNativeSeparators(targetDir_),
                                       QDir::toNativeSeparators(source_));
            return finish();
        }
        // Attachments of every level are looked for beside the file added first.
        sourceFolder_ = directoryPart(source_);

        std::string bytes;
        QString error;
        if (!readFileBytes(source_, &bytes, &error)) {
            result_.errors << error;
            return finish();
        }
        // completed is set as soon as the source is read, so it stays true even if every copy
        // after this fails.
        result_.completed = true;
        // Attachments are copied before the source, so they come first in listed. The source's
        // bytes are read once and reused for its own copy.
        if (request_.followAttachments) copyAttachments(bytes, source_, 1);
        copy(source_, bytes);
        return finish();
    }

private:
    // Copies a file's bytes to the target directory; true when it was copied as a new file (and so
    // is listed).
    bool copy(const QString& from, const std::string& bytes) {
        // Only the file name is kept, so an attachment named with subfolders still lands directly
        // in targetDir_.
        const QString target = appendToDirectory(targetDir_, fileNamePart(from));
        QString error;
        // Paths are compared in absolute form. A refusal returns false, so the attachments of that
        // file are not followed.
        if (!request_.keepFile.isEmpty() &&
            QFileInfo(target).absoluteFilePath() == QFileInfo(request_.keepFile).absoluteFilePath()) {
            result_.errors << QStringLiteral("Plik %1 nie został skopiowany: ma tę samą nazwę co edytowany "
                                             "dokument, który by zastąpił. Zmień nazwę dokumentu.")
                                  .arg(QDir::toNativeSeparators(target));
            return false;
        }
        // An existing target is never listed and its attachments are not followed, whatever the
        // answer. Only a failed overwrite after Yes adds an error.
        if (QFileInfo::exists(target)) {
            if (prompts_.confirmWithCaption(overwriteCaption(), overwriteQuestion(), Buttons::YesNo) ==
                    Answer::Yes &&
                !writeFileAtomically(target, bytes, &error))
                result_.errors << error;
            return false;
        }
        if (!writeFileAtomically(target, bytes, &error)) {
            result_.errors << error;
            return false;
        }
        result_.listed << target;
        return true;
    }

    void copyAttachments(const std::string& bytes, const QString& namedIn, int level) {
        for (const QString& name : attachmentNames(bytes)) {
            // Every level looks in the first file's folder, not beside the file that names the
            // attachment.
            const QString path = sourceFolder_ + name;
            // Marking before the existence check means a missing attachment named twice is
            // reported once, and attachments naming each other cannot recurse forever.
            if (seen_.contains(path)) continue;
            seen_.insert(path);
            if (!QFileInfo(path).isFile()) {
                result_.missing << path;
                missingNotes_ << QStringLiteral("%1 (wymieniony w pliku %2)")
                                     .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(namedIn));
                continue;
            }
            std::string attachment;
            QString error;
            if (!readFileBytes(path, &attachment, &error)) {
                result_.errors << error;
                continue;
            }
            // A level-3 attachment is copied, but its own attachment lines are never read.
            if (copy(path, attachment) && level < kAttachmentLevels)
                copyAttachments(attachment, path, level + 1);
        }
    }

    // The missing-attachment note comes before the error box, and each appears at most once per
    // add.
    AddToProjectResult finish() {
        if (!missingNotes_.isEmpty())
            prompts_.message(
                QStringLiteral("Nie znaleziono załączników:\n%1\nNie zostały one dodane do projektu.")
                    .arg(missingNotes_.join(QLatin1Char('\n'))));
        if (!result_.errors.isEmpty()) prompts_.error(result_.errors.join(QLatin1Char('\n')));
        return result_;
    }

    const AddToProjectRequest& request_;
    Prompts& prompts_;
    QString source_;
    QString targetDir_;
    QString sourceFolder_;
    QSet<QString> seen_;
    QStringList missingNotes_;
    AddToProjectResult result_;
};
} // namespace

QStringList attachmentNames(const std::string& bytes) {
    QStringList names;
    for (std::string_view line : textLines(bytes, kAttachmentLines)) {
        if (asciiLower(line).find("#zkfile") == std::string::npos) continue;
        // The name between the first "(" and the next ")", however long the line is.
        const std::size_t open = line.find('(');
        // Without a '(' close is forced to npos. Empty parentheses, as in "#zkfile()", give close
        // == open + 1 and name nothing.
        const std::size_t close = open == std::string_view::npos ? open : line.find(')', open + 1);
        if (close == std::string_view::npos || close == open + 1) continue;
        // Only ASCII letters are lower-cased, because this happens on the bytes before fromWin1250
        // decodes them.
        names << fromWin1250(asciiLower(line.substr(open + 1, close - open - 1)));
    }
    return names;
}

QString overwriteCaption() {
    return QStringLiteral("Błąd kopiowania!");
}

QString overwriteQuestion() {
    return QStringLiteral(
        "Plik, który jest wymieniony jak załącznik istnieje w katalogu docelowym - Czy nadpisać?");
}

// A fresh adder per call keeps seen_ and the result of one add out of the next.
AddToProjectResult addToProject(const AddToProjectRequest& request, Prompts& prompts) {
    return ProjectAdder(request, prompts).run();
}

} // namespace wertan
