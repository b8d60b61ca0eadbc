/*
 * Holds an open project's state, directory entries and file list, together with copies of what was
 * last written, so unsaved changes are a comparison between the two. create and open fill the
 * state. save and writeAtExit write the .phq description and the .phf file list, and close resets
 * everything. File operations resolve list entries to paths, change the disk first, and update the
 * list only after success. addFile hands copying to addToProject and appends what it listed.
 */
#include "projects/project.h"

#include "platform/prompts.h"
#include "projects/project_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wertan {

namespace {
QString projectFilePath(const QString& directory, const QString& name, const char* extension) {
    return joinProjectPath(directory, name + QLatin1String(extension));
}

QString missingFileListQuestion() {
    return QStringLiteral("Plik zawierający informacje o plikach wchodzących w skład projektu został "
                          "skasowany albo nie istnieje, czy go odtworzyć?");
}
} // namespace

QString newProjectDirectory(const NewProjectInput& input, const QString& documentRoot) {
    // Outside the server root, otherDirectory is used as typed, and checkNewProjectInput requires
    // it to be absolute.
    return input.inRoot ? joinProjectPath(documentRoot, input.inRootDirectory) : input.otherDirectory;
}

// Returns an empty string when the input is valid, otherwise the first problem found, with the
// name checked before the directory.
QString checkNewProjectInput(const NewProjectInput& input) {
    if (input.name.isEmpty()) return QStringLiteral("Podaj nazwę projektu.");
    // The name becomes the .phq and .phf file names, so separators and the dot entries are
    // refused.
    if (input.name.contains(QLatin1Char('/')) || input.name.contains(QLatin1Char('\\')) ||
        input.name == QLatin1String(".") || input.name == QLatin1String(".."))
        return QStringLiteral(
            "Nazwa projektu jest nazwą jego plików: nie może zawierać znaków \"/\" ani \"\\\".");
    if (!input.inRoot) {
        if (input.otherDirectory.isEmpty()) return QStringLiteral("Podaj katalog projektu.");
        if (!isAbsoluteProjectPath(input.otherDirectory))
            return QStringLiteral(
                "Katalog projektu poza katalogiem głównym serwera trzeba podać pełną ścieżką.");
    }
    return {};
}

QString Project::descriptionPath() const {
    return projectFilePath(state_.projectDir, state_.projectName, ".phq");
}

QString Project::fileListPath() const {
    return projectFilePath(state_.projectDir, state_.projectName, ".phf");
}

QString Project::toDoListPath() const {
    return projectFilePath(state_.projectDir, state_.projectName, ".todo.txt");
}

ProjectDescription Project::description() const {
    return {state_.projectName, state_.projectDir, state_.inRoot, dirs_};
}

bool Project::writeDescription(QString* error) {
    if (!writeProjectDescription(descriptionPath(), description(), error)) return false;
    // The written copy changes only after a successful write, so after a failure hasUnsavedChanges
    // stays true.
    writtenDirs_ = dirs_;
    return true;
}

bool Project::writeFileList(QString* error) {
    if (!writeProjectFileList(fileListPath(), files_, error)) return false;
    writtenFiles_ = files_;
    return true;
}

bool Project::wouldReplaceProject(const NewProjectInput& input, const QString& documentRoot) const {
    const QString directory = newProjectDirectory(input, documentRoot);
    return QFileInfo::exists(projectFilePath(directory, input.name, ".phq")) ||
           QFileInfo::exists(projectFilePath(directory, input.name, ".phf"));
}

// Both project files are written before any state changes, so a failed write leaves the current
// project as it was.
bool Project::create(const NewProjectInput& input, const QString& documentRoot, QString* error) {
    *error = checkNewProjectInput(input);
    if (!error->isEmpty()) return false;
    const QString directory = newProjectDirectory(input, documentRoot);
    QDir().mkdir(directory); // one level; an existing directory is fine, a failure shows when writing
    // The new project takes over the current dirs_ entries, while its file list starts empty.
    const ProjectDescription d{input.name, directory, input.inRoot, dirs_};
    if (!writeProjectDescription(projectFilePath(directory, input.name, ".phq"), d, error)) return false;
    if (!writeProjectFileList(projectFilePath(directory, input.name, ".phf"), {}, error)) return false;
    state_.projectName = input.name;
    state_.projectDir = directory;
    state_.inRoot = input.inRoot;
    state_.projectOpen = true;
    files_.clear();
    writtenDirs_ = dirs_;
    writtenFiles_.clear();
    createDirectories();
    return true;
}

bool Project::open(const QString& path, QString* error) {
    ProjectDescription d;
    if (!readProjectDescription(path, &d, error)) return false;
    // The file list is looked for beside the description, wherever the project says it lives.
    QStringList files;
    if (!readProjectFileList(directoryPart(path) + d.name + QStringLiteral(".phf"), &files, error))
        return false;
    // State is replaced only after both files were read, so a failed open keeps the current
    // project.
    state_.projectName = d.name;
    state_.projectDir = d.directory;
    state_.inRoot = d.inRoot;
    state_.projectOpen = true;
    // Current and written copies start equal, so a freshly opened project has no unsaved changes.
    dirs_ = writtenDirs_ = d.directories;
    files_ = writtenFiles_ = files;
    return true;
}

bool Project::save(QString* error) {
    // If the description write fails, the file list is not written and error holds the
    // description's message.
    return writeDescription(error) && writeFileList(error);
}

void Project::close() {
    dirs_.clear();
    files_.clear();
    writtenDirs_.clear();
    writtenFiles_.clear();
    state_ = ProjectState{};
}

bool Project::hasUnsavedChanges() const {
    return state_.projectOpen && (dirs_ != writtenDirs_ || files_ != writtenFiles_);
}

// Returns true without writing when no project is open or the user declines to recreate a missing
// list. An existing list is rewritten without asking.
bool Project::fileListCheck(Prompts& prompts, QString* error) {
    if (!state_.projectOpen) return true;
    if (!QFileInfo::exists(fileListPath()) &&
        prompts.confirm(missingFileListQuestion(), Buttons::YesNo) != Answer::Yes)
        return true;
    return writeFileList(error);
}

// Only files that still exist are rewritten, so files deleted behind the program's back are not
// recreated at exit.
bool Project::writeAtExit(QString* error) {
    if (!state_.projectOpen) return true;
    if (QFileInfo::exists(fileListPath()) && !writeFileList(error)) return false;
    if (dirs_ != writtenDirs_ && QFileInfo::exists(descriptionPath())) return writeDescription(error);
    return true;
}

void Project::createDirectories() const {
    for (const QString& entry : dirs_)
        QDir().mkdir(resolve(entry));
}

AddToProjectResult Project::addFile(const QString& dir, const QString& source, bool followAttachments,
                                    const QString& libraryDir, Prompts& prompts) {
    AddToProjectRequest request;
    request.dir = dir;
    request.source = source;
    request.followAttachments = followAttachments;
    // With no open project, dir must be absolute for addToProject to accept it, and what gets
    // listed is not kept.
    request.projectDir = state_.projectOpen ? state_.projectDir : QString();
    request.libraryDir = libraryDir;
    AddToProjectResult result = addToProject(request, prompts);
    if (state_.projectOpen) files_ << result.listed;
    return result;
}

bool Project::appendFile(const QString& path, QString* error) {
    if (!state_.projectOpen) return true;
    files_ << path;
    return writeFileList(error);
}

bool Project::removeFile(int index, QString* error) {
    if (index < 0 || index >= files_.size()) return false;
    const QString path = resolve(files_.at(index));
    const QFileInfo info(path);
    // A dangling symlink fails exists() but is still removed. A file already gone is just dropped
    // from the list.
    if (info.exists() || info.isSymLink()) {
        QFile file(path);
        if (!file.remove()) {
            *error = QStringLiteral("Nie można usunąć pliku %1.\n%2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
            return false;
        }
    }
    files_.removeAt(index);
    return true;
}

bool Project::renameFile(int index, const QString& newName, QString* error) {
    if (index < 0 || index >= files_.size()) return false;
    const QString entry = files_.at(index);
    if (newName.isEmpty() || newName == fileNamePart(entry)) return true;
    // The entry keeps its own directory part, e.g. "inc/a.php" renamed to "b.php" becomes
    // "inc/b.php".
    const QString renamed = directoryPart(entry) + newName;
    QFile file(resolve(entry));
    if (!file.rename(resolve(renamed))) {
        *error = QStringLiteral("Nie można zmienić nazwy pliku %1 na %2.\n%3")
                     .arg(QDir::toNativeSeparators(resolve(entry)), newName, file.errorString());
        return false;
    }
    files_[index] = renamed;
    return true;
}

Project::MoveResult Project::moveFile(int index, const QString& directory, QString* error) {
    if (index < 0 || index >= files_.size()) return MoveResult::Failed;
    const QString from = resolve(files_.at(index));
    const QString targetDir = resolve(directory);
    if (sameDirectory(targetDir, directoryPart(from))) return MoveResult::SameDirectory;
    const QString to = appendToDirectory(targetDir, fileNamePart(from));
    QFile file(from);
    // When the target folder is missing, the message names that as the cause instead of using
    // QFile's error string.
    if (!QFileInfo(targetDir).isDir() || !file.rename(to)) {
        *error = QStringLiteral("Nie można przenieść pliku %1 do katalogu %2.\n%3")
                     .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(targetDir),
                          QFileInfo(targetDir).isDir() ? file.errorString()
                                                       : QStringLiteral("Katalog nie istnieje."));
        return MoveResult::Failed;
    }
    // The entry becomes the resolved absolute path, even if it was relative before.
    files_[index] = to;
    return MoveResult::Moved;
}

} // namespace wertan
