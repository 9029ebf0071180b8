// Memory over a long listening session: the resident memory of the whole process while the real
// engine (GStreamer into the default PulseAudio sink) plays and skips through 500 tracks of a
// queue restored at start-up, served over loopback by a stand-in in a child process, with the
// now-playing bar and the full-screen player (artwork, lyrics, then the queue panel) loaded
// offscreen. Each track starts playing for real; most are skipped after a moment, every fourth
// is sought near its end and runs into the next. The growth per 100 track changes is the slope
// of the resident memory after a warm-up of 100 tracks, so one-time caches do not count. Halfway
// the queue panel opens, a one-time cost of its own: the slope is fitted over both halves at once
// with a level of its own for each (the first 20 tracks after the switch settle its caches), and
// the step between the levels is printed beside it. The resident memory is taken every 5 tracks,
// each time after the heap's free pages are handed back (the player does that a moment after
// each track leaves): read at any moment it swings by some MB with where the last trim stood, and
// a fit over few such points turns the swing into a slope. The untrimmed fit is printed too.
// Run it inside scripts/test's session (a PulseAudio with null sinks). LIRRA_LISTENING_TRACKS
// changes the number of tracks, LIRRA_LISTENING_PANEL ("none", "lyrics", "queue") keeps one side
// panel open throughout, LIRRA_LISTENING_TRACE prints every 20 tracks the heap as malloc sees it
// and the live objects of the views by class, and LIRRA_LISTENING_NO_TEARDOWN ends the process
// right after the figures, for a heap profiler to see what is alive then.

#include "MediaGenerator.h"
#include "StandinServer.h"
#include "common/BenchSupport.h"
#include "common/ChildStandin.h"
#include "downloads/JellyfinDownloadManager.h"
#include "model/TrackMetadata.h"
#include "platform/audio/GstInit.h"
#include "platform/audio/GstQueuePlayer.h"
#include "platform/imagecache/ImageLoader.h"
#include "platform/network/ManualNetworkPathMonitor.h"
#include "playback/PersistedPlaybackState.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlaybackReporter.h"
#include "playback/QueueHistory.h"
#include "session/UserContext.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;

namespace {

constexpr int kPerAlbum = 10;
constexpr double kSeconds = 30;
constexpr int kWarmUp = 100;
constexpr int kSampleEvery = 5;
constexpr int kPanelSettle = 20;

QString hexId(int kind, int n)
{
    return QStringLiteral("%1%2").arg(kind, 8, 16, QLatin1Char('0')).arg(n, 24, 16, QLatin1Char('0'));
}

// Objects by class under `from`, items and QObject children both (tracing only).
void countObjects(QObject *from, QHash<QByteArray, int> &counts, QSet<QObject *> &seen)
{
    if (!from || seen.contains(from))
        return;
    seen.insert(from);
    ++counts[QByteArray(from->metaObject()->className())];
    for (QObject *child : from->children())
        countObjects(child, counts, seen);
    if (auto *item = qobject_cast<QQuickItem *>(from)) {
        for (QQuickItem *child : item->childItems())
            countObjects(child, counts, seen);
    }
}

// Runs `action` from the event loop, as a click or a key does. Called straight from main(),
// outside any event, its deleteLater() calls would never be carried out (Qt deletes those only
// once an event loop runs), which is not what the running player sees.
void fromEventLoop(std::function<void()> action)
{
    bool done = false;
    QTimer::singleShot(0, qApp, [&] {
        action();
        done = true;
    });
    bench::waitUntil([&] { return done; }, 10000);
}

double rssMb()
{
    return bench::currentRssKb() / 1024.0;
}

struct Sample {
    double track = 0;
    double mb = 0;
    int phase = 0; // which side panel was open
};

struct Fit {
    double slope = 0;     // MB per track, the same in every phase
    double stepMb = 0;    // the level of the last phase over the first's
    double slopeSe = 0;   // standard error of the slope
};

// Least squares with one slope and a level of its own for each phase: a one-time step between
// phases is not taken for growth, and growth within each phase still counts in full.
Fit fitPhases(const QList<Sample> &samples)
{
    QHash<int, QPair<double, double>> mean; // phase -> (mean x, mean y)
    QHash<int, int> count;
    for (const Sample &s : samples) {
        mean[s.phase].first += s.track;
        mean[s.phase].second += s.mb;
        ++count[s.phase];
    }
    for (auto it = mean.begin(); it != mean.end(); ++it) {
        it->first /= count.value(it.key());
        it->second /= count.value(it.key());
    }
    double sxx = 0, sxy = 0;
    for (const Sample &s : samples) {
        const auto m = mean.value(s.phase);
        sxx += (s.track - m.first) * (s.track - m.first);
        sxy += (s.track - m.first) * (s.mb - m.second);
    }
    Fit fit;
    if (sxx <= 0)
        return fit;
    fit.slope = sxy / sxx;
    double rss = 0;
    for (const Sample &s : samples) {
        const auto m = mean.value(s.phase);
        const double r = s.mb - (m.second + fit.slope * (s.track - m.first));
        rss += r * r;
    }
    const qsizetype dof = samples.size() - 1 - mean.size();
    if (dof > 0)
        fit.slopeSe = std::sqrt(rss / double(dof) / sxx);
    if (mean.contains(0) && mean.contains(1)) {
        const auto a = mean.value(0), b = mean.value(1);
        fit.stepMb = (b.second - fit.slope * b.first) - (a.second - fit.slope * a.first);
    }
    return fit;
}

} // namespace

int main(int argc, char **argv)
{
    const int tracks = qEnvironmentVariableIsSet("LIRRA_LISTENING_TRACKS")
        ? qMax(kWarmUp + 50, qEnvironmentVariableIntValue("LIRRA_LISTENING_TRACKS"))
        : 500;
    const int albums = (tracks + 1 + kPerAlbum - 1) / kPerAlbum;

    // The child's library: albums of ten tracks with artwork and timed lyrics, the audio from a
    // few generated tones.
    QTemporaryDir media;
    bench::ChildStandin standin;
    const bool started = standin.start(argc, argv, bench::ChildStandin::PopulateServer([&](standin::StandinServer &server) {
        auto &lib = server.library();
        QStringList files;
        for (int i = 0; i < 5; ++i) {
            QString error;
            files.append(standin::cachedAudioFile(media.path(), standin::AudioFormat::Flac, kSeconds, 220 + 70 * i, &error));
        }
        const QString view = lib.addView(QStringLiteral("Music"), QStringLiteral("music"));
        for (int a = 0; a < albums; ++a) {
            const QString artist = lib.addArtist(QStringLiteral("Artist %1").arg(a % 17), hexId(1, a));
            standin::AlbumSpec album;
            album.viewId = view;
            album.name = QStringLiteral("Album %1").arg(a + 1);
            album.albumArtistIds = {artist};
            album.id = hexId(2, a);
            lib.addAlbum(album);
            for (int t = 0; t < kPerAlbum; ++t) {
                standin::TrackSpec spec;
                spec.albumId = album.id;
                spec.name = QStringLiteral("Track %1 of album %2").arg(t + 1).arg(a + 1);
                spec.indexNumber = t + 1;
                spec.seconds = kSeconds;
                spec.id = hexId(3, a * kPerAlbum + t);
                const QString id = lib.addTrack(spec);
                QList<QPair<qint64, QString>> lines;
                for (int l = 0; l < 20; ++l)
                    lines.append({qint64(l) * 1500, QStringLiteral("Line %1 of %2, sung at length").arg(l + 1).arg(spec.name)});
                lib.setTimedLyrics(id, lines);
                server.addMediaFile(id, files.at((a + t) % files.size()), "audio/flac");
            }
        }
        return view;
    }));
    if (!started)
        return 1;

    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("lirra.*=false\nqt.qml.*=false"));
    platform::audio::initGStreamer();
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("settings.conf"));
    const JellyfinClient client = standin.client();

    // The queue saved by an earlier run: every track, from the first.
    PersistedPlaybackState saved;
    for (int a = 0; a < albums; ++a) {
        for (const BaseItemDto &item : QCoro::waitFor(client.getAlbumTracks(hexId(2, a))).Items)
            saved.tracks.append(TrackMetadata{std::nullopt, item, std::nullopt});
    }
    if (saved.tracks.size() < tracks + 1) {
        std::fprintf(stderr, "the stand-in lists %lld tracks\n", static_cast<long long>(saved.tracks.size()));
        return 1;
    }
    LocalStorage(PlaybackEngine::defaultStateFile(settings))
        .set(LocalStorage::playbackStateKey(client.config().serverURL, client.user().Id), saved);

    PlaybackEngine::Options options;
    platform::audio::GstQueuePlayerOptions playerOptions;
    playerOptions.monitorDevices = false;
    options.player = std::make_unique<platform::audio::GstQueuePlayer>(playerOptions);
    options.networkMonitor = std::make_unique<ManualNetworkPathMonitor>(false);
    options.settingsFile = settings;
    PlaybackEngine engine(std::move(options));
    engine.setReporting(std::make_shared<PlaybackReporter>());
    auto history = std::make_shared<QueueHistory>();
    history->setDirectory(home.filePath(QStringLiteral("history")));
    engine.setQueueHistory(history);

    // The window first, with the full-screen player open, then the session that restores the
    // queue into it, as a start-up with the player left open does.
    ImageNetworkAccessManagerFactory images(home.filePath(QStringLiteral("images")));
    QQmlEngine qml;
    qml.setNetworkAccessManagerFactory(&images);
    qml.addImportPath(QStringLiteral("qrc:/"));
    auto store = std::make_shared<JellyfinDownloadManager>(
        client, std::make_unique<HLSDownloadManager>(home.filePath(QStringLiteral("HLSDownloads"))),
        std::make_unique<FileDownloadManager>(home.filePath(QStringLiteral("FileDownloads"))),
        home.filePath(QStringLiteral("JellyfinDownloads")));
    const double beforeMb = rssMb();
    UserContext session(standin.viewId(), client, store, UserContext::Options{&engine, settings});
    session.setShowFullscreenPlayer(true);
    const QByteArray panel = qgetenv("LIRRA_LISTENING_PANEL");
    session.setNowPlayingPanel(panel == "none"    ? UserContext::NowPlayingPanel::none
                               : panel == "queue" ? UserContext::NowPlayingPanel::queue
                                                  : UserContext::NowPlayingPanel::lyrics);
    qml.rootContext()->setContextProperty(QStringLiteral("ctx"), &session);
    QQuickWindow window;
    window.resize(1300, 800);
    window.setColor(QColor(0x1c, 0x1c, 0x1e));
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nimport Lirra\nItem {\n anchors.fill: parent\n"
                      " FloatingNowPlayingBar { anchors.fill: parent; userContext: ctx; contentFrame: Qt.rect(0, 0, width, height) }\n"
                      " FullscreenPlayerPage { anchors.fill: parent; userContext: ctx }\n}\n",
                      QUrl(QStringLiteral("qrc:/bench/Listening.qml")));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    root->setParentItem(window.contentItem());
    window.show();

    const Playlist *queue = nullptr;
    if (!bench::waitUntil([&] { return (queue = engine.playlist()) && queue->size() == saved.tracks.size(); }, 15000, 10)) {
        std::fprintf(stderr, "the saved queue was not restored\n");
        return 1;
    }
    const double restoredMb = rssMb();
    fromEventLoop([&] { engine.resume(); });

    QList<Sample> samples, untrimmed;
    const bool switchesPanel = !qEnvironmentVariableIsSet("LIRRA_LISTENING_PANEL");
    const int switchAt = tracks / 2;
    int phase = 0;
    double warmMb = 0;
    int skipped = 0, ranOut = 0;
    for (int i = 0; i < tracks; ++i) {
        const auto playing = [&] {
            return engine.playlist() && engine.playlist()->index() == i && engine.isPlaying()
                && engine.currentPlayerItem() && engine.player().currentTime() > 0.05;
        };
        // The longest turn of the event loop is told with a failure: one that held the loop
        // for most of the wait is a different fault from a track that never sounds.
        QElapsedTimer waited;
        waited.start();
        qint64 longestTurnMs = 0;
        const QDeadlineTimer deadline(20000);
        bool started = false;
        while (!(started = playing()) && !deadline.hasExpired()) {
            QElapsedTimer turn;
            turn.start();
            bench::waitForEvents(5);
            longestTurnMs = qMax(longestTurnMs, turn.elapsed());
        }
        if (!started) {
            std::fprintf(stderr,
                         "track %d did not start playing (queue at %lld, playing %d, item %d, at %.2f s, work %d; waited %lld ms, "
                         "longest event-loop turn %lld ms)\n",
                         i + 1, engine.playlist() ? static_cast<long long>(engine.playlist()->index()) + 1 : -1LL,
                         int(engine.isPlaying()), int(bool(engine.currentPlayerItem())), engine.player().currentTime(),
                         engine.pendingWork(), static_cast<long long>(waited.elapsed()), static_cast<long long>(longestTurnMs));
            return 1;
        }
        if (i == kWarmUp)
            warmMb = rssMb();
        const bool settling = switchesPanel && i >= switchAt && i < switchAt + kPanelSettle;
        if (i >= kWarmUp && (i - kWarmUp) % kSampleEvery == 0 && !settling) {
            // The player hands the heap's free pages back a moment after each track leaves; the
            // figure is read once that is done, so it is what stays, not where the last trim
            // happened to be. The untrimmed reading is fitted too and printed beside it.
            untrimmed.append({double(i), rssMb(), phase});
            ::malloc_trim(0);
            samples.append({double(i), rssMb(), phase});
        }
        if (i >= kWarmUp && (i - kWarmUp) % 20 == 0) {
            if (qEnvironmentVariableIsSet("LIRRA_LISTENING_TRACE")) {
                const struct mallinfo2 m = mallinfo2();
                std::fprintf(stderr, "track %d: rss %.1f MB, heap in use %.1f MB, free in arenas %.1f MB, mmapped %.1f MB, threads %lld\n",
                             i, rssMb(), m.uordblks / 1048576.0, m.fordblks / 1048576.0, m.hblkhd / 1048576.0,
                             static_cast<long long>(bench::statusKb("Threads:")));
                QHash<QByteArray, int> counts;
                QSet<QObject *> seen;
                countObjects(window.contentItem(), counts, seen);
                countObjects(&session, counts, seen);
                countObjects(&engine, counts, seen);
                QList<QPair<int, QByteArray>> top;
                for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                    top.append({it.value(), it.key()});
                std::sort(top.begin(), top.end(), std::greater<>());
                QByteArray line = "  objects " + QByteArray::number(seen.size()) + ":";
                for (int k = 0; k < qMin<qsizetype>(12, top.size()); ++k)
                    line += " " + top.at(k).second + "=" + QByteArray::number(top.at(k).first);
                std::fprintf(stderr, "%s\n", line.constData());
            }
        }
        if (i == switchAt && switchesPanel) {
            fromEventLoop([&] { session.setNowPlayingPanel(UserContext::NowPlayingPanel::queue); });
            phase = 1;
        }
        const auto moved = [&] { return engine.playlist() && engine.playlist()->index() != i; };
        if (i % 4 == 3) {
            // Near the end: the next track follows by itself.
            fromEventLoop([&] { engine.seek(kSeconds - 0.8); });
            if (!bench::waitUntil(moved, 15000, 5)) {
                std::fprintf(stderr, "track %d did not run into the next\n", i + 1);
                return 1;
            }
            ++ranOut;
        } else {
            bench::waitUntil([] { return false; }, 120, 20); // a moment of listening
            fromEventLoop([&] { engine.next(); });
            ++skipped;
        }
    }
    bench::waitUntil([&] { return engine.playlist() && engine.playlist()->index() == tracks && engine.isPlaying(); }, 20000, 5);
    untrimmed.append({double(tracks), rssMb(), phase});
    const double endMb = rssMb();
    ::malloc_trim(0);
    samples.append({double(tracks), rssMb(), phase});
    const Fit fit = fitPhases(samples);
    const Fit untrimmedFit = fitPhases(untrimmed);

    std::printf("tracks: %d (skipped %d, ran out %d)\n", tracks, skipped, ranOut);
    std::printf("rss before restore: %.1f MB\n", beforeMb);
    std::printf("rss after restore and views: %.1f MB\n", restoredMb);
    std::printf("rss after warm-up: %.1f MB\n", warmMb);
    std::printf("peak rss: %.1f MB\n", bench::peakRssKb() / 1024.0);
    if (switchesPanel)
        std::printf("rss step on opening the queue panel: %.2f MB\n", fit.stepMb);
    std::printf("rss growth per 100 tracks before the trim: %.2f MB (standard error %.2f MB)\n", untrimmedFit.slope * 100,
                untrimmedFit.slopeSe * 100);
    std::printf("rss growth per 100 tracks, standard error: %.2f MB\n", fit.slopeSe * 100);
    std::printf("rss growth per 100 tracks: %.2f MB\n", fit.slope * 100);
    std::printf("rss at end: %.1f MB\n", endMb);
    std::fflush(stdout);
    // For a heap profiler: what is alive now, not what the teardown leaves.
    if (qEnvironmentVariableIsSet("LIRRA_LISTENING_NO_TEARDOWN")) {
        standin.stop();
        std::exit(0);
    }

    root.reset();
    engine.stop();
    bench::waitUntil([&] { return engine.pendingWork() == 0; }, 5000, 10);
    history->waitForFileWork();
    standin.stop();
    return 0;
}
