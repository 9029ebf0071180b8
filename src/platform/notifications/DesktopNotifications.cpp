#include "DesktopNotifications.h"

#include "NotificationImage.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QLoggingCategory>
#include <cstdio>

Q_LOGGING_CATEGORY(lcNotifications, "lirra.platform.DesktopNotifications")

namespace lirra {

namespace {

const QString ObjectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

QDBusPendingCall callServer(const QDBusConnection &connection, const QString &method, const QVariantList &args = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(DesktopNotifications::serviceName(), ObjectPath, Interface, method);
    message.setArguments(args);
    return connection.asyncCall(message, DesktopNotifications::CallTimeoutMs);
}

QString describe(const QDBusMessage &reply)
{
    const QString text = reply.errorMessage();
    return text.isEmpty() ? reply.errorName() : text;
}

} // namespace

QString DesktopNotifications::serviceName()
{
    return QStringLiteral("org.freedesktop.Notifications");
}

DesktopNotifications::DesktopNotifications(QObject *parent) : DesktopNotifications(QDBusConnection::sessionBus(), parent) {}

DesktopNotifications::DesktopNotifications(const QDBusConnection &connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    NotificationImage::registerMetaType();
}

QCoro::Task<bool> DesktopNotifications::requestPermission()
{
    const QDBusConnection connection = m_connection;
    if (!connection.isConnected()) {
        qCWarning(lcNotifications) << "no session bus: notifications are off";
        printLine(QStringLiteral("Notification permission error: ") + QStringLiteral("no session bus"));
        co_return false;
    }
    QDBusPendingCall pending = callServer(connection, QStringLiteral("GetServerInformation"));
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcNotifications).noquote() << "no notification server answers:" << reply.errorName();
        printLine(QStringLiteral("Notification permission error: ") + describe(reply));
        co_return false;
    }
    const QVariantList info = reply.arguments();
    qCDebug(lcNotifications).noquote() << "notification server:" << (info.isEmpty() ? QString() : info.first().toString());
    printLine(QStringLiteral("Notification permission granted"));
    co_return true;
}

QCoro::Task<quint32> DesktopNotifications::notify(QString summary, QString body, QByteArray artwork)
{
    // Work with a copy: this object may be gone when a reply arrives.
    const QDBusConnection connection = m_connection;
    if (!connection.isConnected()) {
        printLine(QStringLiteral("Error sending notification: ") + QStringLiteral("no session bus"));
        co_return quint32(0);
    }

    QDBusPendingCall capabilitiesCall = callServer(connection, QStringLiteral("GetCapabilities"));
    const QDBusMessage capabilitiesReply = co_await capabilitiesCall;
    if (capabilitiesReply.type() != QDBusMessage::ReplyMessage) {
        printLine(QStringLiteral("Error sending notification: ") + describe(capabilitiesReply));
        co_return quint32(0);
    }
    const QStringList capabilities =
        capabilitiesReply.arguments().isEmpty() ? QStringList() : capabilitiesReply.arguments().first().toStringList();

    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("lirra"));
    hints.insert(QStringLiteral("suppress-sound"), true);
    if (!artwork.isEmpty()) {
        if (const auto image = NotificationImage::fromEncoded(artwork, ArtworkSide))
            hints.insert(QStringLiteral("image-data"), QVariant::fromValue(*image));
        else
            qCDebug(lcNotifications) << "artwork is not an image: posted without it";
    }

    // Every song is a notification of its own, so nothing is replaced (replaces_id 0).
    QDBusPendingCall notifyCall = callServer(connection, QStringLiteral("Notify"),
                                             {QStringLiteral("Lirra Player"), quint32(0), QStringLiteral("lirra"), summary,
                                              bodyForServer(body, capabilities), QStringList(), hints, qint32(-1)});
    const QDBusMessage reply = co_await notifyCall;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcNotifications).noquote() << "notification not posted:" << reply.errorName();
        printLine(QStringLiteral("Error sending notification: ") + describe(reply));
        co_return quint32(0);
    }
    co_return reply.arguments().isEmpty() ? quint32(0) : reply.arguments().first().toUInt();
}

QString DesktopNotifications::bodyForServer(const QString &body, const QStringList &capabilities)
{
    // A server that renders markup would read "<" and "&" in song names as tags and entities.
    if (capabilities.contains(QStringLiteral("body-markup")))
        return body.toHtmlEscaped();
    return body;
}

void DesktopNotifications::printLine(const QString &text)
{
    QString line;
    line.reserve(text.size() + 3);
    line += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            line += QLatin1String("\\\"");
            break;
        case '\\':
            line += QLatin1String("\\\\");
            break;
        case '\n':
            line += QLatin1String("\\n");
            break;
        case '\r':
            line += QLatin1String("\\r");
            break;
        case '\t':
            line += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                line += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
            else
                line += c;
        }
    }
    line += QLatin1String("\"\n");
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace lirra
