#pragma once

#include <QDBusObjectPath>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

namespace lirra {

// What the desktop's now-playing display shows for one track.
struct MprisTrack
{
    QString id;                  // the server item id; becomes mpris:trackid
    QString title;               // xesam:title
    QStringList artists;         // xesam:artist
    QString album;               // xesam:album
    qint64 lengthMicroseconds = 0; // mpris:length; 0 when the track has no run time
    QUrl artUrl;                 // mpris:artUrl; only a local file URL is published

    // The object path that stands for a track id. Ids come from the server, so every character
    // outside [A-Za-z0-9] is written as "_" and two hex digits of its UTF-8 bytes, which keeps
    // the path valid and distinct ids distinct.
    static QDBusObjectPath objectPath(const QString &trackId);
    static QDBusObjectPath noTrackPath();

    // The MPRIS Metadata map of this track.
    QVariantMap metadata() const;

    bool operator==(const MprisTrack &) const = default;
};

} // namespace lirra
