// The home page, the search sheet's page and the library overview loaded offscreen over a real
// session, driven by object names, clicks and keys: sections and the empty state, searching
// and picking a result, Escape, the overview's rows.

#include "HomeFixture.h"
#include "common/TestMain.h"
#include "components/QmlScene.h"

#include <QDir>
#include <QQmlContext>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::homepages;

namespace {

QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

bool shown(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() == 0)
            return false;
    return item && item->width() > 0 && item->height() > 0;
}

struct PageScene {
    HomeFixture fx;
    QmlScene scene;

    bool load(const QByteArray &body, QSize size = {1100, 760})
    {
        scene.window.resize(size);
        scene.window.setColor(QColor(0x1e, 0x1e, 0x1e));
        scene.engine.rootContext()->setContextProperty(QStringLiteral("ctx"), fx.userCtx.get());
        if (!scene.load(body))
            return false;
        return true;
    }
    QQuickItem *find(const QString &name) const { return findItem(scene.window.contentItem(), name); }
    // The delegate of a list view at a row, once it is built.
    QQuickItem *rowOf(const QString &list, int row) const
    {
        QQuickItem *view = find(list);
        QQuickItem *item = nullptr;
        if (view)
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
        return item;
    }
    void click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(&scene.window, button, {}, scene.centreOf(item));
    }
    // LIRRA_SHOTS names a folder for pictures of what the window shows.
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("LIRRA_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        scene.window.grabWindow().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
};


void typeText(QQuickWindow &window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(&window, c.toLatin1());
}

} // namespace

class PageScenesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void homeShowsItsSectionsAndOpensATile()
    {
        PageScene s;
        QVERIFY2(s.load("HomePage { objectName: 'home'; anchors.fill: parent; userContext: ctx }"), qPrintable(s.scene.error));
        QTRY_VERIFY(s.rowOf(QStringLiteral("newAlbumsShelf"), 2));
        for (const char *name : {"section_newAlbums", "section_recentlyPlayed", "section_frequentlyPlayed",
                                 "section_favoriteAlbums", "section_recentPlaylists", "shuffleAllButton"})
            QTRY_VERIFY2(shown(s.find(QString::fromLatin1(name))), name);
        QVERIFY(!shown(s.find(QStringLiteral("homeEmptyState"))));
        QTRY_VERIFY(s.scene.window.isExposed());
        s.shot(QStringLiteral("home-data"));

        // A click on the third new album opens it.
        s.click(s.rowOf(QStringLiteral("newAlbumsShelf"), 2));
        QTRY_COMPARE(s.fx.router.depth(), 1);
        QCOMPARE(std::get<AlbumMetadata>(s.fx.router.path().at(0)).raw.Id, s.fx.albumId);

        // A carousel row plays its one song.
        QQuickItem *row = s.find(QStringLiteral("carouselRow_0"));
        QVERIFY(row);
        s.click(row);
        QTRY_COMPARE(s.fx.queueIds().size(), 1);
    }

    void homeOfAnEmptyLibrary()
    {
        PageScene s;
        const QString bare = s.fx.server.library().addView(QStringLiteral("Bare"), QStringLiteral("music"));
        QStringList playlists;
        for (const auto &e : s.fx.server.library().items())
            if (e.kind == standin::ItemKind::Playlist)
                playlists << e.id;
        for (const QString &id : playlists)
            s.fx.server.library().removeItem(id);
        s.fx.userCtx = std::make_unique<UserContext>(bare, *s.fx.client, s.fx.store,
                                                     UserContext::Options{s.fx.engine.get(), s.fx.settingsFile()});
        QVERIFY2(s.load("HomePage { anchors.fill: parent; userContext: ctx }"), qPrintable(s.scene.error));
        QTRY_VERIFY(shown(s.find(QStringLiteral("homeEmptyState"))));
        QCOMPARE(s.find(QStringLiteral("homeButtons"))->opacity(), 0.0);
        QVERIFY(!shown(s.find(QStringLiteral("section_newAlbums"))));
        s.shot(QStringLiteral("home-empty"));
    }

    void searchAndPickAResult()
    {
        PageScene s;
        s.fx.userCtx->setShowSearch(true);
        QVERIFY2(s.load("SearchMenu { objectName: 'search'; width: 800; height: 700; userContext: ctx }", {800, 700}),
                 qPrintable(s.scene.error));
        QQuickItem *field = s.find(QStringLiteral("searchField"));
        QVERIFY(field);
        QTRY_VERIFY(field->hasActiveFocus());
        QTRY_VERIFY(s.rowOf(QStringLiteral("albumsShelf"), 2));
        QTRY_VERIFY(shown(s.find(QStringLiteral("songsSection"))));
        s.shot(QStringLiteral("search-default"));

        typeText(s.scene.window, QStringLiteral("zzz"));
        QTRY_VERIFY(shown(s.find(QStringLiteral("noResults"))));
        QVERIFY(!shown(s.find(QStringLiteral("albumsSection"))));
        s.shot(QStringLiteral("search-none"));

        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&s.scene.window, Qt::Key_Backspace);
        typeText(s.scene.window, QStringLiteral("Tone"));
        QTRY_VERIFY(shown(s.find(QStringLiteral("songsSection"))));
        QTRY_VERIFY(!shown(s.find(QStringLiteral("albumsSection"))));
        QTRY_VERIFY(s.rowOf(QStringLiteral("songsShelf"), 2));
        s.shot(QStringLiteral("search-typed"));

        // Down from the field reaches the first shelf; Return on a song opens its album there.
        QTest::keyClick(&s.scene.window, Qt::Key_Down);
        QTRY_VERIFY(s.find(QStringLiteral("artistsShelf"))->hasActiveFocus());
        s.click(s.rowOf(QStringLiteral("songsShelf"), 0));
        QTRY_VERIFY(!s.fx.userCtx->showSearch());
        QCOMPARE(s.fx.routeNames(), QStringList{QStringLiteral("AlbumDetailPage")});
        QCOMPARE(std::get<AlbumTrackRoute>(s.fx.router.path().at(0)).album.raw.Id, s.fx.albumId);
    }

    void escapeClosesTheSearch()
    {
        PageScene s;
        s.fx.userCtx->setShowSearch(true);
        QVERIFY2(s.load("SearchMenu { width: 800; height: 700; userContext: ctx }", {800, 700}), qPrintable(s.scene.error));
        QTRY_VERIFY(s.find(QStringLiteral("searchField"))->hasActiveFocus());
        QTest::keyClick(&s.scene.window, Qt::Key_Escape);
        QVERIFY(!s.fx.userCtx->showSearch());
    }

    void libraryOverviewRows()
    {
        PageScene s;
        QVERIFY2(s.load("LibraryPage { anchors.fill: parent; userContext: ctx }"), qPrintable(s.scene.error));
        QTRY_COMPARE(s.find(QStringLiteral("libraryGrid"))->property("count").toInt(), 3);
        QQuickItem *genres = s.find(QStringLiteral("category_genres"));
        QVERIFY(shown(genres));
        // The empty space between the title and the chevron answers too.
        QTest::mouseClick(&s.scene.window, Qt::LeftButton, {},
                          genres->mapToScene(QPointF(genres->width() * 0.7, genres->height() / 2)).toPoint());
        QCOMPARE(std::get<LibraryCategoryRoute>(s.fx.router.path().at(0)), LibraryCategoryRoute::genres);
        s.shot(QStringLiteral("library-overview"));
    }
};

LIRRA_TEST_CLASS(PageScenesTest)
#include "tst_pagescenes.moc"
