#pragma once

// Shared by the account tests: output capture at the file-descriptor level (so a token printed by
// any path would be seen), a keyring stand-in that fails on demand, and saved-login values.

#include "api/ItemRecords.h"
#include "api/LocalStorage.h"
#include "platform/secrets/SecretStore.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace lirra::test {

// Captures everything written to standard output and standard error until stop().
class OutputCapture
{
public:
    OutputCapture()
    {
        m_file.open();
        std::fflush(stdout);
        std::fflush(stderr);
        m_savedOut = ::dup(1);
        m_savedErr = ::dup(2);
        ::dup2(m_file.handle(), 1);
        ::dup2(m_file.handle(), 2);
    }
    ~OutputCapture() { stop(); }

    QString stop()
    {
        if (m_savedOut >= 0) {
            std::fflush(stdout);
            std::fflush(stderr);
            ::dup2(m_savedOut, 1);
            ::dup2(m_savedErr, 2);
            ::close(m_savedOut);
            ::close(m_savedErr);
            m_savedOut = m_savedErr = -1;
            QFile f(m_file.fileName());
            f.open(QIODevice::ReadOnly);
            m_text = QString::fromUtf8(f.readAll());
        }
        return m_text;
    }
    // The quoted diagnostic lines, unquoted.
    QStringList lines()
    {
        QStringList out;
        for (QString l : stop().split(u'\n', Qt::SkipEmptyParts)) {
            if (l.startsWith(u'"') && l.endsWith(u'"'))
                l = l.mid(1, l.size() - 2);
            out.append(l);
        }
        return out;
    }

private:
    QTemporaryFile m_file;
    int m_savedOut = -1;
    int m_savedErr = -1;
    QString m_text;
};

// A keyring that answers from memory and fails the operations it is told to fail.
class FaultySecretStore : public secrets::SecretStore
{
public:
    bool failRead = false;
    bool failWrite = false;
    bool failRemove = false;
    QMap<QPair<QString, QString>, QByteArray> items;
    int writes = 0;

    static secrets::SecretResult failed() { return {secrets::SecretResult::Status::failed, 5, {}}; }

    secrets::SecretResult readNow(const QString &s, const QString &a)
    {
        if (failRead)
            return failed();
        auto it = items.find({s, a});
        if (it == items.end())
            return {secrets::SecretResult::Status::notFound, 1, {}};
        return {secrets::SecretResult::Status::ok, 0, *it};
    }
    QCoro::Task<secrets::SecretResult> read(QString s, QString a) override { co_return readNow(s, a); }
    QCoro::Task<secrets::SecretResult> write(QString s, QString a, QByteArray d) override
    {
        ++writes;
        if (failWrite)
            co_return failed();
        items.insert({s, a}, d);
        co_return secrets::SecretResult{};
    }
    QCoro::Task<secrets::SecretResult> remove(QString s, QString a) override
    {
        if (failRemove)
            co_return failed();
        if (!items.remove({s, a}))
            co_return secrets::SecretResult{secrets::SecretResult::Status::notFound, 1, {}};
        co_return secrets::SecretResult{};
    }
    secrets::SecretResult readBlocking(const QString &s, const QString &a) override { return readNow(s, a); }
};

// Installs a faulty store for one scope.
struct ScopedSecretStore {
    explicit ScopedSecretStore(secrets::SecretStore &s) { secrets::SecretStore::setInstance(&s); }
    ~ScopedSecretStore() { secrets::SecretStore::setInstance(nullptr); }
};

inline LocalStorage::LoginConfig makeLogin(const QString &server, const QString &userId,
                                           const QString &library = QStringLiteral("lib1"))
{
    LocalStorage::LoginConfig c;
    c.serverURL = server;
    c.libraryId = library;
    c.user.Id = userId;
    c.user.Name = QStringLiteral("User ") + userId;
    return c;
}

// `secret-tool lookup` of a QtKeychain item (its attributes are "server" = service and
// "user" = account); empty when there is none.
// The secret of the item with exactly these attributes ("name", "value", ...), as another Secret
// Service client reads it; empty when there is none.
inline QByteArray secretToolLookupItem(const QStringList &attributes)
{
    QProcess p;
    p.start(QStringLiteral("secret-tool"), QStringList{QStringLiteral("lookup")} + attributes);
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

// The program's item of (service, account): it names the application.
inline QByteArray secretToolLookup(const QString &service, const QString &account)
{
    return secretToolLookupItem({QStringLiteral("application"), QStringLiteral("com.orvane-works.lirra"),
                                 QStringLiteral("service"), service, QStringLiteral("account"), account});
}

// Stores an item with these attributes as another Secret Service client would.
inline bool secretToolStore(const QStringList &attributes, const QByteArray &secret)
{
    QProcess p;
    p.start(QStringLiteral("secret-tool"), QStringList{QStringLiteral("store"), QStringLiteral("--label=test item")} + attributes);
    p.waitForStarted(10000);
    p.write(secret);
    p.closeWriteChannel();
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

inline bool secretToolClear(const QStringList &attributes)
{
    QProcess p;
    p.start(QStringLiteral("secret-tool"), QStringList{QStringLiteral("clear")} + attributes);
    return p.waitForFinished(10000);
}

} // namespace lirra::test
