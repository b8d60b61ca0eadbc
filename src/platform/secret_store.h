#pragma once
// The desktop's keyring (the Secret Service: GNOME Keyring, KWallet) as a small asynchronous
// interface: every call returns at once and its answer comes later from the event loop. The
// program keeps stored passwords and key passphrases there; tests give a scripted one.
#include <QObject>
#include <QString>

#include <functional>

namespace wertan {

struct SecretAnswer {
    enum class Status {
        Ok,          // done; a read holds the secret
        NotFound,    // nothing is stored under the key
        Unavailable, // no keyring answers (no D-Bus session, no Secret Service, access refused)
    };
    Status status = Status::Ok;
    QString secret;
    QString reason; // why the keyring did not answer, as it says it
};

class SecretStore {
public:
    using Done = std::function<void(const SecretAnswer& answer)>;
    virtual ~SecretStore() = default;
    // Each answer is delivered later through done, and never once context is gone.
    virtual void read(const QString& key, QObject* context, Done done) = 0;
    virtual void write(const QString& key, const QString& secret, QObject* context, Done done) = 0;
    // Removing a key that holds nothing counts as done.
    virtual void remove(const QString& key, QObject* context, Done done) = 0;
};

} // namespace wertan
