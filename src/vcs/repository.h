#pragma once
// Where a file stands in git, and the text its document is compared with: the file as the index
// (what `git add` staged) or HEAD holds it, as checkout would write it. Repositories are only
// read: nothing here writes to one, and a file with no usable repository gets a status, never an
// error message.
#include <QString>
#include <string>

namespace wertan::vcs {

enum class DiffBase {
    Index, // the staged text, or HEAD's while the file has none staged (a conflict)
    Head   // the last commit's text
};

enum class BaseStatus {
    Found,
    NoRepository,   // not inside a git working tree (or not a saved file)
    BareRepository, // inside a repository without a working tree
    Unreadable,     // a damaged repository, or one git refuses to read (another user's)
    InGitFolder,    // a file of the repository's own folder (.git/...)
    Ignored,        // not tracked, and git ignores it
    Untracked,      // not tracked (a new file), or tracked but not in the chosen base
    NotAFile        // the path names a submodule or a link in the base, not a file
};

// The repository a file belongs to.
struct RepositoryPlace {
    QString workTree;     // the working tree's folder, without a final '/'
    QString gitDir;       // the repository's folder (.git, or a worktree's own folder)
    QString commonDir;    // where refs and packed-refs are (the same as gitDir but for worktrees)
    QString relativePath; // the file's path in the repository, '/'-separated
};

struct BaseText {
    BaseStatus status = BaseStatus::NoRepository;
    QString reason; // libgit2's words when the repository is unreadable (for a log, not a box)
    RepositoryPlace place;
    std::string bytes; // the base, when found
    QString blobId;    // the base's blob, when found
    QString branch;    // the branch name, or the short id of a detached HEAD; "" without repository
};

// The base of the file at `filePath` (absolute). Safe to call from any thread.
BaseText readBase(const QString& filePath, DiffBase base);

// Whether the file at `filePath` on the disk holds what its base holds, as git's status of it tells
// without reading the base (the file's time and size against the index; its content hashed only
// when those cannot tell): true only for a tracked file unchanged against both the index and HEAD,
// with `result` then holding the status Found, the place and the branch, and no bytes.
bool fileMatchesBase(const QString& filePath, BaseText* result);

// The repository of a file (status Found), or why there is none.
BaseStatus locateRepository(const QString& filePath, RepositoryPlace* place, QString* reason = nullptr);

// The branch HEAD names ("main"), the short id of a detached HEAD ("1a2b3c4"), or "" when the
// file is in no readable repository with a working tree.
QString branchName(const QString& filePath);

// Why a document has no change marks, in Polish, for a panel or a status line ("" for Found).
QString describeStatus(BaseStatus status);

} // namespace wertan::vcs
