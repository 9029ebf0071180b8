// bench_songs_page: the songs page at library size. The real SongsPage (its view model, the
// track list and rows) in a window on the X display ($DISPLAY; run under Xvfb) over a stand-in
// in a forked child holding 20,000 songs. It takes the time from creating the page to its first
// rows on screen, then scrolls to the bottom a fixed distance per frame (the page asks for each
// next page of 100 as its last row comes into view; the scroll waits at the end of what has
// arrived), and takes the time to the last row, the frame times while scrolling and the growth
// of resident memory.
// Usage: bench_songs_page [pixels per frame]   (default 330, about five rows)

#include "common/BenchSupport.h"
#include "common/BenchSession.h"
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

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    bench::waitUntil([&] { return t.elapsed() >= ms; }, ms + 1000, 5);
}

int rowsOf(QObject *page)
{
    QObject *vm = page->property("viewModel").value<QObject *>();
    QObject *tracks = vm ? vm->property("tracks").value<QObject *>() : nullptr;
    return tracks ? tracks->property("count").toInt() : 0;
}

} // namespace

int main(int argc, char **argv)
{
    bench::ChildStandin standin;
    if (!standin.start(argc, argv, [](standin::StandinLibrary &lib) { return lib.generateLargeLibrary(kTracks, 5000, 500); }))
        return 1;

    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    installFonts();
    const double step = argc > 1 ? QByteArray(argv[1]).toDouble() : 330.0;

    const JellyfinClient client = standin.client();
    bench::BenchSession benchSession(standin.viewId(), client);
    QTemporaryDir &home = benchSession.home;
    UserContext &session = benchSession.session;

    ImageNetworkAccessManagerFactory images(home.filePath(QStringLiteral("images")));
    QQmlApplicationEngine qml;
    qml.setNetworkAccessManagerFactory(&images);
    qml.addImportPath(QStringLiteral("qrc:/"));
    qml.rootContext()->setContextProperty(QStringLiteral("session"), &session);
    qml.loadData(R"(
        import QtQuick
        import QtQuick.Window
        import Lirra
        Window {
            width: 1200; height: 800; visible: true; color: Theme.windowBackground
            property bool open: false
            Loader {
                objectName: "slot"; anchors.fill: parent; active: open
                sourceComponent: SongsPage { objectName: "page"; userContext: session }
            }
        })");
    if (qml.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(qml.rootObjects().first());
    bench::waitUntil([&] { return window->isExposed(); }, 10000);
    settle(500);
    const auto api = window->rendererInterface()->graphicsApi();
    std::fprintf(stderr, "window: %s, %s\n", qPrintable(QGuiApplication::platformName()),
                 api == QSGRendererInterface::OpenGL ? "OpenGL" : api == QSGRendererInterface::Software ? "software" : "other");

    const qint64 rssBefore = bench::currentRssKb();
    QElapsedTimer clock;
    clock.start();
    window->setProperty("open", true);
    QObject *page = nullptr;
    bench::waitUntil([&] {
        page = window->findChild<QObject *>(QStringLiteral("page"));
        return page && rowsOf(page) > 0;
    }, 30000);
    if (!page || rowsOf(page) == 0)
        return 1;
    // The first frame that shows them.
    bool swapped = false;
    const auto once = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { swapped = true; },
                                       Qt::QueuedConnection);
    window->update();
    bench::waitUntil([&] { return swapped; }, 5000);
    QObject::disconnect(once);
    const double firstRowsMs = double(clock.nsecsElapsed()) / 1e6;

    auto *list = qobject_cast<QQuickItem *>(page)->findChild<QQuickItem *>(QStringLiteral("songsTrackList"));
    if (!list)
        return 1;

    // Scroll to the bottom; at the end of what has arrived, wait for the next page.
    std::mutex lock;
    QList<qint64> swaps;
    QElapsedTimer frameClock;
    frameClock.start();
    const auto timing = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        std::lock_guard<std::mutex> guard(lock);
        swaps.append(frameClock.nsecsElapsed());
    }, Qt::DirectConnection);
    QElapsedTimer scrollClock;
    scrollClock.start();
    bool done = false;
    const auto animating = QObject::connect(window, &QQuickWindow::afterAnimating, list, [&] {
        const double end = list->property("contentHeight").toDouble() - list->height() + list->property("originY").toDouble();
        const double y = list->property("contentY").toDouble();
        if (y >= end && rowsOf(page) >= kTracks) {
            done = true;
            return;
        }
        list->setProperty("contentY", std::min(end, y + step));
        window->update();
    });
    window->update();
    bench::waitUntil([&] { return done; }, 900000, 5);
    const double toEndMs = double(scrollClock.nsecsElapsed()) / 1e6;
    QObject::disconnect(animating);
    QObject::disconnect(timing);
    settle(500);
    const qint64 rssAfter = bench::currentRssKb();

    QList<double> intervals;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (qsizetype i = 1; i < swaps.size(); ++i)
            intervals.append(double(swaps.at(i) - swaps.at(i - 1)) / 1e6);
    }
    std::sort(intervals.begin(), intervals.end());
    const double median = intervals.isEmpty() ? 0 : intervals.at(intervals.size() / 2);
    const double p99 = intervals.isEmpty() ? 0
                                           : intervals.at(std::min<qsizetype>(intervals.size() - 1,
                                                                              qsizetype(intervals.size() * 0.99)));

    std::printf("songs page rows: %d\n", rowsOf(page));
    std::printf("songs page first rows: %.1f ms\n", firstRowsMs);
    std::printf("songs page scroll to the last row: %.1f ms\n", toEndMs);
    std::printf("songs page frames: %lld\n", static_cast<long long>(intervals.size()));
    std::printf("songs page frame median: %.1f ms\n", median);
    std::printf("songs page frame p99: %.1f ms\n", p99);
    std::printf("songs page rss growth: %.1f MB\n", double(rssAfter - rssBefore) / 1024.0);
    return 0;
}
