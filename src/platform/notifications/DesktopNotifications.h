#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

namespace lirra {

// Posts song notifications through the desktop's notification server
// (org.freedesktop.Notifications). There is no permission to ask for on this desktop: the
// permission request checks that a server answers. Failures are printed as one line on standard
// output and never reach the caller; the player carries on without notifications.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    static QString serviceName();   // "org.freedesktop.Notifications"
    static constexpr int ArtworkSide = 256;     // artwork is scaled down to fit this square
    static constexpr int CallTimeoutMs = 5000;  // a server that hangs is given up on

    // Works on the session bus, or on the given connection.
    explicit DesktopNotifications(QObject *parent = nullptr);
    explicit DesktopNotifications(const QDBusConnection &connection, QObject *parent = nullptr);

    // True when a notification server answers. Prints "Notification permission granted", or
    // "Notification permission error: " and the reason.
    QCoro::Task<bool> requestPermission();

    // Posts one new notification at once: the summary, the body (escaped when the server
    // renders markup), no sound, and the artwork as the "image-data" hint when the bytes are an
    // image (anything else is left out). Returns the server's notification id, or 0 when none
    // was posted, after printing "Error sending notification: " and the reason.
    QCoro::Task<quint32> notify(QString summary, QString body, QByteArray artwork);

    // The body as it must be sent to a server with these capabilities.
    static QString bodyForServer(const QString &body, const QStringList &capabilities);

    // Writes one line to standard output in quoted debug form ("text", with \" \\ \n escaped).
    static void printLine(const QString &text);

private:
    QDBusConnection m_connection;
};

} // namespace lirra
