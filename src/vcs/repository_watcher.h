#pragma once
// Tells when a repository's HEAD, index or current branch changed, whoever changed them (a commit,
// a checkout, `git add` in a terminal): it watches .git/HEAD, .git/index, the branch's ref file and
// packed-refs, and the folders they are in, because git replaces these files by renaming new ones
// over them, which ends a watch on the file itself. Each change is checked against what the files
// held before, so git's lock files and other traffic in the folder do not count.
#include "vcs/repository.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace wertan::vcs {

class RepositoryWatcher : public QObject {
    Q_OBJECT
public:
    explicit RepositoryWatcher(QObject* parent = nullptr);

    // Watches the repository of `place` (its gitDir and commonDir); an empty place stops watching.
    void watch(const RepositoryPlace& place);
    RepositoryPlace place() const { return place_; }
    // The files and folders watched at present (for tests and diagnostics).
    QStringList watchedPaths() const;

signals:
    // HEAD, the index, the branch's commit or the packed refs changed.
    void repositoryChanged();

private:
    void onPathChanged();
    void rearm();
    QByteArray stamp() const;
    QString refFile() const;

    RepositoryPlace place_;
    QFileSystemWatcher watcher_;
    // Git changes several files in a row; one check follows the last of a burst.
    QTimer settleTimer_;
    QByteArray stamp_;
};

} // namespace wertan::vcs
