#include "EngineFixture.h"
#include "common/TestMain.h"

#include <QTest>

using namespace lirra;
using namespace lirra::test::playback;

Q_DECLARE_METATYPE(QSet<int>)

namespace {

QStringList split(const QString &s)
{
    return s.isEmpty() ? QStringList() : s.split(u',');
}

QSet<int> offsets(const QList<int> &l)
{
    return QSet<int>(l.begin(), l.end());
}

QHash<QString, QUuid> idsByTrack(const Playlist &p)
{
    QHash<QString, QUuid> out;
    for (const auto &e : p.entries())
        out.insert(e.itemId(), e.id);
    return out;
}

} // namespace

class PlaylistTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneEntry()
    {
        Playlist p(tracks({QStringLiteral("a")}, QStringLiteral("al")), 0);
        QVERIFY(!p.nextTrack());
        QVERIFY(!p.nextEntryId());
        QVERIFY(p.upNext().isEmpty());
        QVERIFY(p.upNextTracks().isEmpty());
        QVERIFY(!p.isSingleAlbum());
    }

    void entryIds()
    {
        Playlist p(tracks({QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b")}), 0);
        QSet<QUuid> seen;
        for (const auto &e : p.entries()) {
            QCOMPARE(e.id.version(), QUuid::Random);
            QCOMPARE(e.id.variant(), QUuid::DCE);
            seen.insert(e.id);
        }
        QCOMPARE(seen.size(), 3); // the same track twice still has two ids
        const QString text = *p.nextEntryId();
        QCOMPARE(text.size(), 36);
        QCOMPARE(text, text.toUpper());
        QCOMPARE(QUuid::fromString(text), p.entries().at(1).id);
        // upNext gives the same ids on every call
        const auto a = p.upNext(), b = p.upNext();
        QCOMPARE(a.size(), 2);
        QCOMPARE(a.at(0).id, b.at(0).id);
        QCOMPARE(a.at(1).id, b.at(1).id);
    }

    void isSingleAlbum_data()
    {
        QTest::addColumn<QStringList>("albums"); // "-" for no album id
        QTest::addColumn<bool>("expected");
        QTest::newRow("two of one album") << QStringList{"x", "x"} << true;
        QTest::newRow("two albums") << QStringList{"x", "y"} << false;
        QTest::newRow("first lacks one") << QStringList{"-", "x", "x"} << false;
        QTest::newRow("later lacks one") << QStringList{"x", "x", "-"} << false;
        QTest::newRow("one entry") << QStringList{"x"} << false;
    }
    void isSingleAlbum()
    {
        QFETCH(QStringList, albums);
        QFETCH(bool, expected);
        QList<TrackMetadata> list;
        for (int i = 0; i < albums.size(); ++i)
            list.append(track(QString::number(i), albums[i] == u"-" ? std::nullopt : std::optional<QString>(albums[i])));
        QCOMPARE(Playlist(list, 0).isSingleAlbum(), expected);
    }

    // Queue operations: the queue before ("ids", current index), the operation, and the queue
    // after. Entries that stay keep their ids; new entries get fresh ones.
    void operations_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("op"); // move, remove, next, later
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<int>("destination");
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<QString>("fresh"); // tracks whose entries are new

        QTest::newRow("move first to 2") << "c,a,b,c2,d" << 0 << "move" << QList<int>{0} << 2 << "" << "c,b,a,c2,d" << 0 << "";
        QTest::newRow("move last to front") << "c,a,b,c2,d" << 0 << "move" << QList<int>{3} << 0 << "" << "c,d,a,b,c2" << 0 << "";
        QTest::newRow("move two to end") << "c,a,b,c2,d" << 0 << "move" << QList<int>{0, 1} << 4 << "" << "c,c2,d,a,b" << 0 << "";
        QTest::newRow("move in the middle") << "p,q,c,a,b" << 2 << "move" << QList<int>{1} << 0 << "" << "p,q,c,b,a" << 2 << "";
        QTest::newRow("move outside ignored") << "c,a,b" << 0 << "move" << QList<int>{7, -1} << 0 << "" << "c,a,b" << 0 << "";
        QTest::newRow("move to far destination") << "c,a,b" << 0 << "move" << QList<int>{0} << 99 << "" << "c,b,a" << 0 << "";
        QTest::newRow("remove") << "p,c,a,b,d" << 1 << "remove" << QList<int>{0, 2} << 0 << "" << "p,c,b" << 1 << "";
        QTest::newRow("remove outside ignored") << "c,a" << 0 << "remove" << QList<int>{1, 5, -2} << 0 << "" << "c,a" << 0 << "";
        QTest::newRow("next into middle") << "c,a,b" << 0 << "next" << QList<int>{} << 0 << "x,y" << "c,x,y,a,b" << 0 << "x,y";
        QTest::newRow("later at end") << "c,a,b" << 0 << "later" << QList<int>{} << 0 << "x" << "c,a,b,x" << 0 << "x";
        QTest::newRow("next at last entry") << "a,c" << 1 << "next" << QList<int>{} << 0 << "x" << "a,c,x" << 1 << "x";
        QTest::newRow("later at last entry") << "a,c" << 1 << "later" << QList<int>{} << 0 << "x" << "a,c,x" << 1 << "x";
        QTest::newRow("only the current track") << "a,c,b" << 1 << "next" << QList<int>{} << 0 << "c,c" << "a,c,b" << 1 << "";
        QTest::newRow("repeats once each") << "c" << 0 << "next" << QList<int>{} << 0 << "x,y,x" << "c,x,y" << 0 << "x,y";
        QTest::newRow("played track moves up") << "p,a,c,b" << 2 << "next" << QList<int>{} << 0 << "p" << "a,c,p,b" << 1 << "p";
        QTest::newRow("up-next track to the end") << "c,a,b" << 0 << "later" << QList<int>{} << 0 << "a" << "c,b,a" << 0 << "a";
        QTest::newRow("second copy of current stays") << "c,a,c" << 0 << "next" << QList<int>{} << 0 << "c" << "c,a,c" << 0 << "";
    }
    void operations()
    {
        QFETCH(QString, queue);
        QFETCH(int, index);
        QFETCH(QString, op);
        QFETCH(QList<int>, offsets);
        QFETCH(int, destination);
        QFETCH(QString, incoming);
        QFETCH(QString, expected);
        QFETCH(int, expectedIndex);
        QFETCH(QString, fresh);

        Playlist p(tracks(split(queue)), index);
        const auto before = idsByTrack(p);
        const QUuid currentId = p.current()->id;
        if (op == u"move")
            p.move(::offsets(offsets), destination);
        else if (op == u"remove")
            p.remove(::offsets(offsets));
        else
            p.insert(tracks(split(incoming)), op == u"later");

        QCOMPARE(p.trackIds().join(u','), expected);
        QCOMPARE(p.index(), expectedIndex);
        QCOMPARE(p.current()->id, currentId);
        const QStringList freshIds = split(fresh);
        for (const auto &e : p.entries()) {
            if (freshIds.contains(e.itemId()))
                QVERIFY2(!before.values().contains(e.id), qPrintable(e.itemId()));
            else if (before.contains(e.itemId()) && split(queue).count(e.itemId()) == 1)
                QCOMPARE(e.id, before.value(e.itemId()));
        }
    }

};

LIRRA_TEST_CLASS(PlaylistTest)
#include "PlaylistTest.moc"
