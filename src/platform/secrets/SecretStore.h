#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace lirra::secrets {

// Outcome of one keyring call. A locked keyring reads as notFound (the Secret Service does not
// unlock it for us); everything else that goes wrong is failed.
struct SecretResult {
    enum class Status { ok, notFound, failed };

    Status status = Status::ok;
    int code = 0;    // the back-end's error code (a GError code), 0 on success
    QByteArray data; // the secret, for a successful read

    bool ok() const { return status == Status::ok; }
    bool notFound() const { return status == Status::notFound; }
    bool failed() const { return status == Status::failed; }
};

// The desktop keyring: secrets (UTF-8 text) stored by (service, account). Never falls back to a
// plain file: a write the keyring refuses is a failed result for the caller to report.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    virtual QCoro::Task<SecretResult> read(QString service, QString account) = 0;
    virtual QCoro::Task<SecretResult> write(QString service, QString account, QByteArray secret) = 0;
    // Deleting a secret that does not exist gives notFound.
    virtual QCoro::Task<SecretResult> remove(QString service, QString account) = 0;
    // Waits on the calling thread (any thread; no event loop runs meanwhile) until the keyring
    // answers. Only for the one place that must answer synchronously (the first custom-headers
    // lookup).
    virtual SecretResult readBlocking(const QString &service, const QString &account) = 0;

    // The process-wide store: the Secret Service unless replaced.
    static SecretStore &instance();
    // Replaces the process-wide store (nullptr restores the real one); the caller keeps ownership.
    // Tests use it to force keyring faults the real service cannot produce on demand.
    static void setInstance(SecretStore *store);
};

// The real store: the Secret Service through libsecret, never a plain file. Its items carry the
// attribute "application" naming this program; items of earlier builds (stored through QtKeychain)
// are still found and are replaced by the program's own form at the next write. Its jobs run on
// a thread of their own, whichever thread asks; the asynchronous calls resume on the caller's
// thread, from its event loop.
class KeychainSecretStore : public SecretStore
{
public:
    QCoro::Task<SecretResult> read(QString service, QString account) override;
    QCoro::Task<SecretResult> write(QString service, QString account, QByteArray secret) override;
    QCoro::Task<SecretResult> remove(QString service, QString account) override;
    SecretResult readBlocking(const QString &service, const QString &account) override;
};

} // namespace lirra::secrets
