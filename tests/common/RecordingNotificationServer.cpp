#include "common/RecordingNotificationServer.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>

static const QString ConnectionName = QStringLiteral("recording-notification-server");

bool RecordingNotificationServer::start()
{
    QDBusConnection c = QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName);
    if (!c.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots))
        return false;
    m_running = c.registerService(QStringLiteral("org.freedesktop.Notifications"));
    return m_running;
}

void RecordingNotificationServer::stop()
{
    if (!m_running)
        return;
    QDBusConnection c(ConnectionName);
    c.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    c.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(ConnectionName);
    m_running = false;
}

QString RecordingNotificationServer::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    ++informationCalls;
    if (!failInformation.isEmpty()) {
        sendErrorReply(QStringLiteral("org.example.Error.Broken"), failInformation);
        return {};
    }
    vendor = QStringLiteral("Lirra tests");
    version = QStringLiteral("1.0");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("recorder");
}

uint RecordingNotificationServer::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                         const QString &summary, const QString &body, const QStringList &actions,
                                         const QVariantMap &hints, int expireTimeout)
{
    if (!failNotify.isEmpty()) {
        sendErrorReply(QStringLiteral("org.freedesktop.Notifications.Error.Denied"), failNotify);
        return 0;
    }
    Call call{appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout, {}, {}};
    const QVariant image = call.hints.take(QStringLiteral("image-data"));
    if (image.isValid()) {
        const QDBusArgument arg = image.value<QDBusArgument>();
        call.imageSignature = arg.currentSignature();
        lirra::NotificationImage decoded;
        arg >> decoded;
        call.image = decoded;
    }
    calls.append(call);
    return m_nextId++;
}
