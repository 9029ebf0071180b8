// The list components loaded offscreen over real models, driven by object name with real
// mouse and key events: a tile's menu runs its action, delete asks first, a row's double click
// plays and pauses and the playing row shows its mark, the add-to-playlist sheet adds and
// closes or keeps the error, the new-playlist form, the carousel's columns, the letter strip.

#include "LibraryFixture.h"
#include "QmlScene.h"
#include "common/TestMain.h"

#include "components/ActionNotices.h"
#include "components/AlbumMetadataItem.h"
#include "components/FavoritesItemViewModel.h"
#include "components/TileListModel.h"
#include "components/TrackListModel.h"
#include "model/PlaylistMetadata.h"

#include "MediaRoutes.h"

#include <QQmlContext>
#include <QtQuickTest/quicktest.h>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::components;

namespace {

// A scene with the session and its two list models in its context ("session", "trackModel",
// "tileModel").
struct Scene {
    LibraryFixture fx;
    TrackListModel tracks;
    TileListModel tiles;
    QmlScene qml;

    Scene()
    {
        tracks.setUserContext(fx.userCtx.get());
        tiles.setUserContext(fx.userCtx.get());
    }

    // A TrackList of the album's three tracks.
    bool loadTrackList()
    {
        tracks.setTracks(fx.albumTracks());
        return load("TrackList { objectName: 'list'; anchors.fill: parent; tracks: trackModel }") && waitFor(QStringLiteral("trackTitle"));
    }
    // A TileGrid of `tiles`; `extra` goes inside it.
    bool loadTileGrid(const QByteArray &extra = {})
    {
        return load("TileGrid { objectName: 'grid'; anchors.fill: parent; tiles: tileModel; " + extra + " }");
    }

    bool load(const QByteArray &body)
    {
        qml.engine.rootContext()->setContextProperty(QStringLiteral("session"), fx.userCtx.get());
        qml.engine.rootContext()->setContextProperty(QStringLiteral("trackModel"), &tracks);
        qml.engine.rootContext()->setContextProperty(QStringLiteral("tileModel"), &tiles);
        qml.window.resize(900, 700);
        if (!qml.load(body)) {
            qWarning() << qml.error;
            return false;
        }
        QTest::mouseMove(&qml.window, QPoint(899, 699)); // the pointer starts in this window, away from everything
        return true;
    }
    // Delegates of item views have no QObject parent: search the visual tree (popups included).
    QList<QQuickItem *> all(const QString &name) const
    {
        QList<QQuickItem *> out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == name)
                out << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(qml.window.contentItem());
        std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
            const QPointF pa = a->mapToScene({}), pb = b->mapToScene({});
            return pa.y() < pb.y() || (pa.y() == pb.y() && pa.x() < pb.x());
        });
        return out;
    }
    QQuickItem *find(const QString &name) const
    {
        const QList<QQuickItem *> found = all(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    static QQuickItem *inside(QQuickItem *item, const QString &name) { return QmlScene::inside(item, name); }
    QQuickItem *waitFor(const QString &name, int timeoutMs = 10000)
    {
        QQuickItem *item = nullptr;
        waitUntil([&] {
            item = find(name);
            return item && item->isVisible() && item->width() > 0;
        }, timeoutMs);
        return item;
    }
    // An item of a popup, once the popup is open (its enter transition done), has grown to hold
    // the item (a menu sizes itself a frame after it opens), the window has no layout pending
    // and the item's place has settled; null when that does not happen. (Until a reopened menu
    // lays out, its new entries and the ones it just took out all sit at the list's origin.)
    QQuickItem *inPopup(const QString &popup, const QString &name, int timeoutMs = 10000)
    {
        QQuickItem *item = nullptr;
        QPointF last(-1, -1);
        waitUntil([&] {
            if (!popupOpen(popup) || QQuickTest::qIsPolishScheduled(&qml.window))
                return false;
            QObject *p = qml.root->findChild<QObject *>(popup);
            auto *content = p->property("contentItem").value<QQuickItem *>();
            QQuickItem *frame = content ? content->parentItem() : nullptr;
            item = frame ? inside(frame, name) : nullptr;
            if (!item || !item->isVisible() || item->width() <= 0)
                return false;
            if (!frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()))
                                .contains(item->mapToScene(QPointF(item->width() / 2, item->height() / 2))))
                return false;
            const QPointF at = item->mapToScene({});
            const bool settled = at == last;
            last = at;
            return settled;
        }, timeoutMs);
        if (!item || last == QPointF(-1, -1)) {
            QObject *p = qml.root->findChild<QObject *>(popup);
            auto *content = p ? p->property("contentItem").value<QQuickItem *>() : nullptr;
            QQuickItem *frame = content ? content->parentItem() : nullptr;
            QQuickItem *hit = frame ? inside(frame, name) : nullptr;
            qWarning() << "no settled item in the popup:" << popup << name << (p ? p->property("opened") : QVariant()) << frame
                       << (frame ? frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())) : QRectF()) << hit
                       << (hit ? hit->isVisible() : false) << (hit ? hit->mapToScene({}) : QPointF()) << find(name);
        }
        return item;
    }

    // False when there is nothing to click.
    [[nodiscard]] bool click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        if (!item)
            return false;
        QTest::mouseClick(&qml.window, button, {}, qml.centreOf(item));
        return true;
    }
    bool popupOpen(const QString &name) const
    {
        QObject *popup = qml.root->findChild<QObject *>(name);
        return popup && popup->property("opened").toBool();
    }
    // Closed and done with its exit transition (its modal overlay no longer takes clicks).
    bool popupGone(const QString &name) const
    {
        QObject *popup = qml.root->findChild<QObject *>(name);
        return popup && !popup->property("visible").toBool();
    }
};

} // namespace

class ComponentScenesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tileMenuRunsItsAction()
    {
        Scene s;
        s.tiles.setTiles({{std::make_shared<AlbumMetadataItem>(AlbumMetadata{s.fx.item(s.fx.albumId)}, true), false},
                        {std::make_shared<PlaylistMetadata>(s.fx.item(s.fx.playlistId)), false}});
        QVERIFY(s.loadTileGrid());
        QVERIFY(waitUntil([&] { return s.all(QStringLiteral("tileArtwork")).size() == 2; }));
        QQuickItem *first = s.all(QStringLiteral("tileArtwork")).first();
        QCOMPARE(first->width(), first->height());
        QVERIFY(first->width() >= 180);

        QVERIFY(s.click(first, Qt::RightButton));
        QVERIFY(waitUntil([&] { return s.popupOpen(QStringLiteral("tileMenu")); }));
        QVERIFY(s.find(QStringLiteral("menu_addToPlaylist")));
        QQuickItem *play = s.inPopup(QStringLiteral("tileMenu"), QStringLiteral("menu_play"));
        QVERIFY(play);
        QVERIFY(s.click(play));
        QVERIFY(waitUntil([&] { return s.fx.queueIds() == s.fx.albumTrackIds; }));
        QVERIFY(waitUntil([&] { return s.popupGone(QStringLiteral("tileMenu")); }));
    }

    void favouritesTileLeadsTheGrid()
    {
        Scene s;
        s.fx.server.library().setFavorite(s.fx.userId, s.fx.albumTrackIds.at(2), true);
        s.tiles.setLeadsWithFavorites(true);
        s.tiles.setTiles({{std::make_shared<PlaylistMetadata>(s.fx.item(s.fx.playlistId)), false}});
        QVERIFY(s.loadTileGrid("property var opened: []; onTileClicked: (row, id) => opened = opened.concat([row])"));
        QQuickItem *favourites = s.waitFor(QStringLiteral("favoritesArtwork"));
        QVERIFY(favourites);
        QCOMPARE(s.all(QStringLiteral("tileArtwork")).size(), 2);
        QCOMPARE(favourites->mapToScene({}), s.all(QStringLiteral("tileArtwork")).first()->mapToScene({}));
        QQuickItem *title = s.find(QStringLiteral("tileTitle")); // the first tile's, away from the hover buttons
        QCOMPARE(title->property("text").toString(), QStringLiteral("Favorites"));
        QVERIFY(s.click(title)); // the page opens the favourite songs
        QCOMPARE(s.find(QStringLiteral("grid"))->property("opened").toList(), QVariantList{0});
        QVERIFY(s.click(title, Qt::RightButton));
        QVERIFY(s.click(s.inPopup(QStringLiteral("tileMenu"), QStringLiteral("menu_play"))));
        QVERIFY2(waitUntil([&] { return s.fx.queueIds() == QStringList{s.fx.albumTrackIds.at(2)}; }),
                 qPrintable(s.fx.queueIds().join(QLatin1Char(','))));
    }

    void hoverButtonsAndHeart()
    {
        Scene s;
        s.tiles.setTiles({{std::make_shared<AlbumMetadataItem>(AlbumMetadata{s.fx.item(s.fx.albumId)}, false), false}});
        QVERIFY(s.loadTileGrid());
        QQuickItem *overlay = s.waitFor(QStringLiteral("tileArtwork")) ? s.find(QStringLiteral("hoverOverlay")) : nullptr;
        QVERIFY(overlay);
        QVERIFY(!overlay->isVisible());
        QTest::mouseMove(&s.qml.window, s.qml.centreOf(s.find(QStringLiteral("tileArtwork"))));
        QVERIFY(waitUntil([&] { return overlay->opacity() == 1.0; }));
        QVERIFY(s.find(QStringLiteral("tileShuffle"))->isVisible());
        QVERIFY(s.click(s.find(QStringLiteral("tileHeart"))));
        QVERIFY(waitUntil([&] { return s.fx.server.library().isFavorite(s.fx.userId, s.fx.albumId); }));
        QVERIFY(s.tiles.isFavorite(0));
        QTest::mouseMove(&s.qml.window, QPoint(890, 690)); // off the artwork
        QVERIFY(waitUntil([&] { return !overlay->isVisible(); }));
    }

    void deleteAsksFirst()
    {
        Scene s;
        s.tiles.setCanDelete(true);
        s.tiles.setTiles({{std::make_shared<PlaylistMetadata>(s.fx.item(s.fx.playlistId)), false}});
        QSignalSpy accepted(&s.tiles, &TileListModel::deleteAccepted);
        QVERIFY(s.loadTileGrid());
        QVERIFY(s.click(s.waitFor(QStringLiteral("tileArtwork")), Qt::RightButton));
        QVERIFY(s.click(s.inPopup(QStringLiteral("tileMenu"), QStringLiteral("menu_delete"))));
        QQuickItem *text = s.waitFor(QStringLiteral("confirmText"));
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), QStringLiteral("Are you sure you want to delete 'Road & Trip'?"));
        QVERIFY(s.click(s.inPopup(QStringLiteral("deleteConfirmation"), QStringLiteral("confirmNo"))));
        QVERIFY(waitUntil([&] { return s.popupGone(QStringLiteral("deleteConfirmation")); }));
        QCOMPARE(accepted.count(), 0);

        QVERIFY(s.click(s.waitFor(QStringLiteral("tileArtwork")), Qt::RightButton));
        QVERIFY(s.click(s.inPopup(QStringLiteral("tileMenu"), QStringLiteral("menu_delete"))));
        QVERIFY(s.click(s.inPopup(QStringLiteral("deleteConfirmation"), QStringLiteral("confirmYes"))));
        QVERIFY(waitUntil([&] { return accepted.count() == 1; }));
    }

    void rowDoubleClickPlaysAndShowsTheMark()
    {
        Scene s;
        QVERIFY(s.loadTrackList());
        const auto rows = [&] { return s.all(QStringLiteral("rowArea")); };
        QVERIFY(waitUntil([&] { return rows().size() == 3; }));
        QTest::mouseDClick(&s.qml.window, Qt::LeftButton, {}, s.qml.centreOf(rows().at(1)));
        QVERIFY(waitUntil([&] { return s.fx.engine->isPlaying(); }));
        QCOMPARE(s.fx.currentId(), s.fx.albumTrackIds.at(1));
        QCOMPARE(s.fx.queueIds(), s.fx.albumTrackIds);

        // Under the pointer the number column is the pause button; away from it, the mark.
        QQuickItem *button = Scene::inside(rows().at(1)->parentItem(), QStringLiteral("rowPlayButton"));
        QVERIFY(button->isVisible());
        QCOMPARE(button->property("symbol").toString(), QStringLiteral("pause.fill"));
        QTest::mouseMove(&s.qml.window, QPoint(5, 690));
        QVERIFY(waitUntil([&] { return Scene::inside(rows().at(1)->parentItem(), QStringLiteral("playingMark")) != nullptr; }));
        QVERIFY(!Scene::inside(rows().at(0)->parentItem(), QStringLiteral("playingMark")));
        QCOMPARE(s.find(QStringLiteral("footerText"))->property("text").toString(), QStringLiteral("3 songs, 18 seconds"));

        QTest::mouseDClick(&s.qml.window, Qt::LeftButton, {}, s.qml.centreOf(rows().at(1)));
        QVERIFY(waitUntil([&] { return !s.fx.engine->isPlaying(); }));
        QCOMPARE(s.fx.currentId(), s.fx.albumTrackIds.at(1));
    }

    // A download started from a row's menu shows on the row while it runs: the spinner through
    // the metadata, artwork and track phases (the file trickles in), then the completed mark.
    void rowShowsTheRunningDownload()
    {
        Scene s;
        QVERIFY(s.loadTrackList());
        const auto rows = [&] { return s.all(QStringLiteral("rowArea")); };
        QVERIFY(waitUntil([&] { return rows().size() == 3; }));
        const QString id = s.fx.albumTrackIds.at(1);
        standin::setMediaThrottle(s.fx.server, id, 16 * 1024);
        QList<DownloadStatus::Kind> phases;
        connect(s.fx.store->statusPublisher(), &DownloadStatusPublisher::statusPublished, this,
                [&](const QString &track, const DownloadStatus &status) {
                    if (track == id)
                        phases << status.kind();
                });

        QVERIFY(s.click(rows().at(1), Qt::RightButton));
        QVERIFY(s.click(s.inPopup(QStringLiteral("trackMenu"), QStringLiteral("menu_download"))));
        QQuickItem *row = rows().at(1)->parentItem();
        QVERIFY(waitUntil([&] { return phases.contains(DownloadStatus::Kind::downloadingTrack); }));
        QQuickItem *spinner = Scene::inside(row, QStringLiteral("downloadSpinner"));
        QVERIFY(spinner && spinner->isVisible() && spinner->property("running").toBool());
        // As large on screen as the completed mark, not a speck.
        auto *drawn = spinner->property("contentItem").value<QQuickItem *>();
        QVERIFY(drawn && drawn->isVisible());
        QVERIFY2(drawn->width() * spinner->scale() >= 12 && drawn->height() * spinner->scale() >= 12,
                 qPrintable(QStringLiteral("%1 x %2").arg(drawn->width() * spinner->scale()).arg(drawn->height() * spinner->scale())));
        QVERIFY(!Scene::inside(rows().at(0)->parentItem(), QStringLiteral("downloadSpinner")));
        QCOMPARE(phases, (QList<DownloadStatus::Kind>{DownloadStatus::Kind::downloadingMetadata,
                                                      DownloadStatus::Kind::downloadingArtwork,
                                                      DownloadStatus::Kind::downloadingTrack}));

        standin::setMediaThrottle(s.fx.server, id, 0);
        QVERIFY(waitUntil([&] { return Scene::inside(row, QStringLiteral("downloadCompleted")) != nullptr; }));
        QVERIFY(!Scene::inside(row, QStringLiteral("downloadSpinner")));
        QCOMPARE(phases.last(), DownloadStatus::Kind::completed);
    }

    void keyboardMovesPlaysAndOpensTheMenu()
    {
        Scene s;
        QVERIFY(s.loadTrackList());
        QQuickItem *list = s.find(QStringLiteral("list"));
        QVERIFY(s.waitFor(QStringLiteral("trackTitle")));
        list->forceActiveFocus();
        QTest::keyClick(&s.qml.window, Qt::Key_Down);
        QTest::keyClick(&s.qml.window, Qt::Key_Down);
        QCOMPARE(list->property("currentIndex").toInt(), 2);
        QTest::keyClick(&s.qml.window, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return s.fx.currentId() == s.fx.albumTrackIds.at(2); }));
        QTest::keyClick(&s.qml.window, Qt::Key_Menu);
        QVERIFY(s.inPopup(QStringLiteral("trackMenu"), QStringLiteral("menu_playNext")));
        QTest::keyClick(&s.qml.window, Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return s.popupGone(QStringLiteral("trackMenu")); }));
    }

    void addToPlaylistSheetAddsAndCloses()
    {
        Scene s;
        QVERIFY(s.loadTrackList());
        QVERIFY(s.click(s.waitFor(QStringLiteral("trackTitle")), Qt::RightButton));
        QVERIFY(s.click(s.inPopup(QStringLiteral("trackMenu"), QStringLiteral("menu_addToPlaylist"))));
        QVERIFY(waitUntil([&] { return s.popupOpen(QStringLiteral("trackAddToPlaylistSheet")); }));

        // A failed add keeps the sheet open with the error.
        const QString target = s.fx.emptyPlaylistId;
        s.fx.server.injectFault(QStringLiteral("/Playlists/%1/Items").arg(target), standin::Fault::withStatus(500), 1);
        QQuickItem *row = s.inPopup(QStringLiteral("trackAddToPlaylistSheet"), QStringLiteral("playlistRow_") + target);
        QVERIFY(row);
        QVERIFY(s.click(row));
        QQuickItem *error = s.waitFor(QStringLiteral("addError"));
        QVERIFY(error);
        QVERIFY(error->property("text").toString().startsWith(QStringLiteral("The tracks could not be added")));
        QVERIFY(s.popupOpen(QStringLiteral("trackAddToPlaylistSheet")));

        // Picking again adds the row's one track and closes the sheet.
        QVERIFY(s.click(s.inPopup(QStringLiteral("trackAddToPlaylistSheet"), QStringLiteral("playlistRow_") + target)));
        QVERIFY(waitUntil([&] { return s.popupGone(QStringLiteral("trackAddToPlaylistSheet")); }));
        const auto entries = s.fx.server.library().playlistEntries(target);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().itemId, s.fx.albumTrackIds.first());
    }

    void newPlaylistFormCreatesAndTheSheetListsIt()
    {
        Scene s;
        QVERIFY(s.loadTrackList());
        QVERIFY(s.click(s.waitFor(QStringLiteral("trackTitle")), Qt::RightButton));
        QVERIFY(s.click(s.inPopup(QStringLiteral("trackMenu"), QStringLiteral("menu_addToPlaylist"))));
        // Escape closes the form alone, and then the sheet.
        QVERIFY(s.click(s.inPopup(QStringLiteral("trackAddToPlaylistSheet"), QStringLiteral("newPlaylistRow"))));
        QVERIFY(s.inPopup(QStringLiteral("newPlaylistSheet"), QStringLiteral("nameField")));
        QTest::keyClick(&s.qml.window, Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return s.popupGone(QStringLiteral("newPlaylistSheet")); }));
        QVERIFY(s.popupOpen(QStringLiteral("trackAddToPlaylistSheet")));
        QTest::keyClick(&s.qml.window, Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return s.popupGone(QStringLiteral("trackAddToPlaylistSheet")); }));

        QVERIFY(s.click(s.waitFor(QStringLiteral("trackTitle")), Qt::RightButton));
        QVERIFY(s.click(s.inPopup(QStringLiteral("trackMenu"), QStringLiteral("menu_addToPlaylist"))));
        QVERIFY(s.click(s.inPopup(QStringLiteral("trackAddToPlaylistSheet"), QStringLiteral("newPlaylistRow"))));
        QQuickItem *name = s.inPopup(QStringLiteral("newPlaylistSheet"), QStringLiteral("nameField"));
        QVERIFY(name);
        QVERIFY(waitUntil([&] { return name->hasActiveFocus(); }));
        QQuickItem *create = s.find(QStringLiteral("createButton"));
        QVERIFY(!create->isEnabled());
        for (const QChar c : QStringLiteral("Mix & Match"))
            QTest::keyClick(&s.qml.window, c.toLatin1());
        QVERIFY(create->isEnabled());
        QVERIFY(s.click(create));
        QVERIFY(waitUntil([&] { return s.popupGone(QStringLiteral("newPlaylistSheet")); }));
        QVERIFY(s.popupOpen(QStringLiteral("trackAddToPlaylistSheet"))); // the sheet stays
        QVERIFY(waitUntil([&] {
            const auto created = s.fx.server.library().items();
            for (const auto &item : created)
                if (item.name == QStringLiteral("Mix & Match"))
                    return s.find(QStringLiteral("playlistRow_") + item.id) != nullptr;
            return false;
        }));
        // Escape closes the sheet.
        QTest::keyClick(&s.qml.window, Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return s.popupGone(QStringLiteral("trackAddToPlaylistSheet")); }));
    }

    void carouselColumnsOfThree()
    {
        Scene s;
        QList<TrackMetadata> seven;
        for (int i = 0; i < 7; ++i)
            seven << s.fx.track(i < 3 ? s.fx.albumTrackIds.at(i) : s.fx.soloTrackId);
        s.tracks.setTracks(seven);
        QVERIFY(s.load("TracksCarousel { objectName: 'carousel'; width: parent.width; tracks: trackModel }"));
        QVERIFY(s.waitFor(QStringLiteral("carouselRow_6")));
        const auto pos = [&](int i) { return s.find(QStringLiteral("carouselRow_%1").arg(i))->mapToScene({}); };
        for (int column = 0; column < 3; ++column)
            for (int r = 0; r < 3 && column * 3 + r < 7; ++r) {
                QCOMPARE(pos(column * 3 + r).x(), pos(column * 3).x());
                QCOMPARE(pos(column * 3 + r).y(), pos(r).y());
            }
        QCOMPARE(pos(3).x() - pos(0).x(), 252.0); // 240 points and 12 between columns
        QCOMPARE(pos(6).y(), pos(0).y());         // the lone row sits at the top
        QVERIFY(s.click(s.find(QStringLiteral("carouselRow_1"))));
        QVERIFY(waitUntil([&] { return s.fx.queueIds() == QStringList{s.fx.albumTrackIds.at(1)}; }));
    }

    void carouselMenuAddsTheRowToAPlaylist()
    {
        Scene s;
        s.tracks.setTracks({s.fx.track(s.fx.albumTrackIds.at(0)), s.fx.track(s.fx.albumTrackIds.at(1))});
        QVERIFY(s.load("TracksCarousel { objectName: 'carousel'; width: parent.width; tracks: trackModel }"));
        // The menu and its sheet are made at the first secondary click.
        QVERIFY(s.click(s.waitFor(QStringLiteral("carouselRow_1")), Qt::RightButton));
        QVERIFY(s.click(s.inPopup(QStringLiteral("carouselMenu"), QStringLiteral("menu_addToPlaylist"))));
        const QString target = s.fx.emptyPlaylistId;
        QQuickItem *row = s.inPopup(QStringLiteral("carouselAddToPlaylistSheet"), QStringLiteral("playlistRow_") + target);
        QVERIFY(row);
        QTest::keyClick(&s.qml.window, Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return s.popupGone(QStringLiteral("carouselAddToPlaylistSheet")); }));

        QVERIFY(s.click(s.waitFor(QStringLiteral("carouselRow_1")), Qt::RightButton));
        QVERIFY(s.click(s.inPopup(QStringLiteral("carouselMenu"), QStringLiteral("menu_addToPlaylist"))));
        QVERIFY(s.click(s.inPopup(QStringLiteral("carouselAddToPlaylistSheet"), QStringLiteral("playlistRow_") + target)));
        QVERIFY(waitUntil([&] { return s.popupGone(QStringLiteral("carouselAddToPlaylistSheet")); }));
        const auto entries = s.fx.server.library().playlistEntries(target);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().itemId, s.fx.albumTrackIds.at(1));
    }

    void noticesShowAndFade()
    {
        Scene s;
        QVERIFY(s.load("NoticeToast { objectName: 'toast'; width: 500; userContext: session }"));
        QQuickItem *panel = s.find(QStringLiteral("noticePanel"));
        QVERIFY(panel && panel->opacity() == 0);
        ActionNotices::of(s.fx.userCtx.get())->post(QStringLiteral("“Sines” could not be played: The server did not answer."));
        QVERIFY(waitUntil([&] { return panel->opacity() == 1; }));
        QCOMPARE(s.find(QStringLiteral("noticeText"))->property("text").toString(),
                 QStringLiteral("“Sines” could not be played: The server did not answer."));
        QVERIFY(waitUntil([&] { return panel->opacity() == 0; }, 15000)); // it goes by itself
    }

    void letterStripPicksAvailableLetters()
    {
        QmlScene scene;
        QVERIFY2(scene.load("AlphabetIndexView { objectName: 'strip'; height: 286; available: ['B', 'D'];"
                            " property var picks: []; onSelected: letter => picks = picks.concat([letter]) }"),
                 qPrintable(scene.error));
        QQuickItem *strip = scene.find(QStringLiteral("strip"));
        QCOMPARE(strip->width(), 20.0);
        const auto at = [&](int cell) { return strip->mapToScene(QPointF(10, 8 + cell * 10 + 5)).toPoint(); }; // 27 cells of 10
        QTest::mousePress(&scene.window, Qt::LeftButton, {}, at(3));  // "C"
        QTest::mouseMove(&scene.window, at(3) + QPoint(0, 3));       // still over "C": nothing new
        QTest::mouseMove(&scene.window, at(4));                      // "D"
        QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, at(4));
        QTest::mouseClick(&scene.window, Qt::LeftButton, {}, at(26)); // "Z" picks "D" again after a release
        QCOMPARE(strip->property("picks").toStringList(), (QStringList{"B", "D", "D"}));
    }
};

LIRRA_TEST_CLASS(ComponentScenesTest)
#include "tst_componentscenes.moc"
