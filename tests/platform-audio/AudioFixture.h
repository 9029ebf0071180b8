#pragma once

// Shared media for the audio tests: short generated tones, cached in the build folder, and a
// stand-in server that serves them.

#include "common/GeneratedMedia.h"
#include "common/TestSupport.h"
#include "MediaGenerator.h"
#include "MediaRoutes.h"
#include "StandinServer.h"
#include "platform/audio/CountingSink.h"
#include "platform/audio/GstQueuePlayer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

#include <functional>

namespace lirra::test::audio {

using namespace lirra::platform::audio;
using lirra::standin::AudioFormat;

inline QString mediaDir()
{
    return testMediaDir(QStringLiteral("platform-audio"));
}

inline QString tone(AudioFormat format, double seconds, double hz)
{
    return generatedTone(QStringLiteral("platform-audio"), format, seconds, hz);
}

inline bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    return processEventsUntil(done, timeoutMs);
}

inline constexpr char kToken[] = "0123456789abcdef0123456789abcdef";
inline const HttpHeaders kHeaders{{"X-Lirra-Check", "on-every-request"}, {"X-Emby-Authorization", "MediaBrowser Client=\"Lirra\""}};

inline QUrl fileUrl(const lirra::standin::StandinServer &server, const QString &id, const QString &token = kToken)
{
    QUrl url = server.url();
    url.setPath(QStringLiteral("/Items/%1/File").arg(id));
    url.setQuery(QStringLiteral("ApiKey=") + token);
    return url;
}

inline QUrl hlsUrl(const lirra::standin::StandinServer &server, const QString &id, const QString &token = kToken)
{
    QUrl url = server.url();
    url.setPath(QStringLiteral("/Audio/%1/main.m3u8").arg(id));
    url.setQuery(QStringLiteral("ApiKey=%1&audioCodec=aac&audioBitRate=320000&audioSampleRate=44100"
                                "&deviceId=test&playSessionId=ABC&segmentContainer=mp4")
                     .arg(token));
    return url;
}

// A player on a counting sink, without the sound system's devices.
inline GstQueuePlayerOptions countingOptions(const CountingSink &sink, int timeoutMs = 3000)
{
    GstQueuePlayerOptions o;
    o.sinkFactory = sink.factory();
    o.networkTimeoutMs = timeoutMs;
    o.timeUpdateIntervalMs = 50;
    o.monitorDevices = false;
    return o;
}

// Whether a request reached the server with every one of kHeaders.
inline bool carriesHeaders(const lirra::standin::RecordedRequest &r)
{
    for (const auto &h : kHeaders) {
        if (r.header(h.first) != h.second)
            return false;
    }
    return true;
}

// Records what a player reports.
struct Recorder {
    QList<PlayerItem *> ended;
    QList<QPair<PlayerItem *, QString>> failed;
    QList<double> rates;
    QStringList notices;

    explicit Recorder(QueuePlayer &player)
    {
        QObject::connect(&player, &QueuePlayer::itemDidPlayToEnd, &player,
                         [this](const PlayerItemPtr &item) { ended.append(item.data()); });
        QObject::connect(&player, &QueuePlayer::itemFailed, &player,
                         [this](const PlayerItemPtr &item, const QString &m) { failed.append({item.data(), m}); });
        QObject::connect(&player, &QueuePlayer::rateChanged, &player, [this](double r) { rates.append(r); });
        QObject::connect(&player, &QueuePlayer::outputNotice, &player, [this](const QString &m) { notices.append(m); });
    }
};

} // namespace lirra::test::audio
