#pragma once

// Turns the stand-in's library structs into the JSON a Jellyfin server sends: PascalCase keys,
// the many fields a real server adds that clients do not read, and the explicit "ChannelId": null.

#include "StandinLibrary.h"

#include <QJsonObject>
#include <QUrl>

namespace lirra::standin {

struct ItemJsonOptions {
    bool mediaStreams = false; // "Fields" asked for "MediaStreams" (always for a single item)
    bool mediaSources = false; // single items: "MediaSources" too
    const PlaylistEntry *entry = nullptr; // playlist listings: adds "PlaylistItemId"
    qint64 fileSize = 0;       // size of the served file, for "MediaSources"
};

QString imageTag(const QString &itemId, const QString &imageType);
QJsonObject userDataJson(const StandinLibrary &lib, const QString &userId, const QString &itemId);
QJsonObject itemJson(const StandinLibrary &lib, const StandinItem &item, const QString &userId,
                     const ItemJsonOptions &options = {});
QJsonObject userJson(const StandinLibrary &lib, const StandinUser &user);
QJsonObject publicSystemInfoJson(const StandinLibrary &lib, const QUrl &address);
QJsonObject systemInfoJson(const StandinLibrary &lib, const QUrl &address);

} // namespace lirra::standin
