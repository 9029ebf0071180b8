#pragma once

// A real engine (GStreamer output to the session's sound server) bound to a client of the
// in-process stand-in server, which serves a small album of generated tones and records the
// playback reports.

#include "common/TestSupport.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlaybackReporter.h"
#include "platform/audio/GstQueuePlayer.h"
#include "platform/network/ManualNetworkPathMonitor.h"

#include "MediaGenerator.h"
#include "StandinServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace lirra::test::desktop {

inline constexpr char kToken[] = "0123456789abcdef0123456789abcdef";

inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    return processEventsUntil(done, timeoutMs);
}

using lirra::test::spin;

// Generated once per run and shared by the tests.
inline QString toneFile(double seconds, double frequency)
{
    const QString dir = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("tones"));
    QString error;
    const QString path = standin::cachedAudioFile(dir, standin::AudioFormat::Flac, seconds, frequency, &error);
    if (path.isEmpty())
        qWarning("tone: %s", qPrintable(error));
    return path;
}

struct Desktop {
    QTemporaryDir dir;
    standin::StandinServer server;
    QString userId;
    QString artistId;
    QString albumId;
    QList<TrackMetadata> album; // the album's tracks in order
    std::optional<JellyfinClient> client;
    std::unique_ptr<PlaybackEngine> engine;

    // Tracks of `seconds` each; the engine's progress timer fires every `reportIntervalMs`.
    bool start(double seconds, int reportIntervalMs, int trackCount = 3)
    {
        if (!dir.isValid() || server.start() == 0)
            return false;
        auto &lib = server.library();
        userId = lib.addUser(QStringLiteral("listener"), QStringLiteral("secret"));
        lib.addToken(QString::fromLatin1(kToken), userId);
        server.syncMediaTokens();
        const QString view = lib.addView(QStringLiteral("Music"), QStringLiteral("music"));
        artistId = lib.addArtist(QStringLiteral("The Tones"));
        albumId = lib.addAlbum(view, QStringLiteral("Sines"), {artistId});
        for (int i = 0; i < trackCount; ++i) {
            standin::TrackSpec spec;
            spec.albumId = albumId;
            spec.name = QStringLiteral("Tone %1").arg(i + 1);
            spec.indexNumber = i + 1;
            spec.seconds = seconds;
            spec.hasPrimaryImage = true;
            const QString id = lib.addTrack(spec);
            const QString file = toneFile(seconds, 220 + 110 * i);
            if (file.isEmpty())
                return false;
            server.addMediaFile(id, file, "audio/flac");

            TrackMetadata t;
            t.raw.Id = id;
            t.raw.Name = spec.name;
            t.raw.Album = QStringLiteral("Sines");
            t.raw.AlbumId = albumId;
            t.raw.ArtistItems = QList<NameGuidPair>{{artistId, QStringLiteral("The Tones")}};
            t.raw.RunTimeTicks = qint64(seconds * 10'000'000);
            t.raw.ImageTags = QMap<QString, QString>{{QStringLiteral("Primary"), QStringLiteral("tag") + QString::number(i)}};
            album.append(t);
        }

        ClientConfiguration config{server.url(), QStringLiteral("Lirra Player"), QStringLiteral("test-device"),
                                   QStringLiteral("DEVICE-ID"), QStringLiteral("0.0.0")};
        User user;
        user.Id = userId;
        user.Name = QStringLiteral("listener");
        client.emplace(config, user, QString::fromLatin1(kToken), QStringLiteral("10.10.7"));

        PlaybackEngine::Options options;
        platform::audio::GstQueuePlayerOptions playerOptions;
        playerOptions.monitorDevices = false;
        playerOptions.timeUpdateIntervalMs = 50;
        options.player = std::make_unique<platform::audio::GstQueuePlayer>(playerOptions);
        options.networkMonitor = std::make_unique<ManualNetworkPathMonitor>(false);
        options.settingsFile = dir.filePath(QStringLiteral("settings.conf"));
        options.reportIntervalMs = reportIntervalMs;
        engine = std::make_unique<PlaybackEngine>(std::move(options));
        engine->setReporting(std::make_shared<PlaybackReporter>());
        engine->configure(*client, nullptr, view);
        return true;
    }

    QList<standin::RecordedRequest> reports(const char *path) const
    {
        return server.requestsTo(QString::fromLatin1(path));
    }
    static QJsonObject body(const standin::RecordedRequest &r)
    {
        return QJsonDocument::fromJson(r.body).object();
    }
    QString entryId(int index) const
    {
        const Playlist *queue = engine->playlist();
        if (!queue || index >= queue->entries().size())
            return {};
        return Playlist::idText(queue->entries().at(index).id);
    }
    double position() const { return engine->player().currentTime(); }
    bool waitPlaying(int timeoutMs = 10000)
    {
        return waitUntil([&] { return engine->isPlaying() && position() > 0.05; }, timeoutMs);
    }
};

} // namespace lirra::test::desktop
