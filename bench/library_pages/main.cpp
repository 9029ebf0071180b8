// bench_library_pages: the albums, album artists and songs pages against the stand-in's large
// library (20,000 tracks, 5,000 albums, 2,000 album artists) served over loopback by a forked
// child, each page the real QML page in a window on the X display ($DISPLAY; run under Xvfb).
// For each page: the time from opening it to its first rows on screen (the first frame that
// shows a row), then the time to the end of the list while scrolling to the bottom a fixed
// distance per frame (the pages fetch 100 at a time as their last row comes into view), the
// frame times of that scroll, and the growth of the resident memory from before the page was
// opened to the end of the scroll.
// Usage: bench_library_pages [pixels per frame [page...]]   (default 330; pages albums, artists, songs)

#include "common/BenchSupport.h"
#include "common/ChildStandin.h"

#include "downloads/JellyfinDownloadManager.h"
#include "platform/audio/GstQueuePlayer.h"
#include "platform/icons/Fonts.h"
#include "platform/imagecache/ImageLoader.h"
#include "playback/PlaybackEngine.h"
#include "session/UserContext.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <mutex>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;

namespace {

constexpr int kTracks = 20000;
constexpr int kAlbums = 5000;
constexpr int kArtists = 2000;

struct Figures {
    double firstRowsMs = 0;
    double endMs = 0;
    int rows = 0;
    int frames = 0;
    double medianMs = 0;
    double p99Ms = 0;
    double rssGrowthMb = 0;
    bool complete = false;
};

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// Opens `page` (its QML file) in the window's holder and scrolls its `view` to the end of the
// whole list, `step` pixels per frame.
Figures run(QQuickWindow *window, QQmlEngine &qml, UserContext &session, const QString &page, const QString &view,
            double step)
{
    Figures f;
    QQuickItem *holder = findItem(window->contentItem(), QStringLiteral("holder"));
    const qint64 rssBefore = bench::currentRssKb();

    QMutex lock;
    QList<qint64> swaps;
    QElapsedTimer clock;
    bool rowsShown = false;
    // A frame shows the rows only if it was synchronised after they were in the view: the frame
    // swapped next may be one that was already synchronised without them.
    bool syncedWithRows = false;
    qint64 firstRowsNs = -1;
    QQuickItem *list = nullptr;
    const auto synced = QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] {
        QMutexLocker guard(&lock);
        if (rowsShown)
            syncedWithRows = true;
    }, Qt::DirectConnection);
    const auto swapped = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        QMutexLocker guard(&lock);
        swaps.append(clock.nsecsElapsed());
        if (syncedWithRows && firstRowsNs < 0)
            firstRowsNs = clock.nsecsElapsed();
    }, Qt::DirectConnection);

    clock.start();
    QQmlComponent component(&qml, QUrl(QStringLiteral("qrc:/Lirra/pages/library/") + page + QStringLiteral(".qml")));
    QVariantMap properties{{QStringLiteral("userContext"), QVariant::fromValue<QObject *>(&session)}};
    auto *item = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
    if (!item) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(page), qPrintable(component.errorString()));
        return f;
    }
    item->setParentItem(holder);
    item->setSize(holder->size());
    QObject *vm = item->property("viewModel").value<QObject *>();
    list = findItem(item, view);
    if (!list || !vm) {
        std::fprintf(stderr, "%s: no %s\n", qPrintable(page), qPrintable(view));
        return f;
    }
    // First rows: the view holds rows and a frame showing them has been swapped.
    bench::waitUntil([&] {
        QMutexLocker guard(&lock);
        if (!rowsShown && list->property("count").toInt() > 0) {
            rowsShown = true;
            window->update();
        }
        return firstRowsNs >= 0;
    }, 60000, 1);
    f.firstRowsMs = double(firstRowsNs) / 1e6;
    {
        QMutexLocker guard(&lock);
        swaps.clear(); // the scroll's frames only
    }

    // Scroll to the bottom of what is loaded, frame by frame; the page asks for more as its last
    // row comes into view. Done when every item is listed and the view is at its end.
    bool done = false;
    const auto animating = QObject::connect(window, &QQuickWindow::afterAnimating, list, [&] {
        const double end = list->property("contentHeight").toDouble() - list->height()
                           + list->property("originY").toDouble() + list->property("bottomMargin").toDouble();
        const double y = list->property("contentY").toDouble();
        const qint64 total = vm->property("total").toLongLong();
        const int count = list->property("count").toInt();
        if (y >= end && total >= 0 && count >= total) {
            done = true;
            return;
        }
        list->setProperty("contentY", std::min(std::max(end, y), y + step));
        window->update();
    });
    window->update();
    bench::waitUntil([&] { return done; }, 900000, 2);
    QObject::disconnect(animating);
    QObject::disconnect(synced);
    QObject::disconnect(swapped);
    f.endMs = double(clock.nsecsElapsed()) / 1e6;
    f.rows = list->property("count").toInt();
    f.complete = done && f.rows == vm->property("total").toLongLong();

    QList<double> intervals;
    {
        QMutexLocker guard(&lock);
        for (qsizetype i = 1; i < swaps.size(); ++i)
            intervals.append(double(swaps.at(i) - swaps.at(i - 1)) / 1e6);
    }
    std::sort(intervals.begin(), intervals.end());
    f.frames = int(intervals.size());
    if (!intervals.isEmpty()) {
        f.medianMs = intervals.at(intervals.size() / 2);
        f.p99Ms = intervals.at(std::min<qsizetype>(intervals.size() - 1, qsizetype(intervals.size() * 0.99)));
    }
    f.rssGrowthMb = double(bench::currentRssKb() - rssBefore) / 1024.0;
    delete item;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    bench::ChildStandin standin;
    if (!standin.start(argc, argv, [](standin::StandinLibrary &lib) {
            return lib.generateLargeLibrary(kTracks, kAlbums, kArtists);
        }))
        return 1;

    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    installFonts();
    const double step = argc > 1 ? QByteArray(argv[1]).toDouble() : 330.0;
    std::printf("the albums, album artists and songs pages of a library of %d tracks, %d albums and %d album\n"
                "artists, each opened in a 1200x800 window and scrolled to its end %.0f px per frame: the\n"
                "first rows on screen, the end of the list, the time between frames while scrolling (median\n"
                "and p99), the resident memory each page added, and the resident memory once every page was\n"
                "shown and closed\n",
                kTracks, kAlbums, kArtists, step);
    std::fflush(stdout);

    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("settings.conf"));
    const JellyfinClient client = standin.client();
    PlaybackEngine::Options engineOptions;
    platform::audio::GstQueuePlayerOptions playerOptions;
    playerOptions.monitorDevices = false;
    engineOptions.player = std::make_unique<platform::audio::GstQueuePlayer>(playerOptions);
    engineOptions.settingsFile = settings;
    PlaybackEngine engine(std::move(engineOptions));
    auto store = std::make_shared<JellyfinDownloadManager>(
        client, std::make_unique<HLSDownloadManager>(home.filePath(QStringLiteral("HLSDownloads"))),
        std::make_unique<FileDownloadManager>(home.filePath(QStringLiteral("FileDownloads"))),
        home.filePath(QStringLiteral("JellyfinDownloads")));
    UserContext session(standin.viewId(), client, store, UserContext::Options{&engine, settings});

    ImageNetworkAccessManagerFactory images(home.filePath(QStringLiteral("images")));
    QQmlApplicationEngine qml;
    qml.setNetworkAccessManagerFactory(&images);
    qml.addImportPath(QStringLiteral("qrc:/"));
    qml.loadData(R"(
        import QtQuick
        import QtQuick.Window
        import Lirra
        Window {
            width: 1200; height: 800; visible: true; color: Theme.windowBackground
            Item { objectName: "holder"; anchors.fill: parent }
        })");
    if (qml.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(qml.rootObjects().first());
    bench::waitUntil([&] { return window->isExposed(); }, 10000);
    bench::waitUntil([] { return false; }, 500, 5);
    const auto api = window->rendererInterface()->graphicsApi();
    std::fprintf(stderr, "window: %s, %s, %dx%d\n", qPrintable(QGuiApplication::platformName()),
                 api == QSGRendererInterface::OpenGL ? "OpenGL" : api == QSGRendererInterface::Software ? "software" : "other",
                 window->width(), window->height());

    struct Page {
        const char *name;
        QString component;
        QString view;
    };
    const QList<Page> pages{{"albums", QStringLiteral("AlbumsPage"), QStringLiteral("albumGrid")},
                            {"artists", QStringLiteral("AlbumArtistsPage"), QStringLiteral("rowList")},
                            {"songs", QStringLiteral("SongsPage"), QStringLiteral("songsTrackList")}};
    // Further arguments name the pages to run (all by default).
    QStringList only;
    for (int i = 2; i < argc; ++i)
        only.append(QString::fromLocal8Bit(argv[i]));
    QList<Page> chosen;
    for (const Page &page : pages)
        if (only.isEmpty() || only.contains(QLatin1String(page.name)))
            chosen.append(page);
    QList<Figures> figures;
    for (const Page &page : chosen)
        figures.append(run(window, qml, session, page.component, page.view, step));
    // What the session holds once every page has been shown and closed, a moment later (the
    // closed pages' deferred deletions have run).
    bench::waitUntil([] { return false; }, 1000, 5);
    const qint64 rssAfter = bench::currentRssKb();

    for (qsizetype i = 0; i < chosen.size(); ++i) {
        const Figures &f = figures.at(i);
        const char *name = chosen.at(i).name;
        std::printf("%s page rows: %d%s\n", name, f.rows, f.complete ? "" : " (incomplete)");
        std::printf("%s page first rows on screen: %.1f ms\n", name, f.firstRowsMs);
        std::printf("%s page end of list while scrolling: %.1f ms\n", name, f.endMs);
        std::printf("%s page scroll frames: %d\n", name, f.frames);
        std::printf("%s page frame median: %.1f ms\n", name, f.medianMs);
        std::printf("%s page frame p99: %.1f ms\n", name, f.p99Ms);
        std::printf("%s page rss growth: %.1f MB\n", name, f.rssGrowthMb);
    }
    std::printf("rss after every page: %.0f MB\n", double(rssAfter) / 1024.0);
    return 0;
}
