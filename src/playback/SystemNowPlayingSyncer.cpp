#include "SystemNowPlayingSyncer.h"

#include "PlaybackEngine.h"

#include "api/ArtworkFetch.h"
#include "api/AtomicFile.h"
#include "platform/mpris/MprisService.h"
#include "platform/worker/Worker.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcNowPlaying, "lirra.playback.SystemNowPlayingSyncer")

namespace lirra {

namespace {

constexpr int kArtworkTimeoutMs = 60000;
// A position that differs from where the display expects playback by more than this is a jump.
constexpr double kJumpToleranceSeconds = 1.0;

double finiteOrZero(double seconds)
{
    return std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
}

class EngineRemoteCommands final : public RemoteCommandTarget
{
public:
    explicit EngineRemoteCommands(PlaybackEngine &engine) : m_engine(&engine) {}

    bool alive() const override { return !m_engine.isNull(); }
    bool hasQueue() const override { return m_engine && m_engine->hasPlaylist(); }
    bool hasCurrentItem() const override { return m_engine && m_engine->currentPlayerItem(); }
    bool isPlaying() const override { return m_engine && m_engine->isPlaying(); }
    bool isPlaybackIntended() const override { return m_engine && m_engine->isPlaybackIntended(); }
    double position() const override
    {
        if (!m_engine || !m_engine->currentPlayerItem())
            return std::nan("");
        // While a seek runs the player may still tell the old time.
        return m_engine->isSeeking().value_or(m_engine->player().currentTime());
    }
    void resume() override
    {
        if (m_engine)
            m_engine->resume();
    }
    void pause() override
    {
        if (m_engine)
            m_engine->pause();
    }
    void next() override
    {
        if (m_engine)
            m_engine->next(false);
    }
    void previous() override
    {
        if (m_engine)
            m_engine->previous();
    }
    void setVolume(double level) override
    {
        if (m_engine)
            m_engine->setVolume(float(level));
    }
    void seek(double seconds) override
    {
        if (m_engine)
            m_engine->seek(seconds);
    }

private:
    QPointer<PlaybackEngine> m_engine;
};

QString extensionFor(const QByteArray &format)
{
    if (format == "jpeg" || format == "jpg")
        return QStringLiteral("jpg");
    if (format == "png" || format == "webp" || format == "gif" || format == "bmp")
        return QString::fromLatin1(format);
    return {};
}

// Checks that the bytes are an image and keeps them as the track's artwork file; other files of
// the folder except `keep` are removed, so the folder holds only the artwork in use.
std::optional<QString> storeArtwork(const QByteArray &data, const QString &folder, const QString &stem,
                                    const QString &keep)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;

    if (!QDir().mkpath(folder)) {
        qCWarning(lcNowPlaying) << "artwork folder cannot be created:" << folder;
        return std::nullopt;
    }
    QString extension = extensionFor(format);
    QByteArray bytes = data;
    if (extension.isEmpty()) {
        // A format the desktop may not read: hand it over as PNG.
        extension = QStringLiteral("png");
        bytes.clear();
        QBuffer png(&bytes);
        if (!png.open(QIODevice::WriteOnly) || !image.save(&png, "PNG")) {
            qCWarning(lcNowPlaying) << "artwork cannot be converted to PNG";
            return std::nullopt;
        }
    }
    const QString path = QDir(folder).filePath(stem + u'.' + extension);
    QString why;
    if (!writeFileAtomically(path, bytes, &why)) {
        qCWarning(lcNowPlaying) << "artwork file cannot be written in" << folder << ":" << why;
        return std::nullopt;
    }
    const QString name = QFileInfo(path).fileName();
    const QString keepName = QFileInfo(keep).fileName();
    const QDir dir(folder);
    for (const QString &other : dir.entryList(QDir::Files)) {
        if (other != name && other != keepName)
            QFile::remove(dir.filePath(other));
    }
    return path;
}

// A local artwork file (a downloaded track's) is shown as it is, when it is an image.
std::optional<QString> checkLocalArtwork(const QString &path)
{
    QImageReader reader(path);
    if (reader.read().isNull())
        return std::nullopt;
    return path;
}

} // namespace

std::shared_ptr<RemoteCommandTarget> engineRemoteCommands(PlaybackEngine &engine)
{
    return std::make_shared<EngineRemoteCommands>(engine);
}

SystemNowPlayingSyncer::SystemNowPlayingSyncer(MprisService *service, QObject *parent)
    : QObject(parent), m_service(service)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    m_artworkFolder = cache.isEmpty() ? QString() : QDir(cache).filePath(QStringLiteral("NowPlayingArtwork"));
    m_clock.start();
    if (!m_service)
        return;
    connect(m_service, &MprisService::playRequested, this, [this] { playCommand(); });
    connect(m_service, &MprisService::pauseRequested, this, [this] { pauseCommand(); });
    connect(m_service, &MprisService::playPauseRequested, this, [this] { togglePlayPauseCommand(); });
    connect(m_service, &MprisService::nextRequested, this, [this] { nextTrackCommand(); });
    connect(m_service, &MprisService::previousRequested, this, [this] { previousTrackCommand(); });
    connect(m_service, &MprisService::setPositionRequested, this,
            [this](double seconds) { changePlaybackPositionCommand(seconds); });
    connect(m_service, &MprisService::volumeChangeRequested, this, [this](double level) { changeVolumeCommand(level); });
}

SystemNowPlayingSyncer::~SystemNowPlayingSyncer()
{
    if (m_service)
        m_service->setPositionSource({});
}

std::shared_ptr<SystemNowPlayingSyncer> SystemNowPlayingSyncer::install(PlaybackEngine &engine, MprisService *service)
{
    auto syncer = std::make_shared<SystemNowPlayingSyncer>(service);
    syncer->setupRemoteCommands(engineRemoteCommands(engine));
    engine.setNowPlayingDisplay(syncer);
    // The display shows the level the volume controls set, whoever set it.
    if (service) {
        service->setVolume(engine.volumeLevel());
        QPointer<MprisService> shown(service);
        connect(&engine, &PlaybackEngine::volumeLevelChanged, syncer.get(), [shown](float level) {
            if (shown)
                shown->setVolume(level);
        });
    }
    return syncer;
}

void SystemNowPlayingSyncer::setupRemoteCommands(std::shared_ptr<RemoteCommandTarget> target)
{
    m_target = std::move(target);
    if (!m_service)
        return;
    if (!m_target) {
        m_service->setPositionSource({});
        return;
    }
    std::weak_ptr<RemoteCommandTarget> weak = m_target;
    m_service->setPositionSource([weak, this] {
        const auto target = weak.lock();
        return target && m_trackId ? target->position() : 0.0;
    });
}

void SystemNowPlayingSyncer::setArtworkFolder(const QString &folder)
{
    m_artworkFolder = folder;
}

QString SystemNowPlayingSyncer::artworkFileStem(const QString &trackId)
{
    return QString::fromLatin1(QCryptographicHash::hash(trackId.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// ---- display ----------------------------------------------------------------------------------

void SystemNowPlayingSyncer::play(const TrackMetadata &track, const std::optional<QUrl> &artworkUrl)
{
    const QString title = track.raw.Name.value_or(tr("Unknown"));
    const QString artist = track.artistName();
    qCInfo(lcNowPlaying, "play: %s by %s", qUtf8Printable(title), qUtf8Printable(artist));
    m_trackId = track.raw.Id;
    setClock(0, true);
    if (m_service) {
        MprisTrack shown;
        shown.id = track.raw.Id;
        shown.title = title;
        shown.artists = QStringList{artist};
        shown.album = track.albumName();
        // Ticks of 100 ns to microseconds.
        shown.lengthMicroseconds = track.raw.RunTimeTicks && *track.raw.RunTimeTicks > 0 ? *track.raw.RunTimeTicks / 10 : 0;
        m_service->setPlaybackStatus(MprisService::PlaybackStatus::Playing);
        m_service->setTrack(shown); // a new track: no artwork until its own arrives
    }
    if (artworkUrl && artworkUrl->isValid() && !artworkUrl->isEmpty())
        fetchArtwork(track.raw.Id, *artworkUrl);
}

void SystemNowPlayingSyncer::pause(double seconds)
{
    qCInfo(lcNowPlaying, "pause at %fs", seconds);
    if (!m_trackId)
        return; // nothing shown, nothing to pause
    seconds = finiteOrZero(seconds);
    if (m_service)
        m_service->setPlaybackStatus(MprisService::PlaybackStatus::Paused);
    noteJump(seconds);
    setClock(seconds, false);
}

void SystemNowPlayingSyncer::resume(double seconds)
{
    qCInfo(lcNowPlaying, "resume at %fs", seconds);
    if (!m_trackId || (m_target && !m_target->hasCurrentItem()))
        return;
    seconds = finiteOrZero(seconds);
    // A seek also lands here; when the player is not meant to play it stays paused.
    const bool playing = !m_target || m_target->isPlaybackIntended();
    if (m_service)
        m_service->setPlaybackStatus(playing ? MprisService::PlaybackStatus::Playing : MprisService::PlaybackStatus::Paused);
    noteJump(seconds);
    setClock(seconds, playing);
}

void SystemNowPlayingSyncer::stop()
{
    qCInfo(lcNowPlaying, "stop");
    // Without a track identity a late artwork download finds nothing to add to.
    m_trackId.reset();
    setClock(0, false);
    if (m_service) {
        m_service->setPlaybackStatus(MprisService::PlaybackStatus::Stopped);
        m_service->clearTrack();
    }
}

double SystemNowPlayingSyncer::expectedPosition() const
{
    return m_clockSeconds + (m_clockRunning ? double(m_clock.elapsed()) / 1000.0 : 0.0);
}

void SystemNowPlayingSyncer::setClock(double seconds, bool running)
{
    m_clockSeconds = seconds;
    m_clockRunning = running;
    m_clock.restart();
}

void SystemNowPlayingSyncer::noteJump(double seconds)
{
    if (m_service && std::abs(seconds - expectedPosition()) > kJumpToleranceSeconds)
        m_service->notifySeeked(seconds);
}

// ---- artwork ----------------------------------------------------------------------------------

QCoro::Task<void> SystemNowPlayingSyncer::fetchArtwork(QString trackId, QUrl url)
{
    QPointer<SystemNowPlayingSyncer> self(this);
    const QString folder = m_artworkFolder;
    const QString stem = artworkFileStem(trackId);
    const QString keep = m_lastArtworkFile;

    std::optional<QString> file;
    if (url.isLocalFile()) {
        auto check = [path = url.toLocalFile()] { return checkLocalArtwork(path); };
        file = co_await onWorker(std::move(check));
    } else {
        const ArtworkAnswer answer = co_await fetchArtworkAnswer(m_network, url, kArtworkTimeoutMs);
        if (!self)
            co_return;
        if (!answer.finished || !answer.status) {
            // The address without its query, and no Qt error text (it would carry the address).
            qCCritical(lcNowPlaying, "artwork download failed: no answer from %s (network error %d)",
                       qUtf8Printable(url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString()),
                       int(answer.error));
            Q_EMIT artworkFinished(trackId, false);
            co_return;
        }
        const QByteArray &data = answer.body;
        if (folder.isEmpty()) {
            qCWarning(lcNowPlaying) << "no cache folder for artwork";
            Q_EMIT artworkFinished(trackId, false);
            co_return;
        }
        // Whatever the status: what decides is whether the body is an image.
        auto store = [data, folder, stem, keep] { return storeArtwork(data, folder, stem, keep); };
        file = co_await onWorker(std::move(store));
    }
    if (!self)
        co_return;
    finishArtwork(trackId, file);
}

void SystemNowPlayingSyncer::finishArtwork(const QString &trackId, const std::optional<QString> &file)
{
    if (!file) {
        Q_EMIT artworkFinished(trackId, false);
        return;
    }
    // Compared and written here on the main thread, so no newer play can come in between.
    if (!m_trackId || *m_trackId != trackId) {
        qCDebug(lcNowPlaying) << "artwork download skipped: track changed";
        Q_EMIT artworkFinished(trackId, false);
        return;
    }
    const bool shown = m_service && m_service->setArtUrl(trackId, QUrl::fromLocalFile(*file));
    if (shown && QFileInfo(*file).absolutePath() == QDir(m_artworkFolder).absolutePath())
        m_lastArtworkFile = *file;
    Q_EMIT artworkFinished(trackId, shown);
}

// ---- remote commands --------------------------------------------------------------------------

const char *SystemNowPlayingSyncer::statusName(CommandStatus status)
{
    return status == CommandStatus::success ? "success" : "command failed";
}

SystemNowPlayingSyncer::CommandStatus SystemNowPlayingSyncer::logged(const char *command, CommandStatus status)
{
    qCDebug(lcNowPlaying, "%s: %s", command, statusName(status));
    return status;
}

SystemNowPlayingSyncer::CommandStatus SystemNowPlayingSyncer::playCommand()
{
    if (!m_target || !m_target->alive() || !m_target->hasQueue() || m_target->isPlaying())
        return logged("play", CommandStatus::commandFailed);
    m_target->resume();
    return logged("play", CommandStatus::success);
}

SystemNowPlayingSyncer::CommandStatus SystemNowPlayingSyncer::pauseCommand()
{
    if (!m_target || !m_target->alive() || !m_target->hasQueue() || !m_target->isPlaying())
        return logged("pause", CommandStatus::commandFailed);
    m_target->pause();
    return logged("pause", CommandStatus::success);
}

SystemNowPlayingSyncer::CommandStatus SystemNowPlayingSyncer::togglePlayPauseCommand()
{
    if (!m_target || !m_target->alive() || !m_target->hasQueue())
        return logged("play-pause", CommandStatus::commandFailed);
    if (m_target->isPlaying())
        m_target->pause();
    else
        m_target->resume();
    return logged("play-pause", CommandStatus::success);
}

SystemNowPlayingSyncer::CommandStatus SystemNowPlayingSyncer::previousTrackCommand()
{
    if (!m_target || !m_target->alive() || !m_target->hasQueue())
        return logged("previous", CommandStatus::commandFailed);
    m_target->previous();
    return logged("previous", CommandStatus::success);
}

SystemNowPlayingSyncer::CommandStatus SystemNowPlayingSyncer::nextTrackCommand()
{
    if (!m_target || !m_target->alive() || !m_target->hasQueue())
        return logged("next", CommandStatus::commandFailed);
    m_target->next();
    return logged("next", CommandStatus::success);
}

SystemNowPlayingSyncer::CommandStatus SystemNowPlayingSyncer::changePlaybackPositionCommand(double seconds)
{
    if (!m_target || !m_target->alive())
        return logged("set position", CommandStatus::commandFailed);
    m_target->seek(seconds);
    return logged("set position", CommandStatus::success);
}

SystemNowPlayingSyncer::CommandStatus SystemNowPlayingSyncer::changeVolumeCommand(double level)
{
    if (!m_target || !m_target->alive() || !std::isfinite(level))
        return logged("volume", CommandStatus::commandFailed);
    m_target->setVolume(std::clamp(level, 0.0, 1.0));
    return logged("volume", CommandStatus::success);
}

} // namespace lirra
