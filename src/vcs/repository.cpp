/*
 * Finds the git repository that holds a saved file and reads the text that file is compared with,
 * without writing to the repository. Every public function starts from openRepository, which
 * canonicalizes the path, opens the repository by searching upward from the file's folder, sorts
 * the file into a BaseStatus and fills a RepositoryPlace. readBase then picks the blob id from the
 * index or HEAD, reads the branch and passes the blob through checkout's filters. Each libgit2
 * handle lives in a GitPtr, so it is freed on every early return, and each call opens its own
 * handle and keeps nothing between calls.
 */
#include "vcs/repository.h"

#include "vcs/git_library.h"

#include <QDir>
#include <QFileInfo>
#include <git2.h>
#include <memory>

namespace wertan::vcs {

namespace {

// Binds the matching libgit2 free function into the deleter's type, so each GitPtr alias frees its
// object with the right call and stores no function pointer.
template <typename T, void (*Free)(T*)> struct GitDeleter {
    void operator()(T* object) const { Free(object); }
};
template <typename T, void (*Free)(T*)> using GitPtr = std::unique_ptr<T, GitDeleter<T, Free>>;

using Repository = GitPtr<git_repository, git_repository_free>;
using Reference = GitPtr<git_reference, git_reference_free>;
using Index = GitPtr<git_index, git_index_free>;
using Tree = GitPtr<git_tree, git_tree_free>;
using TreeEntry = GitPtr<git_tree_entry, git_tree_entry_free>;
using Blob = GitPtr<git_blob, git_blob_free>;
using Object = GitPtr<git_object, git_object_free>;

// The file's absolute path with links resolved: the folder's when the file does not exist yet.
QString canonicalFile(const QString& filePath) {
    // An untitled document has no path; a relative one would be taken from the working folder.
    if (filePath.isEmpty() || QDir::isRelativePath(filePath)) return {};
    const QFileInfo info(filePath);
    // canonicalFilePath() is empty for a file that is not on disk yet; the folder is then resolved
    // instead and the name appended, so a new file in a linked folder still maps into the work
    // tree.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) return canonical;
    // An empty result when even the folder is missing makes openRepository report NoRepository.
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + info.fileName();
}

QString withoutFinalSlash(const char* path) {
    QString text = QString::fromUtf8(path);
    // The loop stops at one character so that the root "/" survives; without the stripping, the
    // prefix test folder + '/' would look for a doubled slash and never match.
    while (text.size() > 1 && text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QString canonicalFolder(const char* path) {
    const QString folder = withoutFinalSlash(path);
    const QString canonical = QDir(folder).canonicalPath();
    return canonical.isEmpty() ? folder : canonical;
}

bool isInside(const QString& path, const QString& folder) {
    // The appended '/' keeps out a sibling with the same prefix: "/w/project2/a" is not inside
    // "/w/project".
    return path.startsWith(folder + QLatin1Char('/'));
}

// Opens the repository of a file; `place` is filled when the status is Found.
BaseStatus openRepository(const QString& filePath, Repository* repository, RepositoryPlace* place,
                          QString* reason) {
    ensureGitLibrary();
    const QString file = canonicalFile(filePath);
    if (file.isEmpty()) return BaseStatus::NoRepository;
    const QByteArray start = QFileInfo(file).path().toUtf8();
    git_repository* opened = nullptr;
    // With flags 0 and no ceiling folders, libgit2 searches upward from the file's folder, so a
    // file deep in a working tree finds the repository at its top.
    const int result = git_repository_open_ext(&opened, start.constData(), 0, nullptr);
    if (result == GIT_ENOTFOUND) return BaseStatus::NoRepository;
    if (result != 0) {
        if (reason) *reason = lastGitError();
        return BaseStatus::Unreadable;
    }
    repository->reset(opened);
    place->gitDir = canonicalFolder(git_repository_path(opened));
    place->commonDir = canonicalFolder(git_repository_commondir(opened));
    // A bare repository has no workdir, so this test comes before the result of
    // git_repository_workdir is used.
    if (git_repository_is_bare(opened) || !git_repository_workdir(opened)) return BaseStatus::BareRepository;
    place->workTree = canonicalFolder(git_repository_workdir(opened));
    // The .git checks come before the work-tree check because .git lies inside the work tree; in
    // the other order a file under .git would be reported as Found.
    if (file == place->gitDir || isInside(file, place->gitDir) || isInside(file, place->commonDir))
        return BaseStatus::InGitFolder;
    if (!isInside(file, place->workTree)) return BaseStatus::NoRepository;
    // With workTree "/w/p" (4 characters) and file "/w/p/src/a.c", mid(5) gives "src/a.c".
    place->relativePath = file.mid(place->workTree.size() + 1);
    return BaseStatus::Found;
}

// The blob id HEAD's tree holds for a path; false when it holds none (or no commit yet).
bool headBlobId(git_repository* repository, const QByteArray& path, git_oid* id, bool* notAFile) {
    git_object* peeled = nullptr;
    // This fails when HEAD has no commit yet, which is read as "not in HEAD".
    if (git_revparse_single(&peeled, repository, "HEAD^{tree}") != 0) return false;
    const Tree tree(reinterpret_cast<git_tree*>(peeled));
    git_tree_entry* found = nullptr;
    if (git_tree_entry_bypath(&found, tree.get(), path.constData()) != 0) return false;
    const TreeEntry entry(found);
    const git_filemode_t mode = git_tree_entry_filemode(entry.get());
    if (mode != GIT_FILEMODE_BLOB && mode != GIT_FILEMODE_BLOB_EXECUTABLE) {
        *notAFile = true;
        return false;
    }
    git_oid_cpy(id, git_tree_entry_id(entry.get()));
    return true;
}

// The blob id of the index's staged entry for a path; false when the index has none.
bool indexBlobId(git_repository* repository, const QByteArray& path, git_oid* id, bool* notAFile) {
    git_index* opened = nullptr;
    if (git_repository_index(&opened, repository) != 0) return false;
    const Index index(opened);
    // Stage 0 is the normal entry; during a conflict only stages 1 to 3 exist, so this returns
    // false and readBase falls back to HEAD.
    const git_index_entry* entry = git_index_get_bypath(index.get(), path.constData(), 0);
    if (!entry) return false;
    if ((entry->mode & 0170000) != 0100000) {
        *notAFile = true;
        return false;
    }
    git_oid_cpy(id, &entry->id);
    return true;
}

QString branchOf(git_repository* repository) {
    git_reference* found = nullptr;
    const int result = git_repository_head(&found, repository);
    if (result == 0) {
        const Reference head(found);
        if (git_reference_is_branch(head.get()))
            return QString::fromUtf8(git_reference_shorthand(head.get()));
        const git_oid* target = git_reference_target(head.get());
        if (!target) return {};
        // Eight bytes hold seven hex digits and the terminating zero, which gives ids like
        // "1a2b3c4".
        char shortId[8] = {};
        git_oid_tostr(shortId, sizeof shortId, target);
        return QString::fromLatin1(shortId);
    }
    // A branch without a commit yet: HEAD still names it.
    if (git_reference_lookup(&found, repository, "HEAD") != 0) return {};
    const Reference head(found);
    const char* target = git_reference_symbolic_target(head.get());
    if (!target) return {};
    QString name = QString::fromUtf8(target);
    // "refs/heads/" is 11 characters, so "refs/heads/main" becomes "main"; any other target is
    // returned whole.
    if (name.startsWith(QLatin1String("refs/heads/"))) name = name.mid(11);
    return name;
}

// The blob's text as checkout writes it into the working tree (line-end and ident filters of
// .gitattributes and core.autocrlf applied), so it compares with the file's bytes.
bool checkoutText(git_repository* repository, const git_oid& id, const QByteArray& path, std::string* bytes,
                  QString* reason) {
    git_blob* found = nullptr;
    if (git_blob_lookup(&found, repository, &id) != 0) {
        *reason = lastGitError();
        return false;
    }
    const Blob blob(found);
    git_blob_filter_options options;
    git_blob_filter_options_init(&options, GIT_BLOB_FILTER_OPTIONS_VERSION);
    // With the binary check set, a blob that libgit2 judges binary is left unfiltered, so line-end
    // conversion does not alter its bytes.
    options.flags = GIT_BLOB_FILTER_CHECK_FOR_BINARY;
    // Without filters for this path (line ends, attributes) the blob's content is the text: copied
    // once, not through a filtered copy as well (for a large file three copies at a time).
    git_filter_list* filters = nullptr;
    // A successful load that yields no list means no filter applies to this path.
    if (git_filter_list_load(&filters, repository, blob.get(), path.constData(), GIT_FILTER_TO_WORKTREE,
                             GIT_FILTER_DEFAULT) == 0 &&
        !filters) {
        const auto* raw = static_cast<const char*>(git_blob_rawcontent(blob.get()));
        bytes->assign(raw ? raw : "", static_cast<std::size_t>(git_blob_rawsize(blob.get())));
        return true;
    }
    git_filter_list_free(filters);
    git_buf filtered = GIT_BUF_INIT;
    if (git_blob_filter(&filtered, blob.get(), path.constData(), &options) == 0) {
        bytes->assign(filtered.ptr ? filtered.ptr : "", filtered.size);
        git_buf_dispose(&filtered);
        return true;
    }
    // When filtering fails, the raw content is used and the function still returns true; only a
    // failed lookup yields false.
    git_buf_dispose(&filtered);
    const auto* raw = static_cast<const char*>(git_blob_rawcontent(blob.get()));
    bytes->assign(raw ? raw : "", static_cast<std::size_t>(git_blob_rawsize(blob.get())));
    return true;
}

} // namespace

BaseStatus locateRepository(const QString& filePath, RepositoryPlace* place, QString* reason) {
    Repository repository;
    RepositoryPlace found;
    const BaseStatus status = openRepository(filePath, &repository, &found, reason);
    if (place) *place = found;
    return status;
}

BaseText readBase(const QString& filePath, DiffBase base) {
    BaseText result;
    Repository repository;
    result.status = openRepository(filePath, &repository, &result.place, &result.reason);
    if (result.status != BaseStatus::Found) return result;
    result.branch = branchOf(repository.get());
    const QByteArray path = result.place.relativePath.toUtf8();
    git_oid id;
    bool notAFile = false;
    // Only the Index base reads the index. If the index has no entry for the path and the entry
    // was not a non-file, HEAD is tried; a Head base goes to HEAD directly.
    bool found = base == DiffBase::Index && indexBlobId(repository.get(), path, &id, &notAFile);
    if (!found && !notAFile) found = headBlobId(repository.get(), path, &id, &notAFile);
    if (!found) {
        int ignored = 0;
        // Ignored is checked only once no base holds the path; a failed ignore query counts as
        // Untracked.
        if (notAFile)
            result.status = BaseStatus::NotAFile;
        else if (git_ignore_path_is_ignored(&ignored, repository.get(), path.constData()) == 0 && ignored)
            result.status = BaseStatus::Ignored;
        else
            result.status = BaseStatus::Untracked;
        return result;
    }
    char hex[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(hex, sizeof hex, &id);
    result.blobId = QString::fromLatin1(hex);
    if (!checkoutText(repository.get(), id, path, &result.bytes, &result.reason))
        result.status = BaseStatus::Unreadable;
    return result;
}

bool fileMatchesBase(const QString& filePath, BaseText* result) {
    Repository repository;
    result->status = openRepository(filePath, &repository, &result->place, &result->reason);
    if (result->status != BaseStatus::Found) return false;
    const QByteArray path = result->place.relativePath.toUtf8();
    unsigned int flags = 0;
    // GIT_STATUS_CURRENT means no flag is set, so any index or work-tree difference, any untracked
    // or ignored state, or a failed query gives false and leaves the branch unset.
    if (git_status_file(&flags, repository.get(), path.constData()) != 0 || flags != GIT_STATUS_CURRENT)
        return false;
    result->branch = branchOf(repository.get());
    return true;
}

QString branchName(const QString& filePath) {
    Repository repository;
    RepositoryPlace place;
    const BaseStatus status = openRepository(filePath, &repository, &place, nullptr);
    // Only Found and InGitFolder pass, and both have an open repository with a work tree.
    if (status == BaseStatus::NoRepository || status == BaseStatus::Unreadable ||
        status == BaseStatus::BareRepository)
        return {};
    return branchOf(repository.get());
}

QString describeStatus(BaseStatus status) {
    // The texts are in Polish for the user; the return after the switch covers a value outside the
    // enum.
    switch (status) {
    case BaseStatus::Found:
        return {};
    case BaseStatus::NoRepository:
        return QStringLiteral("Plik nie należy do żadnego repozytorium git.");
    case BaseStatus::BareRepository:
        return QStringLiteral("Repozytorium git nie ma katalogu roboczego.");
    case BaseStatus::Unreadable:
        return QStringLiteral("Nie można odczytać repozytorium git.");
    case BaseStatus::InGitFolder:
        return QStringLiteral("Plik należy do wewnętrznego katalogu repozytorium git.");
    case BaseStatus::Ignored:
        return QStringLiteral("Git pomija ten plik (.gitignore).");
    case BaseStatus::Untracked:
        return QStringLiteral("Plik nie ma jeszcze wersji w repozytorium git.");
    case BaseStatus::NotAFile:
        return QStringLiteral("W repozytorium git pod tą ścieżką nie ma zwykłego pliku.");
    }
    return {};
}

} // namespace wertan::vcs
