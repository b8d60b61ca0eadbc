#pragma once
// The keyring through qtkeychain, under the service "Wertan PHP".
#include "platform/secret_store.h"

namespace wertan {

class KeychainSecretStore : public SecretStore {
public:
    void read(const QString& key, QObject* context, Done done) override;
    void write(const QString& key, const QString& secret, QObject* context, Done done) override;
    void remove(const QString& key, QObject* context, Done done) override;
};

} // namespace wertan
