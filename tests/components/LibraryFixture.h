#pragma once

// A signed-in session over the stand-in server for the component tests: one user, a music
// library with two artists, an album of three playable tracks (real audio), a second album,
// two playlists; a real engine (GStreamer, the test's null sink), a real download store and
// settings in a temporary home. One fresh fixture per test.

#include "common/GeneratedMedia.h"
#include "common/TestSupport.h"
#include "StandinServer.h"

#include "api/LocalStorage.h"
#include "downloads/JellyfinDownloadManager.h"
#include "platform/audio/GstQueuePlayer.h"
#include "platform/network/ManualNetworkPathMonitor.h"
#include "playback/PlaybackEngine.h"
#include "session/StoredSettings.h"
#include "session/UserContext.h"

#include <QTemporaryDir>

#include <memory>

namespace lirra::test::components {

inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    return processEventsUntil(done, timeoutMs);
}

struct LibraryFixture {
    QTemporaryDir home;
    standin::StandinServer server;
    QString userId, token, viewId;
    QString toneId, otherId;   // artists
    QString albumId, album2Id; // albums
    QStringList albumTrackIds; // in track order
    QString soloTrackId;       // on the second album, by both artists
    QString playlistId, emptyPlaylistId;
    std::optional<JellyfinClient> client;
    std::unique_ptr<PlaybackEngine> engine;
    std::shared_ptr<JellyfinDownloadManager> store;
    std::unique_ptr<UserContext> userCtx;

    LibraryFixture()
    {
        server.start();
        standin::StandinLibrary &lib = server.library();
        userId = lib.addUser(QStringLiteral("alice"), QStringLiteral("pw"));
        token = lib.issueToken(userId);
        server.syncMediaTokens();
        viewId = lib.addView(QStringLiteral("Music"), QStringLiteral("music"));
        toneId = lib.addArtist(QStringLiteral("The Tones"));
        otherId = lib.addArtist(QStringLiteral("Salt & Pepper"));

        standin::AlbumSpec album;
        album.viewId = viewId;
        album.name = QStringLiteral("Sines");
        album.albumArtistIds = {toneId};
        album.productionYear = 1997;
        albumId = lib.addAlbum(album);
        const QString tone = generatedTone(QStringLiteral("components"), standin::AudioFormat::Flac, 6.0, 330);
        for (int i = 0; i < 3; ++i) {
            standin::TrackSpec t;
            t.albumId = albumId;
            t.name = QStringLiteral("Tone %1").arg(i + 1);
            t.indexNumber = i + 1;
            t.seconds = 6;
            const QString id = lib.addTrack(t);
            server.addMediaFile(id, tone, "audio/flac");
            albumTrackIds << id;
        }
        album.name = QStringLiteral("Duets");
        album.productionYear = 0;
        album2Id = lib.addAlbum(album);
        standin::TrackSpec solo;
        solo.albumId = album2Id;
        solo.name = QStringLiteral("Together");
        solo.indexNumber = 1;
        solo.seconds = 6;
        solo.artistIds = {toneId, otherId};
        soloTrackId = lib.addTrack(solo);
        server.addMediaFile(soloTrackId, tone, "audio/flac");

        playlistId = lib.addPlaylist(QStringLiteral("Road & Trip"), userId, {albumTrackIds.at(2), albumTrackIds.at(0)});
        emptyPlaylistId = lib.addPlaylist(QStringLiteral("Empty"), userId, {});

        LocalStorage config(settingsFile());
        User user;
        user.Id = userId;
        user.Name = QStringLiteral("alice");
        client.emplace(LocalStorage::makeClientConfiguration(server.url(), QStringLiteral("test"), config), user, token,
                       QStringLiteral("10.10.7"));

        PlaybackEngine::Options options;
        platform::audio::GstQueuePlayerOptions playerOptions;
        playerOptions.monitorDevices = false;
        playerOptions.timeUpdateIntervalMs = 50;
        options.player = std::make_unique<platform::audio::GstQueuePlayer>(playerOptions);
        options.networkMonitor = std::make_unique<ManualNetworkPathMonitor>(false);
        options.settingsFile = settingsFile();
        options.reportIntervalMs = 3600000;
        engine = std::make_unique<PlaybackEngine>(std::move(options));

        const QString docs = home.filePath(QStringLiteral("Documents"));
        store = std::make_shared<JellyfinDownloadManager>(
            *client, std::make_unique<HLSDownloadManager>(docs + QStringLiteral("/HLSDownloads")),
            std::make_unique<FileDownloadManager>(docs + QStringLiteral("/FileDownloads")),
            docs + QStringLiteral("/JellyfinDownloads"));
        userCtx = std::make_unique<UserContext>(viewId, *client, store, UserContext::Options{engine.get(), settingsFile()});
    }

    ~LibraryFixture()
    {
        userCtx.reset();
        engine.reset();
    }

    QString settingsFile() const { return home.filePath(QStringLiteral("settings.conf")); }

    // The server's item as the client decodes it.
    BaseItemDto item(const QString &id) const { return await(client->getItem(id)); }
    TrackMetadata track(const QString &id) const { return TrackMetadata{std::nullopt, item(id), std::nullopt}; }
    QList<TrackMetadata> albumTracks() const
    {
        QList<TrackMetadata> out;
        for (const QString &id : albumTrackIds)
            out << track(id);
        return out;
    }

    // The ids of the engine's queue, in order; empty without one.
    QStringList queueIds() const
    {
        const Playlist *queue = engine->playlist();
        return queue ? queue->trackIds() : QStringList();
    }
    QString currentId() const
    {
        const Playlist *queue = engine->playlist();
        const Playlist::Entry *entry = queue ? queue->current() : nullptr;
        return entry ? entry->itemId() : QString();
    }

    QList<standin::RecordedRequest> requests(const QByteArray &method, const QString &path) const
    {
        QList<standin::RecordedRequest> out;
        for (const auto &r : server.requestsTo(path))
            if (r.method == method)
                out << r;
        return out;
    }

    void setSetting(const QString &key, bool value) { LocalStorage(settingsFile()).set(key, value); }
};

} // namespace lirra::test::components
