#pragma once

// A signed-in session over the in-process stand-in server: a small library of generated tones
// (two artists, one album), the real engine with the GStreamer player into a counting sink,
// the real queue history in a temporary folder, and the session's UserContext with its own
// settings file. One fresh session per test.

#include "common/GeneratedMedia.h"
#include "common/TestSupport.h"

#include "StandinServer.h"

#include "downloads/JellyfinDownloadManager.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlaybackReporter.h"
#include "playback/QueueHistory.h"
#include "platform/audio/CountingSink.h"
#include "platform/audio/GstQueuePlayer.h"
#include "platform/network/ManualNetworkPathMonitor.h"
#include "session/UserContext.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace lirra::test::nowplaying {

inline constexpr char kToken[] = "0123456789abcdef0123456789abcdef";

inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    return processEventsUntil(done, timeoutMs);
}

using lirra::test::spin;

// One role of every row, as text.
inline QStringList roleTexts(const QAbstractItemModel &model, int role)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out.append(model.data(model.index(i, 0), role).toString());
    return out;
}

struct SessionOptions {
    int tracks = 4;
    double seconds = 90;
    bool realTimeSink = true; // paced like a device, so positions advance in real time
    std::function<void(LocalStorage &)> settings;
    QStringList names; // track titles in order; "Tone <n>" past the list's end
};

struct Session {
    QTemporaryDir dir;
    standin::StandinServer server;
    QString userId, viewId, artistA, artistB, albumId;
    QList<TrackMetadata> album; // as the server lists them
    std::optional<JellyfinClient> client;
    std::unique_ptr<platform::audio::CountingSink> sink;
    ManualNetworkPathMonitor *network = nullptr;
    std::shared_ptr<QueueHistory> history;
    std::unique_ptr<PlaybackEngine> engine;
    std::unique_ptr<UserContext> context;

    QString settingsFile() const { return dir.filePath(QStringLiteral("settings.conf")); }
    QString historyFolder() const { return dir.filePath(QStringLiteral("history")); }

    bool start(const SessionOptions &options = {})
    {
        if (!dir.isValid() || server.start() == 0)
            return false;
        auto &lib = server.library();
        userId = lib.addUser(QStringLiteral("listener"), QStringLiteral("secret"));
        lib.addToken(QString::fromLatin1(kToken), userId);
        server.syncMediaTokens();
        viewId = lib.addView(QStringLiteral("Music"), QStringLiteral("music"));
        artistA = lib.addArtist(QStringLiteral("Ada"));
        artistB = lib.addArtist(QStringLiteral("Bela"));
        albumId = lib.addAlbum(viewId, QStringLiteral("Sines"), {artistA});
        for (int i = 0; i < options.tracks; ++i) {
            standin::TrackSpec spec;
            spec.albumId = albumId;
            spec.name = i < options.names.size() ? options.names.at(i) : QStringLiteral("Tone %1").arg(i + 1);
            spec.indexNumber = i + 1;
            spec.seconds = options.seconds;
            spec.artistIds = i == 0 ? QStringList{artistA, artistB} : QStringList{artistA};
            const QString id = lib.addTrack(spec);
            server.addMediaFile(id,
                                generatedTone(QStringLiteral("nowplaying"), standin::AudioFormat::Flac, options.seconds,
                                              220 + 55 * i),
                                "audio/flac");
        }

        ClientConfiguration config{server.url(), QStringLiteral("Lirra Player"), QStringLiteral("test-device"),
                                   QStringLiteral("DEVICE-ID"), QStringLiteral("0.0.0")};
        User user;
        user.Id = userId;
        user.Name = QStringLiteral("listener");
        client.emplace(config, user, QString::fromLatin1(kToken), QStringLiteral("10.10.7"));
        for (const BaseItemDto &item : await(client->getAlbumTracks(albumId)).Items)
            album.append(TrackMetadata{std::nullopt, item, std::nullopt});

        if (options.settings) {
            LocalStorage storage(settingsFile());
            options.settings(storage);
        }
        sink = std::make_unique<platform::audio::CountingSink>(options.realTimeSink);
        platform::audio::GstQueuePlayerOptions playerOptions;
        playerOptions.sinkFactory = sink->factory();
        playerOptions.monitorDevices = false;
        playerOptions.timeUpdateIntervalMs = 50;
        PlaybackEngine::Options engineOptions;
        engineOptions.player = std::make_unique<platform::audio::GstQueuePlayer>(playerOptions);
        auto monitor = std::make_unique<ManualNetworkPathMonitor>(false);
        network = monitor.get();
        engineOptions.networkMonitor = std::move(monitor);
        engineOptions.settingsFile = settingsFile();
        engineOptions.reportIntervalMs = 3600 * 1000;
        engine = std::make_unique<PlaybackEngine>(std::move(engineOptions));
        engine->setReporting(std::make_shared<PlaybackReporter>());
        history = std::make_shared<QueueHistory>();
        engine->setQueueHistory(history);

        const QString docs = dir.filePath(QStringLiteral("Documents"));
        auto store = std::make_shared<JellyfinDownloadManager>(
            *client, std::make_unique<HLSDownloadManager>(docs + QStringLiteral("/HLSDownloads")),
            std::make_unique<FileDownloadManager>(docs + QStringLiteral("/FileDownloads")),
            docs + QStringLiteral("/JellyfinDownloads"));
        context = std::make_unique<UserContext>(viewId, *client, store, UserContext::Options{engine.get(), settingsFile()});
        // The account's folder lies in the temporary home; each session gets one of its own.
        history->setDirectory(historyFolder());
        return album.size() == options.tracks;
    }

    ~Session()
    {
        context.reset();
        if (engine) {
            engine->stop();
            // A load still waiting on its start seek ends here, not after the process is gone.
            waitUntil([&] { return engine->pendingWork() == 0; }, 5000);
        }
        if (history)
            history->waitForFileWork();
    }

    // Plays from `index` and waits until audio runs.
    bool play(int index = 0, const QList<TrackMetadata> &tracks = {})
    {
        engine->play(tracks.isEmpty() ? album : tracks, index, false);
        return waitPlaying();
    }
    bool waitPlaying(int timeoutMs = 10000)
    {
        return waitUntil([&] { return engine->isPlaying() && engine->currentPlayerItem() && position() > 0.05; },
                         timeoutMs);
    }
    double position() const { return engine->player().currentTime(); }
    QString currentId() const
    {
        const Playlist *q = engine->playlist();
        return q && q->current() ? q->current()->itemId() : QString();
    }
    QList<standin::RecordedRequest> requestsTo(const QString &path) const { return server.requestsTo(path); }
    int stoppedReportsFor(const QString &itemId) const
    {
        int n = 0;
        for (const auto &r : server.requestsTo(QStringLiteral("/Sessions/Playing/Stopped"))) {
            if (r.body.contains(itemId.toUtf8()))
                ++n;
        }
        return n;
    }
};

} // namespace lirra::test::nowplaying
