// The queue panel's rows over a real engine: sections, actions by entry id (also after the
// entry went away), exact row notices checked by QAbstractItemModelTester, and the row diff
// itself over a table of reorderings.

#include "NowPlayingFixture.h"
#include "common/TestMain.h"

#include "components/FavoritesState.h"
#include "nowplaying/KeyedListModel.h"
#include "nowplaying/QueueListModel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace lirra;
using namespace lirra::test::nowplaying;

namespace {

// A keyed list of letters, to drive the row diff directly.
class LetterModel : public KeyedListModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows.size())
            return {};
        return role == Qt::DisplayRole ? QVariant(rows.at(index.row()).first + rows.at(index.row()).second) : QVariant();
    }
    void set(const QString &letters, const QString &marks = {})
    {
        QList<QPair<QString, QString>> next;
        for (qsizetype i = 0; i < letters.size(); ++i)
            next.append({letters.mid(i, 1), marks.mid(i, 1)});
        applyRows<QPair<QString, QString>, QString>(
            rows, next, [](const QPair<QString, QString> &r) { return r.first; },
            [](const QPair<QString, QString> &a, const QPair<QString, QString> &b) { return a.second == b.second; });
    }
    QString letters() const
    {
        QString out;
        for (const auto &r : rows)
            out += r.first;
        return out;
    }
    QList<QPair<QString, QString>> rows;
};

QStringList titles(const QueueListModel &m)
{
    return roleTexts(m, QueueListModel::TitleRole);
}

QString idAt(const QueueListModel &m, int row)
{
    return m.data(m.index(row), QueueListModel::EntryIdRole).toString();
}

} // namespace

class QueuePanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowDiff_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("removes");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("inserts");
        QTest::newRow("same") << "abcd" << "abcd" << 0 << 0 << 0;
        QTest::newRow("one down") << "abcdef" << "bcdeaf" << 0 << 1 << 0;
        QTest::newRow("one up") << "abcdef" << "eabcdf" << 0 << 1 << 0;
        QTest::newRow("swap neighbours") << "abcd" << "abdc" << 0 << 1 << 0;
        QTest::newRow("reverse") << "abcde" << "edcba" << 0 << 4 << 0;
        QTest::newRow("remove two ranges") << "abcdefg" << "adg" << 2 << 0 << 0;
        QTest::newRow("insert front and back") << "bcd" << "abcde" << 0 << 0 << 2;
        QTest::newRow("advance by one") << "abcd" << "bcd" << 1 << 0 << 0;
        QTest::newRow("everything new") << "abc" << "xyz" << 1 << 0 << 1;
        QTest::newRow("from empty") << "" << "abc" << 0 << 0 << 1;
        QTest::newRow("to empty") << "abc" << "" << 1 << 0 << 0;
        QTest::newRow("mixed") << "abcdefgh" << "hbxcfgya" << 1 << 2 << 2;
    }
    void rowDiff()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, removes);
        QFETCH(int, moves);
        QFETCH(int, inserts);
        LetterModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.set(from);
        m.set(to);
        QCOMPARE(m.letters(), to);
        QCOMPARE(m.lastNotices().removes, removes);
        QCOMPARE(m.lastNotices().moves, moves);
        QCOMPARE(m.lastNotices().inserts, inserts);
        QVERIFY(!m.lastNotices().reset);
    }

    // Random reorderings with removals, insertions and content changes end where they should,
    // with notices the tester accepts; many changes at once reset the model instead.
    void rowDiffRandom()
    {
        LetterModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QRandomGenerator rng(14);
        const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        for (int round = 0; round < 300; ++round) {
            QString next = alphabet;
            std::shuffle(next.begin(), next.end(), rng);
            next.truncate(rng.bounded(0, int(alphabet.size())));
            QString marks;
            for (qsizetype i = 0; i < next.size(); ++i)
                marks += QChar(u'0' + rng.bounded(2));
            m.set(next, marks);
            QCOMPARE(m.letters(), next);
            for (qsizetype i = 0; i < next.size(); ++i)
                QCOMPARE(m.data(m.index(int(i)), Qt::DisplayRole).toString(), next.mid(i, 1) + marks.mid(i, 1));
        }
        QVERIFY(!changed.isEmpty());

        QString many;
        for (int i = 0; i < 600; ++i)
            many += QChar(0x4e00 + i);
        m.set(many);
        QString reversed = many;
        std::reverse(reversed.begin(), reversed.end());
        m.set(reversed);
        QVERIFY(m.lastNotices().reset);
        QCOMPARE(m.letters(), reversed);
    }

    // Queue A, B, C, D with B current: Now Playing B, Up Next C and D; the actions by entry id.
    void sectionsAndActions()
    {
        Session s;
        QVERIFY(s.start({4, 30}));
        QueueListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setUserContextObject(s.context.get());
        QVERIFY(!model.hasCurrentTrack());
        QCOMPARE(model.rowCount(), 0);

        QVERIFY(s.play(1));
        QCOMPARE(titles(model), (QStringList{"Tone 2", "Tone 3", "Tone 4"}));
        QCOMPARE(model.data(model.index(0), QueueListModel::SectionRole).toString(), QStringLiteral("nowPlaying"));
        QCOMPARE(model.data(model.index(1), QueueListModel::SectionRole).toString(), QStringLiteral("upNext"));
        QCOMPARE(model.upNextCount(), 2);
        const QString c = idAt(model, 1), d = idAt(model, 2);

        // Dragging C below D: one move notice, the queue becomes A, B, D, C.
        model.moveRow(1, 2);
        QCOMPARE(model.lastNotices().moves, 1);
        QCOMPARE(titles(model), (QStringList{"Tone 2", "Tone 4", "Tone 3"}));
        QCOMPARE(s.engine->playlist()->trackIds(),
                 (QStringList{s.album[0].raw.Id, s.album[1].raw.Id, s.album[3].raw.Id, s.album[2].raw.Id}));
        model.moveUp(c); // and back
        QCOMPARE(titles(model), (QStringList{"Tone 2", "Tone 3", "Tone 4"}));

        // A click on D jumps there; the queue keeps its order; C leaves the panel (played part).
        model.activate(d);
        QVERIFY(waitUntil([&] { return s.engine->playlist()->index() == 3; }));
        QCOMPARE(s.engine->playlist()->size(), 4);
        QCOMPARE(titles(model), QStringList{"Tone 4"});
        QCOMPARE(model.upNextCount(), 0);

        // Actions naming entries that are gone do nothing.
        model.remove(c);
        model.move(c, d);
        model.activate(c);
        QCOMPARE(s.engine->playlist()->size(), 4);
        QCOMPARE(s.engine->playlist()->index(), 3);

        // The Now Playing row pauses and resumes.
        QVERIFY(s.waitPlaying());
        model.activate(idAt(model, 0));
        QVERIFY(waitUntil([&] { return !s.engine->isPlaying(); }));
        model.activate(idAt(model, 0));
        QVERIFY(waitUntil([&] { return s.engine->isPlaying(); }));

        s.engine->stop();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.hasCurrentTrack());
    }

    // Deleting several entries is one call on the engine; the same track twice is two rows, and
    // a row holding the current item pauses instead of jumping.
    void selectionAndRepeats()
    {
        Session s;
        QVERIFY(s.start({3, 30}));
        QueueListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEngine(s.engine.get());
        const QList<TrackMetadata> tracks = {s.album[0], s.album[1], s.album[0], s.album[2], s.album[1]};
        QVERIFY(s.play(0, tracks));
        QCOMPARE(model.rowCount(), 5);
        QVERIFY(model.data(model.index(2), QueueListModel::IsCurrentTrackRole).toBool());
        QVERIFY(!model.data(model.index(1), QueueListModel::IsCurrentTrackRole).toBool());
        QVERIFY(idAt(model, 1) != idAt(model, 4));

        model.activate(idAt(model, 2)); // the current item again: a pause, not a jump
        QVERIFY(waitUntil([&] { return !s.engine->isPlaying(); }));
        QCOMPARE(s.engine->playlist()->index(), 0);

        model.setSelected(idAt(model, 0), true); // Now Playing cannot be chosen
        QCOMPARE(model.selectedCount(), 0);
        model.toggleSelected(idAt(model, 1));
        model.toggleSelected(idAt(model, 3));
        QCOMPARE(model.selectedCount(), 2);
        QVERIFY(model.data(model.index(3), QueueListModel::SelectedRole).toBool());
        QSignalSpy queueChanges(s.engine.get(), &PlaybackEngine::playlistChanged);
        model.removeSelected();
        QCOMPARE(queueChanges.size(), 1);
        QCOMPARE(titles(model), (QStringList{"Tone 1", "Tone 1", "Tone 2"}));
        QCOMPARE(model.selectedCount(), 0);

        // Removing one of the two rows of a track leaves the other.
        model.remove(idAt(model, 1));
        QCOMPARE(titles(model), (QStringList{"Tone 1", "Tone 2"}));
    }

    // A row's menu is the track row's; Remove from Queue only on up-next rows.
    void rowMenu()
    {
        Session s;
        QVERIFY(s.start({3, 30}));
        QueueListModel model;
        model.setUserContextObject(s.context.get());
        QVERIFY(s.play(0));
        const auto actions = [&](int row) {
            QStringList out;
            for (const QVariant &e : model.menuEntries(idAt(model, row)))
                out.append(e.toMap().value("action").toString());
            return out;
        };
        QVERIFY(!actions(0).contains("removeFromQueue"));
        QVERIFY(actions(1).contains("removeFromQueue"));
        QVERIFY(actions(1).contains("favorite") && actions(1).contains("addToPlaylist") && actions(1).contains("download"));
        QVERIFY(actions(1).contains("goToArtist")); // one artist: one entry (two make a submenu)

        QSignalSpy add(&model, &QueueListModel::addToPlaylistRequested);
        model.trigger(idAt(model, 1), "addToPlaylist");
        QCOMPARE(add.size(), 1);
        QCOMPARE(add.first().at(0).toStringList(), QStringList{s.album[1].raw.Id});
        model.trigger(idAt(model, 2), "favorite");
        QVERIFY(model.data(model.index(2), QueueListModel::IsFavoriteRole).toBool());
        QVERIFY(waitUntil([&] { return !FavoritesState::of(s.context.get())->isSending(s.album[2].raw.Id); }));
        QCOMPARE(s.requestsTo(QStringLiteral("/UserFavoriteItems/") + s.album[2].raw.Id).size(), 1);
        model.trigger(idAt(model, 1), "removeFromQueue");
        QCOMPARE(titles(model), (QStringList{"Tone 1", "Tone 3"}));
        model.trigger(idAt(model, 0), "removeFromQueue"); // the entry playing now stays
        QCOMPARE(model.rowCount(), 2);
        model.trigger(QStringLiteral("{00000000-0000-0000-0000-000000000000}"), "playNext"); // gone: nothing
        QCOMPARE(s.engine->playlist()->size(), 2);
    }

    // A favourite flipped anywhere in the session shows on every row of that item, and only there.
    void favouriteUpdatesRows()
    {
        Session s;
        QVERIFY(s.start({2, 30}));
        QueueListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setUserContextObject(s.context.get());
        QVERIFY(s.play(0, {s.album[0], s.album[1], s.album[0]}));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        FavoritesState::of(s.context.get())->toggle(s.album[0].raw.Id, false, QStringLiteral("Tone 1"));
        QCOMPARE(changed.size(), 2);
        QVERIFY(model.data(model.index(0), QueueListModel::IsFavoriteRole).toBool());
        QVERIFY(!model.data(model.index(1), QueueListModel::IsFavoriteRole).toBool());
        QVERIFY(model.data(model.index(2), QueueListModel::IsFavoriteRole).toBool());
    }
};

LIRRA_TEST_CLASS(QueuePanelTest)
#include "tst_queuepanel.moc"
