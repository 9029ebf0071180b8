// The playlist page and the songs page loaded offscreen through the Lirra module over the
// stand-in server, driven by object name with real mouse events: scrolling to the end asks for
// the next pages and the footer counts them, the empty states, the favourites' cover, the
// editor opened from the "…" menu saving a new name (the title follows and the rows reload),
// a failed further page asked again at the next scroll to the end, and the songs page's sort
// and filter menus changing the query.

#include "components/LibraryFixture.h"
#include "components/QmlScene.h"
#include "common/TestMain.h"

#include "components/ActionNotices.h"
#include "components/TrackListModel.h"
#include "session/PagedListLoader.h"
#include "session/Router.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::components;

namespace {

struct PageScene {
    LibraryFixture fx;
    Router router;
    QmlScene qml;
    QString manyAlbumId;
    QStringList manyIds;

    explicit PageScene(int extra = 0)
    {
        standin::AlbumSpec album;
        album.viewId = fx.viewId;
        album.name = QStringLiteral("Many");
        album.albumArtistIds = {fx.toneId};
        manyAlbumId = fx.server.library().addAlbum(album);
        for (int i = 0; i < extra; ++i)
            manyIds << fx.server.library().addTrack(manyAlbumId, QStringLiteral("Song %1").arg(i + 1, 4, 10, QLatin1Char('0')),
                                                    i + 1);
    }

    // The page for `route` as the router builds it; the page's toolbar items in "toolbarSlot".
    bool load(const QByteArray &component, const std::optional<Route> &route = std::nullopt)
    {
        QVariantMap destination;
        if (route) {
            router.push(*route);
            destination = router.destinationAt(0);
        }
        qml.engine.rootContext()->setContextProperty(QStringLiteral("session"), fx.userCtx.get());
        qml.engine.rootContext()->setContextProperty(QStringLiteral("dest"), destination);
        qml.window.resize(900, 640);
        const QByteArray body = component + " { id: page; objectName: 'page'; y: 40; width: parent.width; height: parent.height - 40;"
                                            " userContext: session; destination: dest }\n"
                                            "Loader { objectName: 'toolbarSlot'; x: parent.width - 120; width: 110; height: 36;"
                                            " readonly property url wanted: page.toolbarSource; onWantedChanged: follow();"
                                            " Component.onCompleted: follow();"
                                            " function follow() { if (String(wanted).length > 0) setSource(wanted, { page: page });"
                                            " else source = '' } }";
        if (!qml.load(body)) {
            qWarning() << qml.error;
            return false;
        }
        QTest::mouseMove(&qml.window, QPoint(899, 639));
        return true;
    }

    QObject *page() const { return qml.root->findChild<QObject *>(QStringLiteral("page")); }
    QObject *vm() const { return page()->property("viewModel").value<QObject *>(); }
    QString pageText(const char *name) const { return page()->property(name).toString(); }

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
        return out;
    }
    QQuickItem *find(const QString &name) const
    {
        const auto found = all(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    bool shown(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item && item->isVisible() && item->opacity() > 0;
    }
    // The first item of that name that is on screen, once there is one.
    QQuickItem *waitFor(const QString &name)
    {
        QQuickItem *item = nullptr;
        waitUntil([&] {
            item = nullptr;
            for (QQuickItem *candidate : all(name))
                if (!item && candidate->isVisible() && candidate->width() > 0)
                    item = candidate;
            return item != nullptr;
        });
        return item;
    }
    // An item of an open popup once its place has settled (a menu sizes itself after opening).
    QQuickItem *inPopup(const QString &popup, const QString &name)
    {
        QQuickItem *item = nullptr;
        QPointF last(-1, -1);
        waitUntil([&] {
            QObject *p = qml.root->findChild<QObject *>(popup);
            if (!p || !p->property("opened").toBool())
                return false;
            auto *content = p->property("contentItem").value<QQuickItem *>();
            QQuickItem *frame = content ? content->parentItem() : nullptr;
            item = nullptr;
            if (frame) {
                std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
                    if (!item && i->objectName() == name)
                        item = i;
                    for (QQuickItem *c : i->childItems())
                        walk(c);
                };
                walk(frame);
            }
            if (!item || !item->isVisible() || item->width() <= 0)
                return false;
            const QPointF at = item->mapToScene({});
            const bool settled = at == last;
            last = at;
            return settled;
        });
        return item;
    }
    [[nodiscard]] bool click(QQuickItem *item)
    {
        if (!item)
            return false;
        QTest::mouseClick(&qml.window, Qt::LeftButton, {}, qml.centreOf(item));
        return true;
    }
    // One frame drawn, so a popup that just opened has laid out its entries.
    void settle()
    {
        QSignalSpy drawn(&qml.window, &QQuickWindow::frameSwapped);
        qml.window.update();
        drawn.wait(1000);
    }
    // Clicks a menu's entry once the menu has drawn it where it stays.
    [[nodiscard]] bool choose(const QString &menu, const QString &entry)
    {
        if (!inPopup(menu, entry))
            return false;
        settle();
        return click(inPopup(menu, entry));
    }
    // Scrolls the list to its end, as a user dragging the scroll bar down would.
    void scrollToEnd(const QString &list)
    {
        QQuickItem *view = find(list);
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
    }
    int rows() const { return vm()->property("tracks").value<QObject *>()->property("count").toInt(); }

    QStringList starts(const QList<standin::RecordedRequest> &requests) const
    {
        QStringList out;
        for (const auto &r : requests)
            out << r.query.queryItemValue(QStringLiteral("StartIndex"));
        return out;
    }
    QList<standin::RecordedRequest> songRequests() const
    {
        QList<standin::RecordedRequest> out;
        for (const auto &r : fx.requests("GET", QStringLiteral("/Items")))
            if (r.query.queryItemValue(QStringLiteral("IncludeItemTypes")) == QStringLiteral("Audio"))
                out << r;
        return out;
    }
};

} // namespace

class SongListPagesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // 250 entries: the first 100 rows, then scrolling to the end asks for the next page each time
    // until the footer counts all 250.
    void playlistPagesInAsItScrolls()
    {
        PageScene s(250);
        const QString id = s.fx.server.library().addPlaylist(QStringLiteral("Long"), s.fx.userId, s.manyIds);
        QVERIFY(s.load("PlayListPage", Route(PlaylistMetadata{s.fx.item(id)})));
        QVERIFY(waitUntil([&] { return s.rows() == 100; }));
        QCOMPARE(s.pageText("title"), QStringLiteral("Long"));
        QCOMPARE(s.pageText("subtitle"), QStringLiteral("250 songs"));
        QVERIFY(s.shown(QStringLiteral("playButtons")));
        QVERIFY(s.shown(QStringLiteral("playlistPlaceholder")) != s.shown(QStringLiteral("playlistArtwork")));
        QVERIFY(!s.shown(QStringLiteral("favoritesCover")));
        QVERIFY(!s.shown(QStringLiteral("playlistEmptyState")));
        QVERIFY(!s.shown(QStringLiteral("footerText")));

        s.scrollToEnd(QStringLiteral("playlistTrackList"));
        QVERIFY(waitUntil([&] { return s.rows() == 200; }));
        s.scrollToEnd(QStringLiteral("playlistTrackList"));
        QVERIFY(waitUntil([&] { return s.rows() == 250; }));
        s.scrollToEnd(QStringLiteral("playlistTrackList"));
        QQuickItem *footer = s.waitFor(QStringLiteral("footerText"));
        QVERIFY(footer);
        QVERIFY(footer->property("text").toString().startsWith(QStringLiteral("250 songs")));
        QCOMPARE(s.starts(s.fx.requests("GET", QStringLiteral("/Playlists/%1/Items").arg(id))),
                 (QStringList{"0", "100", "200"}));

        // A click on Play plays the loaded list from its start.
        QVERIFY(s.click(s.find(QStringLiteral("playAllButton"))));
        QVERIFY(waitUntil([&] { return s.fx.queueIds().size() == 250; }));
        QCOMPARE(s.fx.queueIds().first(), s.manyIds.first());
    }

    // The empty states: a playlist without songs hides Play and Shuffle; the favourites show
    // their white cover with the heart and have no toolbar menu.
    void emptyStates_data()
    {
        QTest::addColumn<bool>("favorites");
        QTest::addColumn<QString>("title");
        QTest::newRow("empty playlist") << false << "Empty Playlist";
        QTest::newRow("no favourites") << true << "No Favorite Songs";
    }
    void emptyStates()
    {
        QFETCH(bool, favorites);
        QFETCH(QString, title);
        PageScene s;
        const Route route = favorites ? Route(FavoritesRoute{}) : Route(PlaylistMetadata{s.fx.item(s.fx.emptyPlaylistId)});
        QVERIFY(s.load("PlayListPage", route));
        QQuickItem *empty = s.waitFor(QStringLiteral("playlistEmptyState"));
        QVERIFY(empty);
        QCOMPARE(s.find(QStringLiteral("emptyStateTitle"))->property("text").toString(), title);
        QVERIFY(!s.shown(QStringLiteral("playButtons")));
        QVERIFY(!s.shown(QStringLiteral("footerText")));
        QCOMPARE(s.pageText("subtitle"), QStringLiteral("0 songs"));
        QCOMPARE(s.shown(QStringLiteral("favoritesCover")), favorites);
        QCOMPARE(s.find(QStringLiteral("playlistMoreButton")) != nullptr, !favorites);
        if (favorites)
            QCOMPARE(s.pageText("title"), QStringLiteral("Favorites"));
    }

    // "…" > Edit Playlist opens the editor from the page's current title; Save sends the new name,
    // the page takes it as its title and reloads its rows; the next opening starts from it.
    void theEditorSavesAndThePageFollows()
    {
        PageScene s;
        QVERIFY(s.load("PlayListPage", Route(PlaylistMetadata{s.fx.item(s.fx.playlistId)})));
        QVERIFY(waitUntil([&] { return s.rows() == 2; }));
        const int loadsBefore = int(s.fx.requests("GET", QStringLiteral("/Playlists/%1/Items").arg(s.fx.playlistId)).size());

        QVERIFY(s.click(s.waitFor(QStringLiteral("playlistMoreButton"))));
        QVERIFY(s.inPopup(QStringLiteral("playlistMoreMenu"), QStringLiteral("menu_playNext")));
        QVERIFY(s.choose(QStringLiteral("playlistMoreMenu"), QStringLiteral("menu_editPlaylist")));
        QQuickItem *field = s.waitFor(QStringLiteral("playlistNameField"));
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), QStringLiteral("Road & Trip"));
        QQuickItem *save = s.waitFor(QStringLiteral("savePlaylistButton"));
        QVERIFY(waitUntil([&] { return save->isEnabled(); }));

        field->forceActiveFocus();
        QTest::keyClick(&s.qml.window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : QStringLiteral("Night Drive"))
            QTest::keyClick(&s.qml.window, c.toLatin1());
        QVERIFY(s.click(save));
        QVERIFY(waitUntil([&] { return s.pageText("title") == QStringLiteral("Night Drive"); }));
        // Closed and done with its exit transition (its modal overlay no longer takes clicks).
        QVERIFY(waitUntil([&] {
            QObject *sheet = s.qml.root->findChild<QObject *>(QStringLiteral("editPlaylistSheet"));
            return sheet && !sheet->property("visible").toBool();
        }));
        QCOMPARE(s.fx.server.library().item(s.fx.playlistId)->name, QStringLiteral("Night Drive"));
        QVERIFY(waitUntil([&] {
            return s.fx.requests("GET", QStringLiteral("/Playlists/%1/Items").arg(s.fx.playlistId)).size() > loadsBefore;
        }));

        QVERIFY(s.click(s.find(QStringLiteral("playlistMoreButton"))));
        QVERIFY(s.choose(QStringLiteral("playlistMoreMenu"), QStringLiteral("menu_editPlaylist")));
        field = s.waitFor(QStringLiteral("playlistNameField"));
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), QStringLiteral("Night Drive"));
    }

    // The songs page: one request on appearance; the Sort menu's choices and the Filter menu's
    // toggle each reload with their query; scrolling to the end asks for the next page.
    void songsMenusChangeTheQuery()
    {
        PageScene s(146); // 150 songs with the fixture's
        s.fx.server.library().setFavorite(s.fx.userId, s.fx.soloTrackId, true);
        QVERIFY(s.load("SongsPage"));
        QVERIFY(waitUntil([&] { return s.rows() == 100; }));
        QCOMPARE(s.pageText("subtitle"), QStringLiteral("150 songs"));
        QCOMPARE(s.songRequests().size(), 1);

        QVERIFY(s.click(s.waitFor(QStringLiteral("songsSortButton"))));
        QVERIFY(s.choose(QStringLiteral("songsSortMenu"), QStringLiteral("sortBy_Name")));
        QVERIFY(waitUntil([&] {
            const auto r = s.songRequests();
            return r.size() == 2 && r.last().query.queryItemValue(QStringLiteral("SortBy")) == QStringLiteral("Name");
        }));
        QVERIFY(s.click(s.waitFor(QStringLiteral("songsSortButton"))));
        QVERIFY(s.choose(QStringLiteral("songsSortMenu"), QStringLiteral("sortOrder_Ascending")));
        QVERIFY(waitUntil([&] { return s.songRequests().size() == 3; }));
        QCOMPARE(s.songRequests().last().query.queryItemValue(QStringLiteral("SortOrder")), QStringLiteral("Ascending"));
        QVERIFY(waitUntil([&] { return s.vm()->property("state").toInt() == int(PagedListLoaderBase::State::success); }));
        auto *tracks = qobject_cast<TrackListModel *>(s.vm()->property("tracks").value<QObject *>());
        QCOMPARE(tracks->data(tracks->index(0), TrackListModel::TitleRole).toString(), QStringLiteral("Song 0001"));

        auto *list = s.qml.root->findChild<QQuickItem *>(QStringLiteral("songsTrackList"));
        const qreal top = list->property("contentY").toReal();
        s.scrollToEnd(QStringLiteral("songsTrackList"));
        QVERIFY(waitUntil([&] { return s.rows() == 150; }));
        QCOMPARE(s.songRequests().last().query.queryItemValue(QStringLiteral("StartIndex")), QStringLiteral("100"));
        QVERIFY(list->property("contentY").toReal() > top);

        // Another order shows the list from its top.
        QVERIFY(s.click(s.waitFor(QStringLiteral("songsSortButton"))));
        QVERIFY(s.choose(QStringLiteral("songsSortMenu"), QStringLiteral("sortOrder_Descending")));
        QVERIFY(waitUntil([&] { return s.songRequests().size() == 5; }));
        QVERIFY(waitUntil([&] { return s.vm()->property("state").toInt() == int(PagedListLoaderBase::State::success); }));
        QCOMPARE(list->property("contentY").toReal(), top);

        QVERIFY(s.click(s.waitFor(QStringLiteral("songsFilterButton"))));
        QVERIFY(s.choose(QStringLiteral("songsFilterMenu"), QStringLiteral("filterFavoritesItem")));
        QVERIFY(waitUntil([&] { return s.rows() == 1; }));
        QCOMPARE(s.songRequests().last().query.queryItemValue(QStringLiteral("Filters")), QStringLiteral("IsFavorite"));
        QCOMPARE(s.pageText("subtitle"), QStringLiteral("1 song"));
    }

    // A first load that fails says so over the empty list; Try Again loads.
    // A further page that fails: a notice, and the next scroll to the end asks again, also
    // after a scroll back so short that the last row never left the view.
    void aFailedFurtherPageIsAskedAgainAtTheEnd()
    {
        PageScene s(246); // 250 songs with the fixture's
        QSignalSpy notices(ActionNotices::of(s.fx.userCtx.get()), &ActionNotices::posted);
        QVERIFY(s.load("SongsPage"));
        QVERIFY(waitUntil([&] { return s.rows() == 100; }));
        s.fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::withStatus(500), 1);
        s.scrollToEnd(QStringLiteral("songsTrackList"));
        QVERIFY(waitUntil([&] { return notices.size() == 1; }));
        QVERIFY(notices.first().first().toString().startsWith(QStringLiteral("More songs could not be loaded")));
        QCOMPARE(s.rows(), 100);
        QQuickItem *view = s.find(QStringLiteral("songsTrackList"));
        view->setProperty("contentY", view->property("contentY").toReal() - 40);
        s.settle();
        s.scrollToEnd(QStringLiteral("songsTrackList"));
        QVERIFY(waitUntil([&] { return s.rows() == 200; }));
        QCOMPARE(s.starts(s.songRequests()), (QStringList{"0", "100", "100"}));
    }

    void aFailedLoadOffersTryAgain()
    {
        PageScene s(3);
        s.fx.server.injectFault(QStringLiteral("/Items"), standin::Fault::withStatus(500), 1);
        QVERIFY(s.load("SongsPage"));
        QVERIFY(s.waitFor(QStringLiteral("songsErrorState")));
        QVERIFY(!s.shown(QStringLiteral("songsEmptyState")));
        QCOMPARE(s.pageText("subtitle"), QStringLiteral("-"));
        QVERIFY(s.click(s.waitFor(QStringLiteral("emptyStateAction"))));
        QVERIFY(waitUntil([&] { return s.rows() == 7; }));
        QVERIFY(!s.shown(QStringLiteral("songsErrorState")));
    }

    // The stored favourites filter with no favourite songs: "No Favorite Songs" over the list.
    void songsEmptyState()
    {
        PageScene s;
        s.fx.setSetting(QStringLiteral("songFilterFavorites"), true);
        QVERIFY(s.load("SongsPage"));
        QVERIFY(s.waitFor(QStringLiteral("songsEmptyState")));
        QCOMPARE(s.find(QStringLiteral("emptyStateTitle"))->property("text").toString(), QStringLiteral("No Favorite Songs"));
        QCOMPARE(s.pageText("subtitle"), QStringLiteral("0 songs"));
    }
};

LIRRA_TEST_CLASS(SongListPagesTest)
#include "tst_songlist_pages.moc"
