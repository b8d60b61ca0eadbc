#pragma once
// One program per user, display and program folder: a later start hands its files to the running
// program (which opens each in a new tab) and ends, as desktop programs opened from a file manager
// do. The two meet on a local socket in the user's runtime folder that only he may use.
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace wertan {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket of this user's program from `programDirectory` on this display:
    // $XDG_RUNTIME_DIR/wertanphp-<key>.socket, or the temporary folder with the user's number when
    // there is no runtime folder.
    static QString socketPathForCurrentUser(const QString& programDirectory);

    // Gives the files (absolute paths; none just brings the window forward) to a running program.
    // True when one took them; false when none runs or it did not answer within the time.
    bool handOver(const QStringList& files, int timeoutMs = 3000);
    // Answers later starts from now on. A socket left by a program that ended without removing it
    // is replaced. False with the reason in Polish.
    bool listen(QString* error);

    const QString& socketPath() const { return socketPath_; }

signals:
    // A later start asked to open these files (possibly none).
    void filesRequested(const QStringList& files);

private:
    void accept();
    QString socketPath_;
    QLocalServer* server_ = nullptr;
};

} // namespace wertan
