#include "NotificationManager.h"

#include "api/ArtworkFetch.h"
#include "model/ModelText.h"
#include "platform/notifications/DesktopNotifications.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace lirra {

struct NotificationManager::Shared {
    explicit Shared(const QDBusConnection &connection) : notifications(connection) {}
    DesktopNotifications notifications;
    QNetworkAccessManager network;
};

NotificationManager::NotificationManager(QObject *parent) : NotificationManager(QDBusConnection::sessionBus(), parent) {}

NotificationManager::NotificationManager(const QDBusConnection &connection, QObject *parent)
    : QObject(parent), d(std::make_shared<Shared>(connection))
{
}

NotificationManager::~NotificationManager() = default;

NotificationManager::Content NotificationManager::contentFor(const TrackMetadata &track)
{
    Content content;
    content.title = track.raw.Name ? *track.raw.Name : unknownLabel();
    content.subtitle = track.artistName() + QStringLiteral(" - ") + track.albumName();
    return content;
}

QCoro::Task<void> NotificationManager::notify(TrackMetadata track, std::optional<QUrl> artworkURL)
{
    // The shared part keeps the bus connection and the network alive if the manager goes.
    std::shared_ptr<Shared> shared = d;
    const Content content = contentFor(track);

    QByteArray artwork;
    if (artworkURL) {
        if (!artworkURL->isValid() || artworkURL->scheme().isEmpty()) {
            DesktopNotifications::printLine(QStringLiteral("Error loading notification artwork: invalid address"));
        } else {
            const ArtworkAnswer answer = co_await fetchArtworkAnswer(shared->network, *artworkURL, ArtworkTimeoutMs);
            const int status = answer.status.value_or(0);
            // A downloaded track's artwork is a local file: no status to look at.
            const bool http = artworkURL->scheme().startsWith(QLatin1String("http"), Qt::CaseInsensitive);
            if (answer.error != QNetworkReply::NoError && (!http || status == 0)) {
                const QString reason = answer.error == QNetworkReply::OperationCanceledError
                                           ? QStringLiteral("timed out")
                                           : QStringLiteral("no answer from the server");
                DesktopNotifications::printLine(QStringLiteral("Error loading notification artwork: ") + reason);
            } else if (http && (status < 200 || status > 299)) {
                DesktopNotifications::printLine(QStringLiteral("Error loading notification artwork: HTTP status %1")
                                                    .arg(status));
            } else {
                artwork = answer.body;
            }
        }
    }

    co_await shared->notifications.notify(content.title, content.subtitle, artwork);
}

QCoro::Task<bool> NotificationManager::requestPermission()
{
    std::shared_ptr<Shared> shared = d;
    co_return co_await shared->notifications.requestPermission();
}

void NotificationManager::handleAuthorizationResult(bool granted, const std::optional<QString> &error)
{
    if (granted)
        DesktopNotifications::printLine(QStringLiteral("Notification permission granted"));
    else if (error)
        DesktopNotifications::printLine(QStringLiteral("Notification permission error: ") + *error);
}

} // namespace lirra
