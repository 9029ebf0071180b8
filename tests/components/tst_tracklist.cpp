// Track rows against the real engine, store and stand-in: double click plays, pauses and
// resumes; the current and playing roles follow the engine (duplicates too, indexes outside the
// queue count as no current entry); download marks follow the store, a late answer never hides
// a newer published status; the menu's actions; a subclass's own play and removal; a new list
// keeps the rows that stay in place.

#include "LibraryFixture.h"
#include "common/TestMain.h"

#include "components/ActionNotices.h"
#include "components/TrackListModel.h"
#include "session/Router.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test;
using namespace lirra::test::components;

namespace {

// The queue panel's kind of list: its own play, and removal.
class QueueLikeModel : public TrackListModel
{
public:
    QList<int> played, removed;

protected:
    bool hasCustomPlay(int) const override { return true; }
    void customPlay(int row) override { played << row; }
    bool canRemove(int row) const override { return row > 0; }
    void remove(int row) override
    {
        removed << row;
        removeRowsAt(row, 1);
    }
};

int mark(const TrackListModel &m, int row)
{
    return m.data(m.index(row), TrackListModel::DownloadMarkRole).toInt();
}
// The menu entry for `action`, or an empty map.
QVariantMap menuEntry(const TrackListModel &m, int row, const QString &action)
{
    for (const QVariant &v : m.menuEntries(row))
        if (v.toMap().value("action").toString() == action)
            return v.toMap();
    return {};
}

bool flag(const TrackListModel &m, int row, TrackListModel::Role role)
{
    return m.data(m.index(row), role).toBool();
}

} // namespace

class TrackListTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void doubleClickPlaysPausesAndResumes()
    {
        LibraryFixture fx;
        TrackListModel rows;
        QAbstractItemModelTester tester(&rows);
        rows.setUserContext(fx.userCtx.get());
        QList<TrackMetadata> list = fx.albumTracks();
        list << list.at(1); // the same track twice
        rows.setTracks(list);

        rows.handleTap(3); // the repeat: the list plays from the track's first position
        QVERIFY(waitUntil([&] { return fx.engine->isPlaying(); }));
        QCOMPARE(fx.queueIds(), (QStringList{list.at(0).id(), list.at(1).id(), list.at(2).id(), list.at(1).id()}));
        QCOMPARE(fx.engine->playlist()->index(), 1);
        QVERIFY(flag(rows, 1, TrackListModel::IsCurrentRole) && flag(rows, 3, TrackListModel::IsCurrentRole));
        QVERIFY(flag(rows, 1, TrackListModel::IsPlayingRole) && flag(rows, 3, TrackListModel::IsPlayingRole));
        QVERIFY(!flag(rows, 0, TrackListModel::IsCurrentRole));

        rows.handleTap(1);
        QVERIFY(waitUntil([&] { return !fx.engine->isPlaying(); }));
        QVERIFY(flag(rows, 1, TrackListModel::IsCurrentRole) && !flag(rows, 1, TrackListModel::IsPlayingRole));
        rows.handleTap(3);
        QVERIFY(waitUntil([&] { return fx.engine->isPlaying(); }));
        QCOMPARE(fx.engine->playlist()->index(), 1); // resumed, not restarted elsewhere

        // An index outside the queue is no current entry.
        fx.engine->playlist()->setIndex(99);
        Q_EMIT fx.engine->playlistChanged();
        QVERIFY(!flag(rows, 1, TrackListModel::IsCurrentRole));
        rows.handleTap(-1);
        rows.handleTap(4);
        fx.engine->playlist()->setIndex(1);
        Q_EMIT fx.engine->playlistChanged();
        QVERIFY(flag(rows, 1, TrackListModel::IsCurrentRole));
    }

    void rowsOwnPlayAndRemoval()
    {
        LibraryFixture fx;
        QueueLikeModel rows;
        QAbstractItemModelTester tester(&rows);
        rows.setUserContext(fx.userCtx.get());
        rows.setTracks(fx.albumTracks());
        rows.handleTap(2);
        QCOMPARE(rows.played, QList<int>{2});
        QVERIFY(fx.queueIds().isEmpty()); // the engine is not asked to play
        QVERIFY(!flag(rows, 0, TrackListModel::CanRemoveRole));
        QVERIFY(!menuEntry(rows, 1, QStringLiteral("removeFromQueue")).isEmpty());
        QVERIFY(menuEntry(rows, 0, QStringLiteral("removeFromQueue")).isEmpty());
        rows.trigger(0, QStringLiteral("removeFromQueue"));
        rows.trigger(1, QStringLiteral("removeFromQueue"));
        QCOMPARE(rows.removed, QList<int>{1});
        QCOMPARE(rows.count(), 2);
        QCOMPARE(rows.trackIdAt(1), fx.albumTrackIds.at(2));
        QCOMPARE(rows.footerText(), QStringLiteral("2 songs, 12 seconds"));
    }

    void menuActionsOnOneTrack()
    {
        LibraryFixture fx;
        TrackListModel rows;
        rows.setUserContext(fx.userCtx.get());
        rows.setTracks(fx.albumTracks());
        rows.trigger(1, QStringLiteral("play")); // the queue becomes this one track
        QCOMPARE(fx.queueIds(), QStringList{fx.albumTrackIds.at(1)});
        rows.trigger(2, QStringLiteral("playLater"));
        rows.trigger(0, QStringLiteral("playNext"));
        QCOMPARE(fx.queueIds(), (QStringList{fx.albumTrackIds.at(1), fx.albumTrackIds.at(0), fx.albumTrackIds.at(2)}));
        rows.trigger(0, QStringLiteral("instantMix"));
        QVERIFY(waitUntil([&] { return fx.server.requestsTo(QStringLiteral("/Items/%1/InstantMix").arg(fx.albumTrackIds.at(0))).size() == 1; }));
    }

    void goToArtistOpensThePageOnTheCurrentRouter()
    {
        LibraryFixture fx;
        Router router;
        fx.userCtx->setCurrentRouter(&router);
        TrackListModel rows;
        rows.setUserContext(fx.userCtx.get());
        rows.setTracks({fx.track(fx.soloTrackId)});
        const QVariantList menu = rows.menuEntries(0);
        QCOMPARE(menu.at(5).toMap().value("kind").toString(), QStringLiteral("submenu"));
        QSignalSpy tapped(&rows, &TrackListModel::artistTapped);
        QSignalSpy notices(ActionNotices::of(fx.userCtx.get()), &ActionNotices::posted);

        rows.trigger(0, QStringLiteral("goToArtist"), fx.otherId);
        QCOMPARE(tapped.count(), 1); // before the lookup
        QVERIFY(waitUntil([&] { return router.depth() == 1; }));
        QCOMPARE(std::get<ArtistMetadata>(router.path().first()).raw.Name, std::optional<QString>(QStringLiteral("Salt & Pepper")));

        rows.trigger(0, QStringLiteral("goToArtist"), QStringLiteral("no-such-artist"));
        QVERIFY(waitUntil([&] { return notices.count() == 1; }));
        QCOMPARE(router.depth(), 1);
    }

    void downloadMarksFollowTheStore()
    {
        LibraryFixture fx;
        TrackListModel rows;
        QAbstractItemModelTester tester(&rows);
        rows.setUserContext(fx.userCtx.get());
        rows.setTracks(fx.albumTracks());
        const QString id = fx.albumTrackIds.at(1);
        QList<int> seen;
        connect(&rows, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex &top) {
            if (top.row() == 1)
                seen << mark(rows, 1);
        });
        rows.trigger(1, QStringLiteral("download"));
        QVERIFY(waitUntil([&] { return mark(rows, 1) == int(TrackListModel::DownloadMark::Completed); }));
        QVERIFY(seen.contains(int(TrackListModel::DownloadMark::Downloading)));
        QVERIFY(!menuEntry(rows, 1, QStringLiteral("removeDownload")).isEmpty());
        QVERIFY(menuEntry(rows, 1, QStringLiteral("download")).isEmpty());

        // A second list appearing later asks the store.
        TrackListModel later;
        later.setUserContext(fx.userCtx.get());
        later.setTracks(fx.albumTracks());
        later.rowAppeared(1);
        later.rowAppeared(0);
        QCOMPARE(mark(later, 1), int(TrackListModel::DownloadMark::NoMark));
        QVERIFY(waitUntil([&] { return mark(later, 1) == int(TrackListModel::DownloadMark::Completed); }));
        QCOMPARE(mark(later, 0), int(TrackListModel::DownloadMark::NoMark));

        rows.trigger(1, QStringLiteral("removeDownload"));
        QCOMPARE(mark(rows, 1), int(TrackListModel::DownloadMark::NoMark));
        QCOMPARE(mark(later, 1), int(TrackListModel::DownloadMark::NoMark));
        QCOMPARE(fx.store->downloadStatus(id).kind(), DownloadStatus::Kind::notStarted);
    }

    void lateStatusAnswerIsDropped()
    {
        LibraryFixture fx;
        TrackListModel rows;
        rows.setUserContext(fx.userCtx.get());
        rows.setTracks(fx.albumTracks());
        const QString id = fx.albumTrackIds.at(0);
        rows.rowAppeared(0); // the store would answer "not started"
        fx.store->statusPublisher()->publish(id, DownloadStatus::downloadingArtwork());
        test::spin(50);
        QCOMPARE(mark(rows, 0), int(TrackListModel::DownloadMark::Downloading));
        fx.store->statusPublisher()->publish(id, DownloadStatus::failed(std::make_exception_ptr(Error(QStringLiteral("disk full")))));
        QCOMPARE(mark(rows, 0), int(TrackListModel::DownloadMark::Failed));
        const QVariantMap retry = menuEntry(rows, 0, QStringLiteral("download"));
        QCOMPARE(retry.value("title").toString(), QStringLiteral("Retry Download"));
    }

    void footerFollowsTheRows()
    {
        LibraryFixture fx;
        TrackListModel rows;
        QSignalSpy footer(&rows, &TrackListModel::footerChanged);
        QCOMPARE(rows.footerText(), QStringLiteral("0 songs"));
        rows.setTracks(fx.albumTracks());
        QCOMPARE(rows.footerText(), QStringLiteral("3 songs, 18 seconds"));
        rows.appendTracks({fx.track(fx.soloTrackId)});
        QCOMPARE(rows.footerText(), QStringLiteral("4 songs, 24 seconds"));
        rows.clear();
        QCOMPARE(rows.footerText(), QStringLiteral("0 songs"));
        QVERIFY(footer.count() >= 3);
    }

    // A reload over a list on screen: the rows that stay in place are updated, not rebuilt.
    void newListKeepsTheRowsThatStay()
    {
        LibraryFixture fx;
        TrackListModel rows;
        QAbstractItemModelTester tester(&rows);
        const QList<TrackMetadata> album = fx.albumTracks();
        rows.setTracks(album);
        QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);

        rows.setTracks({album.at(0), album.at(1), fx.track(fx.soloTrackId)});
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 2);
        QCOMPARE(removed.first().at(2).toInt(), 2);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 2);
        QCOMPARE(rows.trackIdAt(2), fx.soloTrackId);
        QCOMPARE(rows.footerText(), QStringLiteral("3 songs, 18 seconds"));

        // A shorter list only takes rows away.
        removed.clear();
        inserted.clear();
        rows.setTracks({album.at(0)});
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.footerText(), QStringLiteral("1 song, 6 seconds"));
    }
};

LIRRA_TEST_CLASS(TrackListTest)
#include "tst_tracklist.moc"
