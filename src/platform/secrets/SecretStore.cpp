#include "SecretStore.h"

#include <QCoroSignal>
#include <QEventLoop>
#include <QPointer>
#include <atomic>
#include <memory>
#include <qt6keychain/keychain.h>

namespace lirra::secrets {

namespace {

std::atomic<SecretStore *> g_override{nullptr};

struct JobDeleter {
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};
using JobPtr = std::unique_ptr<QKeychain::Job, JobDeleter>;

template <typename J>
std::unique_ptr<J, JobDeleter> makeJob(const QString &service, const QString &account)
{
    std::unique_ptr<J, JobDeleter> job(new J(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

SecretResult resultOf(const QKeychain::Job &job)
{
    SecretResult r;
    r.code = int(job.error());
    switch (job.error()) {
    case QKeychain::NoError:
        r.status = SecretResult::Status::ok;
        break;
    case QKeychain::EntryNotFound:
        r.status = SecretResult::Status::notFound;
        break;
    default:
        r.status = SecretResult::Status::failed;
        break;
    }
    return r;
}

// Starts the job and waits for its finished signal (which may come from inside start()).
QCoro::Task<void> run(QKeychain::Job *job)
{
    bool done = false;
    QObject::connect(job, &QKeychain::Job::finished, job, [&done] { done = true; });
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    if (!done)
        co_await std::move(finished);
}

} // namespace

SecretStore &SecretStore::instance()
{
    static KeychainSecretStore real;
    if (SecretStore *s = g_override.load())
        return *s;
    return real;
}

void SecretStore::setInstance(SecretStore *store)
{
    g_override.store(store);
}

QCoro::Task<SecretResult> KeychainSecretStore::read(QString service, QString account)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    co_await run(job.get());
    SecretResult r = resultOf(*job);
    if (r.ok())
        r.data = job->binaryData();
    co_return r;
}

QCoro::Task<SecretResult> KeychainSecretStore::write(QString service, QString account, QByteArray secret)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(service, account);
    job->setTextData(QString::fromUtf8(secret)); // stored as plain text: the item stays readable to other Secret Service clients
    co_await run(job.get());
    co_return resultOf(*job);
}

QCoro::Task<SecretResult> KeychainSecretStore::remove(QString service, QString account)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(service, account);
    co_await run(job.get());
    co_return resultOf(*job);
}

SecretResult KeychainSecretStore::readBlocking(const QString &service, const QString &account)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    bool done = false;
    QEventLoop loop;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    job->start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    SecretResult r = resultOf(*job);
    if (r.ok())
        r.data = job->binaryData();
    return r;
}

} // namespace lirra::secrets
