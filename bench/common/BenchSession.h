// A signed-in session over the stand-in for the page benches: the real playback engine
// (GStreamer, no device watching), the download store and the settings, all in a temporary home.
#pragma once

#include "downloads/JellyfinDownloadManager.h"
#include "platform/audio/GstQueuePlayer.h"
#include "playback/PlaybackEngine.h"
#include "session/UserContext.h"

#include <QTemporaryDir>

#include <memory>

namespace lirra::bench {

class BenchSession
{
public:
    BenchSession(const QString &viewId, const JellyfinClient &client)
        : settings(home.filePath(QStringLiteral("settings.conf"))),
          engine(engineOptions(settings)),
          store(std::make_shared<JellyfinDownloadManager>(
              client, std::make_unique<HLSDownloadManager>(home.filePath(QStringLiteral("HLSDownloads"))),
              std::make_unique<FileDownloadManager>(home.filePath(QStringLiteral("FileDownloads"))),
              home.filePath(QStringLiteral("JellyfinDownloads")))),
          session(viewId, client, store, UserContext::Options{&engine, settings})
    {
    }

    QTemporaryDir home;
    const QString settings;
    PlaybackEngine engine;
    const std::shared_ptr<JellyfinDownloadManager> store;
    UserContext session;

private:
    static PlaybackEngine::Options engineOptions(const QString &settings)
    {
        PlaybackEngine::Options options;
        platform::audio::GstQueuePlayerOptions playerOptions;
        playerOptions.monitorDevices = false;
        options.player = std::make_unique<platform::audio::GstQueuePlayer>(playerOptions);
        options.settingsFile = settings;
        return options;
    }
};

} // namespace lirra::bench
