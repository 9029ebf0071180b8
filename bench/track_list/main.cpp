// bench_track_list: the shared list components at library size. A track list of 20,000 tracks
// (artwork rows) and an album grid of 5,000 tiles, each in the real QML component over its real
// model, in a window on the X display ($DISPLAY; run under Xvfb), against a stand-in in a forked
// child serving the artwork. Each view is scrolled from top to bottom, a fixed distance per
// frame, and the time between frames is taken (also for frames that bring no new row: the
// renderer's own cost, which on Xvfb is software rasterising); the resident memory is read
// before the rows are fetched (100 at a time, appended as the list pages do) and after the
// scroll.
// Usage: bench_track_list [pixels per frame [list|grid]]   (default 330, about five rows; both views)

#include "common/BenchSupport.h"
#include "common/BenchSession.h"
#include "common/ChildStandin.h"

#include "components/AlbumMetadataItem.h"
#include "components/TileListModel.h"
#include "components/TrackListModel.h"
#include "downloads/JellyfinDownloadManager.h"
#include "platform/audio/GstQueuePlayer.h"
#include "platform/icons/Fonts.h"
#include "platform/imagecache/ImageLoader.h"
#include "playback/PlaybackEngine.h"
#include "session/UserContext.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdio>
#include <mutex>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;

namespace {

constexpr int kTracks = 20000;
constexpr int kAlbums = 5000;
constexpr int kPage = 100; // as the list pages ask for them

// Fetches the items page by page, handing each page on as it arrives (as the list pages do).
QCoro::Task<void> fetchAll(JellyfinClient client, QString viewId, QString type, int total,
                           std::function<void(const QList<BaseItemDto> &)> append)
{
    for (int start = 0; start < total; start += kPage) {
        QueryItems query{{QStringLiteral("IncludeItemTypes"), type},
                         {QStringLiteral("Recursive"), QStringLiteral("true")},
                         {QStringLiteral("ParentId"), viewId},
                         {QStringLiteral("SortBy"), QStringLiteral("SortName")},
                         {QStringLiteral("Fields"), QStringLiteral("MediaStreams")},
                         {QStringLiteral("StartIndex"), QString::number(start)},
                         {QStringLiteral("Limit"), QString::number(kPage)}};
        const BaseItemDtoQueryResult page = co_await client.getItems(query);
        append(page.Items);
        if (page.Items.size() < kPage)
            break;
    }
}

// False when a page could not be fetched.
bool fetchNow(JellyfinClient client, QString viewId, QString type, int total,
              std::function<void(const QList<BaseItemDto> &)> append)
{
    auto ok = std::make_shared<bool>(false);
    auto done = std::make_shared<bool>(false);
    [](JellyfinClient c, QString v, QString t, int n, std::function<void(const QList<BaseItemDto> &)> a,
       std::shared_ptr<bool> succeeded, std::shared_ptr<bool> finished) -> QCoro::Task<void> {
        try {
            co_await fetchAll(std::move(c), std::move(v), std::move(t), n, std::move(a));
            *succeeded = true;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "fetch failed: %s\n", e.what());
        }
        *finished = true;
    }(std::move(client), std::move(viewId), std::move(type), total, std::move(append), ok, done);
    bench::runUntil(*done);
    return *ok;
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    bench::waitUntil([&] { return t.elapsed() >= ms; }, ms + 1000, 5);
}

struct Figures {
    int frames = 0;
    double medianMs = 0;
    double p99Ms = 0;
};

Figures summarise(const QList<qint64> &swaps);

// Takes the time of every frame the window swaps, on the render thread, while it lives.
class FrameClock
{
public:
    explicit FrameClock(QQuickWindow *window)
    {
        m_clock.start();
        m_connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            std::lock_guard<std::mutex> guard(m_lock);
            m_swaps.append(m_clock.nsecsElapsed());
        }, Qt::DirectConnection);
    }
    ~FrameClock() { QObject::disconnect(m_connection); }

    Figures figures()
    {
        QObject::disconnect(m_connection);
        std::lock_guard<std::mutex> guard(m_lock);
        return summarise(m_swaps);
    }

private:
    std::mutex m_lock;
    QList<qint64> m_swaps; // ns since the clock started
    QElapsedTimer m_clock;
    QMetaObject::Connection m_connection;
};

// Scrolls `view` (a Flickable) to its end, `step` pixels per frame, and times the frames.
Figures scroll(QQuickWindow *window, QQuickItem *view, double step)
{
    FrameClock frames(window);
    bool done = false;
    const auto animating = QObject::connect(window, &QQuickWindow::afterAnimating, view, [&] {
        const double end = view->property("contentHeight").toDouble() - view->height()
                           + view->property("originY").toDouble();
        const double y = view->property("contentY").toDouble();
        if (y >= end) {
            done = true;
            return;
        }
        view->setProperty("contentY", std::min(end, y + step));
        window->update(); // the change joins this frame; ask for the next one
    });
    view->setProperty("contentY", view->property("originY"));
    window->update();
    bench::waitUntil([&] { return done; }, 600000, 5);
    QObject::disconnect(animating);
    return frames.figures();
}

Figures summarise(const QList<qint64> &swaps)
{
    QList<double> intervals;
    for (qsizetype i = 1; i < swaps.size(); ++i)
        intervals.append(double(swaps.at(i) - swaps.at(i - 1)) / 1e6);
    Figures f;
    f.frames = int(intervals.size());
    if (!intervals.isEmpty()) {
        std::sort(intervals.begin(), intervals.end());
        f.medianMs = intervals.at(intervals.size() / 2);
        f.p99Ms = intervals.at(std::min<qsizetype>(intervals.size() - 1, qsizetype(intervals.size() * 0.99)));
    }
    return f;
}

// The renderer's own cost: frames that move the view by one pixel back and forth, so no row
// comes into view.
Figures wiggle(QQuickWindow *window, QQuickItem *view)
{
    FrameClock frames(window);
    int moves = 0;
    const double y0 = view->property("contentY").toDouble();
    const auto animating = QObject::connect(window, &QQuickWindow::afterAnimating, view, [&] {
        if (moves < 200) {
            view->setProperty("contentY", y0 + ((++moves + 1) % 2)); // y0, y0 + 1, y0, ...
            window->update(); // the change joins this frame; ask for the next one
        }
    });
    view->setProperty("contentY", y0 + 1);
    window->update();
    bench::waitUntil([&] { return moves >= 200; }, 60000, 5);
    QObject::disconnect(animating);
    view->setProperty("contentY", y0);
    return frames.figures();
}

} // namespace

int main(int argc, char **argv)
{
    bench::ChildStandin standin;
    if (!standin.start(argc, argv, [](standin::StandinLibrary &lib) { return lib.generateLargeLibrary(kTracks, kAlbums, 500); }))
        return 1;

    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    installFonts();
    const double step = argc > 1 ? QByteArray(argv[1]).toDouble() : 330.0;
    std::printf("the track list component over %d tracks and the album grid over %d albums, each in a\n"
                "1200x800 window and scrolled top to bottom %.0f px per frame: the time between frames while\n"
                "scrolling (median and p99), the same for frames that bring no new row (the renderer's own\n"
                "cost), and the resident memory the rows added\n",
                kTracks, kAlbums, step);
    std::fflush(stdout);

    const JellyfinClient client = standin.client();
    bench::BenchSession benchSession(standin.viewId(), client);
    QTemporaryDir &home = benchSession.home;
    UserContext &session = benchSession.session;

    TrackListModel tracks;
    TileListModel tiles;
    tracks.setUserContext(&session);
    tiles.setUserContext(&session);

    ImageNetworkAccessManagerFactory images(home.filePath(QStringLiteral("images")));
    QQmlApplicationEngine qml;
    qml.setNetworkAccessManagerFactory(&images);
    qml.addImportPath(QStringLiteral("qrc:/"));
    qml.rootContext()->setContextProperty(QStringLiteral("trackModel"), &tracks);
    qml.rootContext()->setContextProperty(QStringLiteral("tileModel"), &tiles);
    qml.loadData(R"(
        import QtQuick
        import QtQuick.Window
        import Lirra
        Window {
            width: 1200; height: 800; visible: true; color: Theme.windowBackground
            property string phase: "list"
            TrackList { objectName: "list"; anchors.fill: parent; anchors.margins: 16; visible: phase === "list"
                        tracks: trackModel; variant: TrackRow.Three }
            TileGrid { objectName: "grid"; anchors.fill: parent; anchors.margins: 16; visible: phase === "grid"
                       tiles: tileModel }
        })");
    if (qml.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(qml.rootObjects().first());
    auto *list = window->findChild<QQuickItem *>(QStringLiteral("list"));
    auto *grid = window->findChild<QQuickItem *>(QStringLiteral("grid"));
    bench::waitUntil([&] { return window->isExposed(); }, 10000);
    settle(500);
    const auto api = window->rendererInterface()->graphicsApi();
    std::fprintf(stderr, "window: %s, %s, %dx%d\n", qPrintable(QGuiApplication::platformName()),
                 api == QSGRendererInterface::OpenGL ? "OpenGL" : api == QSGRendererInterface::Software ? "software" : "other",
                 window->width(), window->height());

    // A second argument runs one view alone ("list" or "grid").
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const bool runList = only.isEmpty() || only == "list";
    const bool runGrid = only.isEmpty() || only == "grid";

    // The track list.
    Figures listStill, listFrames;
    qint64 listBefore = 0, listFilled = 0, listAfter = 0;
    if (runList) {
        listBefore = bench::currentRssKb();
        const bool tracksFetched = fetchNow(client, standin.viewId(), QStringLiteral("Audio"), kTracks, [&](const QList<BaseItemDto> &page) {
            QList<TrackMetadata> rows;
            rows.reserve(page.size());
            for (const BaseItemDto &item : page)
                rows.append(TrackMetadata{std::nullopt, item, std::nullopt});
            tracks.appendTracks(rows);
        });
        if (!tracksFetched)
            return 1;
        settle(300);
        listFilled = bench::currentRssKb();
        listStill = wiggle(window, list);
        listFrames = scroll(window, list, step);
        settle(500);
        listAfter = bench::currentRssKb();
    }

    // The album grid.
    Figures gridStill, gridFrames;
    qint64 gridBefore = 0, gridAfter = 0;
    if (runGrid) {
        window->setProperty("phase", QStringLiteral("grid"));
        settle(300);
        gridBefore = bench::currentRssKb();
        const bool albumsFetched = fetchNow(client, standin.viewId(), QStringLiteral("MusicAlbum"), kAlbums, [&](const QList<BaseItemDto> &page) {
            QList<TileListModel::Tile> rows;
            rows.reserve(page.size());
            for (const BaseItemDto &item : page)
                rows.append({std::make_shared<AlbumMetadataItem>(AlbumMetadata{item}, true), false});
            tiles.appendTiles(rows);
        });
        if (!albumsFetched)
            return 1;
        settle(300);
        gridStill = wiggle(window, grid);
        gridFrames = scroll(window, grid, step);
        settle(500);
        gridAfter = bench::currentRssKb();
    }

    if (runList) {
        std::printf("track list rows: %lld\n", static_cast<long long>(tracks.count()));
        std::printf("track list frames: %d\n", listFrames.frames);
        std::printf("track list frame median: %.1f ms\n", listFrames.medianMs);
        std::printf("track list frame p99: %.1f ms\n", listFrames.p99Ms);
        std::printf("track list frame without new rows, median: %.1f ms\n", listStill.medianMs);
        std::printf("track list frame without new rows, p99: %.1f ms\n", listStill.p99Ms);
        std::printf("track list rss after the fetch: %.1f MB more\n", double(listFilled - listBefore) / 1024.0);
        std::printf("track list rss growth: %.1f MB\n", double(listAfter - listBefore) / 1024.0);
    }
    if (runGrid) {
        std::printf("album grid tiles: %lld\n", static_cast<long long>(tiles.count()));
        std::printf("album grid frames: %d\n", gridFrames.frames);
        std::printf("album grid frame median: %.1f ms\n", gridFrames.medianMs);
        std::printf("album grid frame p99: %.1f ms\n", gridFrames.p99Ms);
        std::printf("album grid frame without new tiles, median: %.1f ms\n", gridStill.medianMs);
        std::printf("album grid frame without new tiles, p99: %.1f ms\n", gridStill.p99Ms);
        std::printf("album grid rss growth: %.1f MB\n", double(gridAfter - gridBefore) / 1024.0);
    }
    return 0;
}
