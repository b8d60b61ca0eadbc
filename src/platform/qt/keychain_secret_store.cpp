/*
 * Stores, reads and removes secrets in the system keyring through qtkeychain jobs under one fixed
 * service name. Each call builds a job, and start() sets its key, connects its end to the caller's
 * callback and starts it, so every result comes back asynchronously. answerOf() turns the job's
 * error into the three-way status the callback receives.
 */
#include "platform/qt/keychain_secret_store.h"

#include <qt6keychain/keychain.h>

namespace wertan {

namespace {

QString serviceName() {
    return QStringLiteral("Wertan PHP");
}

// NoError and EntryNotFound get their own statuses; every other error becomes Unavailable, with
// the job's error text as the reason.
SecretAnswer answerOf(const QKeychain::Job& job) {
    SecretAnswer answer;
    switch (job.error()) {
    case QKeychain::NoError:
        answer.status = SecretAnswer::Status::Ok;
        break;
    case QKeychain::EntryNotFound:
        answer.status = SecretAnswer::Status::NotFound;
        break;
    default:
        // Whatever else went wrong, the secret is not kept there: the caller keeps it elsewhere.
        answer.status = SecretAnswer::Status::Unavailable;
        answer.reason = job.errorString();
        break;
    }
    return answer;
}

// The job deletes itself after finished; done runs only while context lives.
void start(QKeychain::Job* job, const QString& key, QObject* context, SecretStore::Done done) {
    job->setAutoDelete(true);
    // With no insecure fallback, the job fails when the keyring cannot take the secret instead of
    // keeping it somewhere else.
    job->setInsecureFallback(false);
    job->setKey(key);
    // The context is the receiver: if it is destroyed before the job ends, the connection goes
    // with it and done is never called.
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [done = std::move(done)](QKeychain::Job* ended) {
                         SecretAnswer answer = answerOf(*ended);
                         // Only a read job carries text back; write and delete jobs fail the cast,
                         // so their answers hold no secret.
                         if (answer.status == SecretAnswer::Status::Ok)
                             if (auto* reading = qobject_cast<QKeychain::ReadPasswordJob*>(ended))
                                 answer.secret = reading->textData();
                         done(answer);
                     });
    // The job starts only after the connection is made, so its finished signal cannot be missed.
    job->start();
}

} // namespace

void KeychainSecretStore::read(const QString& key, QObject* context, Done done) {
    start(new QKeychain::ReadPasswordJob(serviceName()), key, context, std::move(done));
}

void KeychainSecretStore::write(const QString& key, const QString& secret, QObject* context, Done done) {
    auto* job = new QKeychain::WritePasswordJob(serviceName());
    job->setTextData(secret);
    start(job, key, context, std::move(done));
}

void KeychainSecretStore::remove(const QString& key, QObject* context, Done done) {
    start(new QKeychain::DeletePasswordJob(serviceName()), key, context,
          [done = std::move(done)](const SecretAnswer& answer) {
              // Nothing stored under the key is what removing wants.
              if (answer.status == SecretAnswer::Status::NotFound) {
                  done(SecretAnswer{});
                  return;
              }
              done(answer);
          });
}

} // namespace wertan
