/*
 * Keeps each key's password in memory (known_) and mirrors it into a SecretStore while that store
 * answers. Every keyring request raises running_, and its callback passes through ended, which
 * lowers it and, on the first Unavailable answer, switches all passwords back to the files, and
 * then through requestEnded, which emits placeChanged after moved passwords and settled once no
 * request runs. Readers of the files call foundInFile and fetch; writers call forFile for what to
 * store.
 */
#include "ftp/stored_passwords.h"

#include "platform/secret_store.h"
#include "text/win1250.h"

#include <QDir>
#include <QTimer>

namespace wertan::ftp {

QString siteSecretKey(const FtpSite& site) {
    // Login, address and site name all enter the key, so two sites differing only in name get
    // separate keyring entries.
    return QStringLiteral("serwer FTP %1@%2 (%3)")
        .arg(fromWin1250(site.login), fromWin1250(site.address), fromWin1250(site.name));
}

QString optionsSecretKey() {
    return QStringLiteral("opcje FTP");
}

QString passphraseSecretKey(const QString& keyFile) {
    // cleanPath makes "~/.ssh//id_rsa" and "~/.ssh/id_rsa" share one entry.
    return QStringLiteral("klucz SSH %1").arg(QDir::cleanPath(keyFile));
}

QString keyringUnavailableNote(const QString& reason) {
    return QStringLiteral("Systemowy magazyn haseł (Secret Service) nie odpowiada: %1\n"
                          "Hasła serwerów FTP i SFTP pozostają, jak dotąd, w plikach ustawień, "
                          "które może czytać tylko ich właściciel.")
        .arg(reason.isEmpty() ? QStringLiteral("brak usługi") : reason);
}

StoredPasswords::StoredPasswords(SecretStore* store, QObject* parent) : QObject(parent), store_(store) {}

std::optional<std::string> StoredPasswords::known(const QString& key) const {
    const auto found = known_.constFind(key);
    if (found == known_.constEnd()) return std::nullopt;
    return *found;
}

void StoredPasswords::foundInFile(const QString& key, const std::string& password) {
    // An empty password in a file is neither remembered nor moved.
    if (password.empty()) return;
    known_[key] = password;
    if (keyringInUse())
        write(key, password, true);
    else
        noteKept();
}

void StoredPasswords::fetch(const QString& key) {
    // One read per key at a time, and none for a key already known.
    if (!keyringInUse() || known_.contains(key) || asked_.contains(key)) return;
    asked_.insert(key);
    ++running_;
    store_->read(key, this, [this, key](const SecretAnswer& answer) {
        asked_.remove(key);
        // ended runs first, so an Unavailable answer switches to the files before anything else
        // happens.
        const bool answered = ended(int(answer.status), answer.reason);
        // A password written meanwhile is newer than the one read.
        if (answered && answer.status == SecretAnswer::Status::Ok && !known_.contains(key)) {
            // The keyring holds text; it is turned back into the Windows-1250 bytes the files use.
            const std::string password = toWin1250(answer.secret);
            known_[key] = password;
            emit passwordArrived(key, QByteArray::fromStdString(password));
        }
        requestEnded();
    });
}

std::string StoredPasswords::forFile(const QString& key, const std::string& password) {
    if (!keyringInUse()) {
        if (!password.empty()) noteKept();
        return password;
    }
    const auto found = known_.constFind(key);
    const std::string before = found == known_.constEnd() ? std::string() : *found;
    // An unchanged password sends no request: saving twice with the same password writes once, and
    // an unknown key saved empty is not removed.
    if (password == before) return {};
    known_[key] = password;
    if (password.empty())
        remove(key);
    else
        write(key, password, false);
    return {};
}

void StoredPasswords::write(const QString& key, const std::string& password, bool moving) {
    ++running_;
    store_->write(key, fromWin1250(password), this, [this, moving](const SecretAnswer& answer) {
        // moved_ is set only for a write that came from foundInFile and was answered.
        if (ended(int(answer.status), answer.reason) && moving) moved_ = true;
        requestEnded();
    });
}

void StoredPasswords::remove(const QString& key) {
    ++running_;
    store_->remove(key, this, [this](const SecretAnswer& answer) {
        ended(int(answer.status), answer.reason);
        requestEnded();
    });
}

bool StoredPasswords::ended(int status, const QString& reason) {
    --running_;
    // Any status but Unavailable, errors included, counts as answered; only the first Unavailable
    // changes state.
    if (SecretAnswer::Status(status) != SecretAnswer::Status::Unavailable) return true;
    if (fellBack_) return false;
    fellBack_ = true;
    reason_ = reason;
    asked_.clear();
    // What the keyring was to keep goes back into the files (and the note says so).
    bool keeping = false;
    for (const std::string& password : std::as_const(known_))
        keeping = keeping || !password.empty();
    if (keeping) noteKept();
    // The owners write their files again, and forFile now hands them the passwords.
    emit placeChanged();
    return false;
}

void StoredPasswords::requestEnded() {
    if (!idle()) return;
    // Every password found in a file is in the keyring now (whatever else was asked meanwhile):
    // the files may lose them.
    if (moved_ && keyringInUse()) {
        moved_ = false;
        emit placeChanged();
    }
    emit settled();
}

void StoredPasswords::noteKept() {
    // Only a password that must be kept somewhere makes the note; it comes once, and not from
    // inside the keyring's answer.
    if (!store_ || noted_) return;
    noted_ = true;
    const QString note = keyringUnavailableNote(reason_);
    // Deferred to the event loop so the signal is never emitted from inside a keyring callback.
    QTimer::singleShot(0, this, [this, note] { emit keyringUnavailable(note); });
}

void StoredPasswords::readPassphrase(const QString& keyFile, QObject* context,
                                     std::function<void(std::optional<QString>)> done) {
    if (!keyringInUse()) {
        // Deferred as well, so done never runs inside the call itself.
        QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    ++running_;
    store_->read(passphraseSecretKey(keyFile), context,
                 [this, done = std::move(done)](const SecretAnswer& answer) {
                     const bool answered = ended(int(answer.status), answer.reason);
                     // The count is settled before done runs.
                     requestEnded();
                     if (answered && answer.status == SecretAnswer::Status::Ok)
                         done(answer.secret);
                     else
                         done(std::nullopt);
                 });
}

void StoredPasswords::rememberPassphrase(const QString& keyFile, const QString& passphrase) {
    if (!keyringInUse() || passphrase.isEmpty()) return;
    ++running_;
    store_->write(passphraseSecretKey(keyFile), passphrase, this, [this](const SecretAnswer& answer) {
        ended(int(answer.status), answer.reason);
        requestEnded();
    });
}

void StoredPasswords::forgetPassphrase(const QString& keyFile) {
    // Goes through remove, so it also counts in running_.
    if (keyringInUse()) remove(passphraseSecretKey(keyFile));
}

} // namespace wertan::ftp
