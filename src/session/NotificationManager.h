#pragma once

// Posts a desktop notification for each new song: the title, "artist - album" and the artwork
// (downloaded with the server's custom headers, sent as pixels, never left on disk). Every
// failure is printed on standard output and the notification goes out without what failed;
// nothing reaches the caller and playback goes on.

#include "model/TrackMetadata.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace lirra {

class DesktopNotifications;

class NotificationManager : public QObject
{
    Q_OBJECT

public:
    struct Content {
        QString title;    // the track's name, or "Unknown"
        QString subtitle; // artist name + " - " + album name
    };

    static constexpr int ArtworkTimeoutMs = 60000;

    explicit NotificationManager(QObject *parent = nullptr);
    explicit NotificationManager(const QDBusConnection &connection, QObject *parent = nullptr);
    ~NotificationManager() override;

    static Content contentFor(const TrackMetadata &track);

    // Builds and posts one notification; the artwork is fetched first when there is an address.
    // Never throws; the manager may be destroyed while it runs.
    QCoro::Task<void> notify(TrackMetadata track, std::optional<QUrl> artworkURL);

    // The permission request of the notification switch: true when a notification server
    // answers. Prints "Notification permission granted" or "Notification permission error: ...".
    QCoro::Task<bool> requestPermission();
    // Prints the answer of a permission request.
    static void handleAuthorizationResult(bool granted, const std::optional<QString> &error);

private:
    struct Shared;
    std::shared_ptr<Shared> d;
};

} // namespace lirra
