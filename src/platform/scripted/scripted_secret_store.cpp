/*
 * Keeps secrets in a map and passes every result through answer, which swaps in Unavailable while
 * a reason is set and delivers it later from the event loop.
 */
#include "platform/scripted/scripted_secret_store.h"

#include <QTimer>

namespace wertan {

void ScriptedSecretStore::answer(QObject* context, Done done, SecretAnswer answer) {
    if (!available()) answer = SecretAnswer{SecretAnswer::Status::Unavailable, {}, unavailable_};
    // The zero-delay timer runs done only after the caller has returned, and not at all once
    // context is destroyed.
    QTimer::singleShot(0, context, [done = std::move(done), answer] { done(answer); });
}

void ScriptedSecretStore::read(const QString& key, QObject* context, Done done) {
    SecretAnswer found;
    if (secrets_.contains(key))
        found.secret = secrets_.value(key);
    else
        found.status = SecretAnswer::Status::NotFound;
    answer(context, std::move(done), found);
}

void ScriptedSecretStore::write(const QString& key, const QString& secret, QObject* context, Done done) {
    if (available()) secrets_[key] = secret;
    answer(context, std::move(done), {});
}

void ScriptedSecretStore::remove(const QString& key, QObject* context, Done done) {
    if (available()) secrets_.remove(key);
    answer(context, std::move(done), {});
}

} // namespace wertan
