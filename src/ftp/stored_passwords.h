#pragma once
// Where the passwords of the FTP sites and of the connection settings, and the passphrases of SSH
// keys, are kept: in the desktop's keyring (SecretStore) while one answers, so that the site file
// and the options file hold none; otherwise, as before, in those files, which only their owner
// may read. Passwords an earlier version left in the files move into the keyring the first time
// the files are read, and the files are then written without them.
//
// The keyring answers later, from the event loop: a password not known yet is fetched and comes
// through passwordArrived. When the keyring stops answering (or never did), the note is given
// once through keyringUnavailable and the passwords go back into the files: placeChanged asks the
// owners of the files to write them again.
#include "ftp/ftp_sites.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>
#include <string>

namespace wertan {
class SecretStore;
}

namespace wertan::ftp {

// The keyring's keys (shown by the desktop's password manager under the service "Wertan PHP").
QString siteSecretKey(const FtpSite& site);
QString optionsSecretKey();
QString passphraseSecretKey(const QString& keyFile);

// The note given once when no keyring answers; reason is what the keyring said.
QString keyringUnavailableNote(const QString& reason);

class StoredPasswords : public QObject {
    Q_OBJECT

public:
    // Without a store every password stays in the files, as before, and nothing is said.
    explicit StoredPasswords(SecretStore* store, QObject* parent = nullptr);

    // The keyring keeps the passwords (it has not failed to answer).
    bool keyringInUse() const { return store_ && !fellBack_; }
    // No keyring request is running.
    bool idle() const { return running_ == 0; }

    // The password known for key: read from a file, answered by the keyring or written.
    std::optional<std::string> known(const QString& key) const;
    // A password a file holds (Windows-1250 bytes): remembered, and moved into the keyring; once
    // it is there placeChanged asks for the file to be written without it.
    void foundInFile(const QString& key, const std::string& password);
    // Asks the keyring for key's password unless it is known or asked already; passwordArrived
    // follows when it holds one.
    void fetch(const QString& key);
    // What a file is to hold for key's password: the password itself when no keyring is in use,
    // else nothing (and the keyring gets the password when it changed, or loses it when empty).
    std::string forFile(const QString& key, const std::string& password);

    // A key's passphrase (SFTP); nothing without a keyring or when none is stored.
    void readPassphrase(const QString& keyFile, QObject* context,
                        std::function<void(std::optional<QString>)> done);
    void rememberPassphrase(const QString& keyFile, const QString& passphrase);
    void forgetPassphrase(const QString& keyFile);

signals:
    void passwordArrived(const QString& key, const QByteArray& password);
    // Once per run, the first time a password stays in a file because no keyring answers.
    void keyringUnavailable(const QString& note);
    // The files are to be written again: passwords moved into the keyring, or back into the files.
    void placeChanged();
    // The last keyring request has ended.
    void settled();

private:
    void write(const QString& key, const std::string& password, bool moving);
    void remove(const QString& key);
    // The end of a keyring request; false when the keyring did not answer (the passwords then
    // stay in the files from now on).
    bool ended(int status, const QString& reason);
    // After each keyring request: once none runs, the files are asked for again when passwords
    // moved into the keyring, and settled follows.
    void requestEnded();
    // A password is kept in a file because no keyring answers: the note, once.
    void noteKept();

    SecretStore* store_;
    bool fellBack_ = false;
    bool noted_ = false;
    QString reason_;     // what the keyring said when it did not answer
    bool moved_ = false; // a password moved into the keyring since the files were last asked for
    int running_ = 0;
    QHash<QString, std::string> known_;
    QSet<QString> asked_;
};

} // namespace wertan::ftp
