// bench_detail_pages: the home page and the search page in a window on the X display ($DISPLAY;
// run under Xvfb), against a stand-in in a forked child holding the stand-in's large library
// (20,000 tracks, 5,000 albums, 2,000 artists) and one newest album of 100 tracks on two discs.
//
// - album: a click on the first New Albums tile of Home until the album page that opens shows
//   its rows (a list of 100 in the page, then one frame drawn), beside the bare request the page
//   makes for them (the album's tracks).
// - search: the last key of a term typed into the search page until its results are drawn (the
//   0.3 s pause in typing included), beside the bare three search requests.
// Each is taken several times; the median is printed, and the first (cold) run apart.
// Usage: bench_detail_pages [runs]   (default 7)

#include "common/BenchSupport.h"
#include "common/BenchSession.h"
#include "common/ChildStandin.h"

#include "DemoLibrary.h"
#include "app/PageTable.h"
#include "downloads/JellyfinDownloadManager.h"
#include "pages/detail/SearchMenuViewModel.h"
#include "platform/audio/GstQueuePlayer.h"
#include "platform/icons/Fonts.h"
#include "platform/imagecache/ImageLoader.h"
#include "playback/PlaybackEngine.h"
#include "session/Router.h"
#include "session/UserContext.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;

namespace {

constexpr int kAlbumTracks = 100;

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

void settle(int msecs)
{
    QElapsedTimer t;
    t.start();
    bench::waitUntil([&] { return t.elapsed() >= msecs; }, msecs + 1000, 5);
}

// Runs a task to its end; false when it threw.
bool runTask(std::function<QCoro::Task<void>()> work)
{
    auto done = std::make_shared<bool>(false);
    auto ok = std::make_shared<bool>(false);
    [](std::function<QCoro::Task<void>()> w, std::shared_ptr<bool> succeeded, std::shared_ptr<bool> finished) -> QCoro::Task<void> {
        try {
            co_await w();
            *succeeded = true;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "request failed: %s\n", e.what());
        }
        *finished = true;
    }(std::move(work), ok, done);
    bench::runUntil(*done);
    return *ok;
}

// The nearest item under `from` that holds a list of at least `rows` rows with some on screen.
QQuickItem *listWithRows(QQuickItem *from, int rows)
{
    if (!from || !from->isVisible())
        return nullptr;
    const QVariant count = from->property("count");
    if (count.isValid() && count.toInt() >= rows && from->property("contentHeight").isValid()
        && !from->property("contentItem").value<QQuickItem *>()->childItems().isEmpty())
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *found = listWithRows(child, rows))
            return found;
    return nullptr;
}

QQuickItem *named(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *found = named(child, name))
            return found;
    return nullptr;
}

QQuickItem *rowOf(QQuickItem *list, int row)
{
    QQuickItem *item = nullptr;
    if (list)
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
    return item;
}

// Waits until `ready` holds, then for the next frame the window draws; the time of that frame.
qint64 untilDrawn(QQuickWindow *window, QElapsedTimer &clock, const std::function<bool()> &ready)
{
    if (!bench::waitUntil(ready, 30000))
        return -1;
    qint64 drawn = -1;
    const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window,
                                    [&] { drawn = clock.nsecsElapsed(); }, Qt::DirectConnection);
    window->update();
    bench::waitUntil([&] { return drawn >= 0; }, 5000);
    QObject::disconnect(c);
    return drawn;
}

void click(QQuickWindow *window, QQuickItem *item)
{
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, at.toPoint());
}

void type(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, {}, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, {}, QString(c));
        QGuiApplication::sendEvent(window, &press);
        QGuiApplication::sendEvent(window, &release);
    }
}

void clear(QQuickWindow *window, int keys)
{
    for (int i = 0; i < keys; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, {});
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backspace, {});
        QGuiApplication::sendEvent(window, &press);
        QGuiApplication::sendEvent(window, &release);
    }
}

struct Series {
    QList<double> values;
    double first() const { return values.isEmpty() ? -1 : values.first(); }
    double medianOfWarm() const { return bench::median(values.mid(1), first()); }
};

} // namespace

int main(int argc, char **argv)
{
    bench::ChildStandin standin;
    if (!standin.start(argc, argv, [](standin::StandinLibrary &lib) {
            const QString view = lib.generateLargeLibrary(standin::kLargeLibraryTracks, standin::kLargeLibraryAlbums,
                                                          standin::kLargeLibraryArtists);
            standin::AlbumSpec album;
            album.viewId = view;
            album.name = QStringLiteral("A Hundred Songs");
            album.albumArtistIds = {lib.addArtist(QStringLiteral("Centennial"))};
            album.productionYear = 2024;
            const QString albumId = lib.addAlbum(album);
            for (int i = 0; i < kAlbumTracks; ++i) {
                standin::TrackSpec t;
                t.albumId = albumId;
                t.name = QStringLiteral("Song %1").arg(i + 1, 3, 10, QLatin1Char('0'));
                t.discNumber = i < kAlbumTracks / 2 ? 1 : 2;
                t.indexNumber = i % (kAlbumTracks / 2) + 1;
                t.seconds = 150 + i;
                lib.addTrack(t);
            }
            return view;
        }))
        return 1;

    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    installFonts();
    const int runs = std::max(2, argc > 1 ? QByteArray(argv[1]).toInt() : 7);

    const JellyfinClient client = standin.client();
    bench::BenchSession benchSession(standin.viewId(), client);
    QTemporaryDir &home = benchSession.home;
    UserContext &session = benchSession.session;
    Router router;
    session.setCurrentRouter(&router);

    ImageNetworkAccessManagerFactory images(home.filePath(QStringLiteral("images")));
    QQmlApplicationEngine qml;
    qml.setNetworkAccessManagerFactory(&images);
    qml.addImportPath(QStringLiteral("qrc:/"));
    qml.rootContext()->setContextProperty(QStringLiteral("session"), &session);
    qml.rootContext()->setContextProperty(QStringLiteral("benchRouter"), &router);
    // Home, and the page the router's one destination opens over it (as the section's stack
    // shows it); the search page in place of both for the second part.
    qml.loadData(R"(
        import QtQuick
        import QtQuick.Window
        import Lirra
        Window {
            id: win
            width: 1200; height: 800; visible: true; color: Theme.windowBackground
            property string phase: "home"
            HomePage { objectName: "home"; anchors.fill: parent; userContext: session
                       visible: win.phase === "home" && benchRouter.depth === 0 }
            Loader {
                id: detailLoader
                objectName: "detail"
                anchors.fill: parent
                active: win.phase === "home" && benchRouter.depth > 0
                Component.onCompleted: reload()
                function reload() {
                    if (benchRouter.depth > 0) {
                        const d = benchRouter.destinationAt(0)
                        const properties = { destination: d }
                        if (Pages.isBuilt(d.component))
                            properties.userContext = session
                        setSource(Pages.pageSource(d.component), properties)
                    } else {
                        source = ""
                    }
                }
                Connections { target: benchRouter; function onPathChanged() { detailLoader.reload() } }
            }
            Loader {
                objectName: "searchHolder"
                anchors.fill: parent
                active: win.phase === "search"
                sourceComponent: SearchMenu { userContext: session }
            }
        })");
    if (qml.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(qml.rootObjects().first());
    bench::waitUntil([&] { return window->isExposed(); }, 10000);
    QQuickItem *root = window->contentItem();
    const bool detailBuilt = PageTable().isBuilt(QStringLiteral("AlbumDetailPage"));
    const auto api = window->rendererInterface()->graphicsApi();
    std::fprintf(stderr, "window: %s, %s; album page %s\n", qPrintable(QGuiApplication::platformName()),
                 api == QSGRendererInterface::OpenGL ? "OpenGL" : api == QSGRendererInterface::Software ? "software" : "other",
                 detailBuilt ? "built" : "not built (placeholder)");

    // ---- album: tile click to rows on screen -------------------------------------------------
    QQuickItem *shelf = named(root, QStringLiteral("newAlbumsShelf"));
    if (!bench::waitUntil([&] { return rowOf(shelf, 0) != nullptr; }, 30000)) {
        std::fprintf(stderr, "home did not load\n");
        return 1;
    }
    settle(300);
    QString albumId;
    Series clickToRows, bareTracks;
    for (int run = 0; run < runs; ++run) {
        QQuickItem *tile = rowOf(shelf, 0);
        QElapsedTimer clock;
        clock.start();
        click(window, tile);
        // Without the album page there are no rows to wait for: only the album is taken.
        const qint64 drawn = detailBuilt ? untilDrawn(window, clock, [&] {
            return router.depth() == 1 && listWithRows(named(root, QStringLiteral("detail")), kAlbumTracks) != nullptr;
        })
                                         : -1;
        if (run == 0 && bench::waitUntil([&] { return router.depth() == 1; }, 5000))
            albumId = std::get<AlbumMetadata>(router.path().first()).raw.Id;
        if (drawn >= 0)
            clickToRows.values.append(ms(drawn));
        router.goBack();
        settle(300);
    }
    for (int run = 0; run < runs && !albumId.isEmpty(); ++run) {
        QElapsedTimer clock;
        clock.start();
        if (runTask([&]() -> QCoro::Task<void> { co_await client.getAlbumTracks(albumId); }))
            bareTracks.values.append(ms(clock.nsecsElapsed()));
    }

    // ---- search: last key to results on screen -----------------------------------------------
    window->setProperty("phase", QStringLiteral("search"));
    QQuickItem *field = nullptr;
    bench::waitUntil([&] { return (field = named(root, QStringLiteral("searchField"))) && field->hasActiveFocus(); }, 10000);
    QQuickItem *songs = named(root, QStringLiteral("songsShelf"));
    bench::waitUntil([&] { return rowOf(songs, 0) != nullptr; }, 30000);
    settle(300);
    Series keyToResults, bareSearch;
    QString typed;
    for (int run = 0; run < runs; ++run) {
        const QString term = QStringLiteral("Track %1").arg(1000 + run * 1234, 6, 10, QLatin1Char('0'));
        clear(window, int(typed.size()));
        typed = term;
        QElapsedTimer clock;
        type(window, term);
        clock.start(); // the last key is in
        const qint64 drawn = untilDrawn(window, clock, [&] {
            QQuickItem *card = rowOf(songs, 0);
            return songs->property("count").toInt() == 1 && card && card->property("title").toString() == term;
        });
        if (drawn >= 0)
            keyToResults.values.append(ms(drawn));
        settle(200);
    }
    for (int run = 0; run < runs; ++run) {
        const QString term = QStringLiteral("Track %1").arg(1000 + run * 1234, 6, 10, QLatin1Char('0'));
        const QString libraryId = standin.viewId();
        QElapsedTimer clock;
        clock.start();
        const bool ok = runTask([&]() -> QCoro::Task<void> {
            QueryItems albums{{QStringLiteral("EnableImageTypes"), QStringLiteral("Primary,Backdrop,Banner,Thumb")},
                              {QStringLiteral("IncludeItemTypes"), QStringLiteral("MusicAlbum")},
                              {QStringLiteral("Fields"), QStringLiteral("PrimaryImageAspectRatio,DateCreated,Genres,SortName")},
                              {QStringLiteral("Limit"), QStringLiteral("20")},
                              {QStringLiteral("ParentId"), libraryId},
                              {QStringLiteral("Recursive"), QStringLiteral("true")},
                              {QStringLiteral("SortBy"), QStringLiteral("DateCreated,SortName")},
                              {QStringLiteral("SortOrder"), QStringLiteral("Descending")},
                              {QStringLiteral("StartIndex"), QStringLiteral("0")},
                              {QStringLiteral("SearchTerm"), term}};
            co_await client.getItems(albums);
            co_await client.getAlbumArtists(libraryId, term, 0, 20, false, SortOrder::Ascending, false);
            QueryItems tracks{{QStringLiteral("EnableImageTypes"), QStringLiteral("Primary")},
                              {QStringLiteral("Fields"), QStringLiteral("ParentId,MediaStreams")},
                              {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
                              {QStringLiteral("Limit"), QStringLiteral("20")},
                              {QStringLiteral("IncludeItemTypes"), QStringLiteral("Audio")},
                              {QStringLiteral("ParentId"), libraryId},
                              {QStringLiteral("Recursive"), QStringLiteral("true")},
                              {QStringLiteral("SortBy"), QStringLiteral("PlayCount,SortName")},
                              {QStringLiteral("SortOrder"), QStringLiteral("Descending")},
                              {QStringLiteral("StartIndex"), QStringLiteral("0")},
                              {QStringLiteral("SearchTerm"), term}};
            co_await client.getItems(tracks);
        });
        if (ok)
            bareSearch.values.append(ms(clock.nsecsElapsed()));
    }

    std::printf("album page: %s\n", detailBuilt ? "built" : "placeholder (no rows: no album figures)");
    std::printf("album tile click to %d rows drawn, first: %.1f ms\n", kAlbumTracks, clickToRows.first());
    std::printf("album tile click to %d rows drawn, median: %.1f ms\n", kAlbumTracks, clickToRows.medianOfWarm());
    std::printf("album tracks bare request, first: %.1f ms\n", bareTracks.first());
    std::printf("album tracks bare request, median: %.1f ms\n", bareTracks.medianOfWarm());
    std::printf("search last key to results drawn, first: %.1f ms\n", keyToResults.first());
    std::printf("search last key to results drawn, median: %.1f ms\n", keyToResults.medianOfWarm());
    std::printf("search pause in typing: %d ms\n", TextFieldObserver::debounceMs);
    std::printf("search three bare requests, first: %.1f ms\n", bareSearch.first());
    std::printf("search three bare requests, median: %.1f ms\n", bareSearch.medianOfWarm());
    return 0;
}
