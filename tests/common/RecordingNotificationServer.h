#pragma once

#include "platform/notifications/NotificationImage.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// A notification server inside the test: owns org.freedesktop.Notifications on its own
// connection and records every call.
class RecordingNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call
    {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;      // image-data left out; see imageSignature / image
        int expireTimeout = 0;
        QString imageSignature; // the D-Bus signature of the image-data hint, if any
        std::optional<lirra::NotificationImage> image;
    };

    QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup")};
    QString failInformation; // when set, GetServerInformation answers this error
    QString failNotify;      // when set, Notify answers this error
    QList<Call> calls;
    int informationCalls = 0;

    // Registers on a connection of its own; false when the name cannot be had.
    bool start();
    void stop();
    ~RecordingNotificationServer() override { stop(); }

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint) {}

private:
    uint m_nextId = 1;
    bool m_running = false;
};
