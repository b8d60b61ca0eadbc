#pragma once
// A keyring for tests: secrets kept in memory, answers delivered from the event loop like the
// real one's; it can be made to answer nothing (no keyring on the machine).
#include "platform/secret_store.h"

#include <QMap>

namespace wertan {

class ScriptedSecretStore : public SecretStore {
public:
    // While unavailable every call answers Unavailable with this reason.
    void setUnavailable(const QString& reason) { unavailable_ = reason; }
    bool available() const { return unavailable_.isEmpty(); }
    const QMap<QString, QString>& secrets() const { return secrets_; }
    void setSecret(const QString& key, const QString& secret) { secrets_[key] = secret; }

    void read(const QString& key, QObject* context, Done done) override;
    void write(const QString& key, const QString& secret, QObject* context, Done done) override;
    void remove(const QString& key, QObject* context, Done done) override;

private:
    void answer(QObject* context, Done done, SecretAnswer answer);

    QMap<QString, QString> secrets_;
    QString unavailable_;
};

} // namespace wertan
