#pragma once
// A git repository made by a test in its own temporary folder with the real git command, and a
// record of every file under its .git folder to show that the program wrote nothing there.
#include "support/temp_dir.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace wertan::vcs::test {

class GitRepository {
public:
    // `subfolder` is where the repository goes inside the temporary folder ("" for its root).
    explicit GitRepository(const QString& subfolder = QStringLiteral("repo"), bool bare = false)
        : root_(dir_.file(subfolder)) {
        QDir().mkpath(root_);
        run(bare ? QStringList{"init", "-q", "--bare", "-b", "main"}
                 : QStringList{"init", "-q", "-b", "main"});
    }

    QString root() const { return root_; }
    QString path(const QString& name) const { return root_ + QLatin1Char('/') + name; }
    const wertan::test::TempDir& temp() const { return dir_; }

    // Runs git in the repository without the user's or the system's configuration; the output.
    QByteArray run(const QStringList& arguments) const { return runIn(root_, arguments); }

    // The same in another folder (a linked worktree).
    static QByteArray runIn(const QString& folder, const QStringList& arguments) {
        QProcess git;
        git.setWorkingDirectory(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        env.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
        git.setProcessEnvironment(env);
        QStringList all = {"-c", "user.name=Test",      "-c", "user.email=test@example.invalid",
                           "-c", "commit.gpgsign=false"};
        all += arguments;
        git.start(QStringLiteral("git"), all);
        const bool done = git.waitForFinished(60000);
        EXPECT_TRUE(done && git.exitCode() == 0) << "git " << arguments.join(' ').toStdString() << ": "
                                                 << git.readAllStandardError().toStdString();
        return git.readAllStandardOutput();
    }

    QString write(const QString& name, const QByteArray& bytes) const {
        return dir_.write(QDir(dir_.path()).relativeFilePath(path(name)), bytes);
    }

    // Writes a file, stages and commits it.
    void commit(const QString& name, const QByteArray& bytes,
                const QString& message = QStringLiteral("zmiana")) {
        write(name, bytes);
        run({"add", name});
        run({"commit", "-q", "-m", message});
    }

private:
    wertan::test::TempDir dir_;
    QString root_;
};

// Every file and folder under a folder with its size and modification time.
inline QMap<QString, QString> folderRecord(const QString& folder) {
    QMap<QString, QString> record;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        record.insert(info.filePath(), QString::number(info.size()) + QLatin1Char(' ') +
                                           QString::number(info.lastModified().toMSecsSinceEpoch()) +
                                           QLatin1Char(' ') +
                                           QString::number(info.metadataChangeTime().toMSecsSinceEpoch()));
    }
    return record;
}

} // namespace wertan::vcs::test
