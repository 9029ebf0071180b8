#pragma once

// A tiny StatusNotifier watcher and host for the tests: it owns org.kde.StatusNotifierWatcher
// on the session bus from a thread of its own (so the application's blocking questions to it
// are answered while the main thread waits), says that a host is there, and records the items
// that register. It sends no signals: the application does not wait for any.

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

class StatusNotifierWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    QStringList registeredItems() const
    {
        QMutexLocker lock(&m_mutex);
        return m_items;
    }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service)
    {
        QMutexLocker lock(&m_mutex);
        m_items.append(service);
    }
    void RegisterStatusNotifierHost(const QString &) {}

private:
    mutable QMutex m_mutex;
    QStringList m_items;
};

// The watcher on a connection and a thread of its own.
class WatcherThread
{
public:
    bool start()
    {
        m_watcher.moveToThread(&m_thread);
        m_thread.start();
        m_connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("lirra-test-watcher")));
        return m_connection->isConnected()
            && m_connection->registerObject(QStringLiteral("/StatusNotifierWatcher"), &m_watcher,
                                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)
            && m_connection->registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }
    ~WatcherThread()
    {
        if (m_connection) {
            m_connection->unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
            m_connection->unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
            QDBusConnection::disconnectFromBus(QStringLiteral("lirra-test-watcher"));
        }
        m_thread.quit();
        m_thread.wait();
    }
    StatusNotifierWatcher &watcher() { return m_watcher; }

private:
    QThread m_thread;
    StatusNotifierWatcher m_watcher;
    std::unique_ptr<QDBusConnection> m_connection;
};
