// Menus, tile data, the footer summary, the letter index and the playing mark: the values the
// components show, without a window or a server.

#include "InertTile.h"
#include "common/TestMain.h"

#include "components/AlbumMetadataItem.h"
#include "components/AlphabetIndex.h"
#include "components/LibraryMenus.h"
#include "components/TrackListSummary.h"
#include "components/Utils.h"
#include "model/PlaylistMetadata.h"

#include <QTest>

using namespace lirra;

namespace {

// A tile whose gates the test chooses (the downloaded albums and playlists answer so).
struct GatedTile : lirra::test::InertTile {
    bool canShuffle_ = false, canRemove_ = false;
    QString id() const override { return QStringLiteral("g"); }
    QString title() const override { return QStringLiteral("G"); }
    bool canShuffle() const override { return canShuffle_; }
    bool canRemoveDownload() const override { return canRemove_; }
};

// "play,shuffle,|,favorite" with "|" for a divider and "[title:a,b]" for a submenu.
QString shape(const QList<MenuEntry> &entries)
{
    QStringList parts;
    for (const MenuEntry &e : entries) {
        if (e.kind == MenuEntry::Kind::divider)
            parts << QStringLiteral("|");
        else if (e.kind == MenuEntry::Kind::submenu)
            parts << QStringLiteral("[%1:%2]").arg(e.title, shape(e.children));
        else
            parts << e.action + (e.argument.isEmpty() ? QString() : QLatin1Char('=') + e.argument);
    }
    return parts.join(QLatin1Char(','));
}

const MenuEntry *entry(const QList<MenuEntry> &entries, const QString &action)
{
    for (const MenuEntry &e : entries)
        if (e.action == action)
            return &e;
    return nullptr;
}

BaseItemDto albumItem(std::optional<QString> name, std::optional<QString> artist, std::optional<qint64> year)
{
    BaseItemDto item;
    item.Id = QStringLiteral("A");
    item.Name = std::move(name);
    item.AlbumArtist = std::move(artist);
    item.ProductionYear = year;
    return item;
}

TrackMetadata trackWithArtists(const QList<NameGuidPair> &artists)
{
    TrackMetadata t;
    t.raw.Id = QStringLiteral("T");
    if (!artists.isEmpty())
        t.raw.ArtistItems = artists;
    return t;
}

} // namespace

class ListValuesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tileMenuFollowsGates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<bool>("canDelete");
        QTest::addColumn<QString>("expected");
        const QString head = QStringLiteral("play,shuffle,playNext,playLater,instantMix,|,favorite");
        QTest::newRow("album") << "album" << false << false << head + ",download,addToPlaylist";
        QTest::newRow("playlist with delete") << "playlist" << true << true << head + ",download,|,delete";
        QTest::newRow("downloaded item") << "offline" << false << false << head + ",removeDownload";
        QTest::newRow("no gates") << "none" << false << false
                                  << "play,playNext,playLater,instantMix,|,favorite";
    }
    void tileMenuFollowsGates()
    {
        QFETCH(QString, kind);
        QFETCH(bool, favorite);
        QFETCH(bool, canDelete);
        QFETCH(QString, expected);
        std::unique_ptr<ItemViewData> tile;
        if (kind == QLatin1String("album")) {
            tile = std::make_unique<AlbumMetadataItem>(AlbumMetadata{albumItem(QStringLiteral("A"), {}, {})}, false);
        } else if (kind == QLatin1String("playlist")) {
            tile = std::make_unique<PlaylistMetadata>(albumItem(QStringLiteral("P"), {}, {}));
        } else {
            auto g = std::make_unique<GatedTile>();
            g->canShuffle_ = g->canRemove_ = kind == QLatin1String("offline");
            tile = std::move(g);
        }
        const QList<MenuEntry> menu = tileMenu(*tile, favorite, canDelete);
        QCOMPARE(shape(menu), expected);
        const MenuEntry *fav = entry(menu, MenuActions::favorite);
        QCOMPARE(fav->title, favorite ? QStringLiteral("Unfavorite") : QStringLiteral("Favorite"));
        QCOMPARE(fav->symbol, favorite ? QStringLiteral("heart.slash.fill") : QStringLiteral("heart.fill"));
        if (const MenuEntry *del = entry(menu, MenuActions::deleteItem))
            QVERIFY(del->destructive && del->title == QLatin1String("Delete Playlist"));
        if (const MenuEntry *rm = entry(menu, MenuActions::removeDownload))
            QVERIFY(rm->destructive);
    }

    void trackMenuFollowsStatusArtistsAndQueue_data()
    {
        QTest::addColumn<int>("artists");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("canRemove");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("downloadTitle");
        using K = DownloadStatus::Kind;
        const QString head = QStringLiteral("play,playNext,playLater,instantMix");
        QTest::newRow("no artists, not downloaded") << 0 << int(K::notStarted) << false
                                                    << head + ",|,favorite,download,addToPlaylist" << "Download";
        QTest::newRow("one artist, downloading") << 1 << int(K::downloadingTrack) << false
                                                 << head + ",|,goToArtist=a1,|,favorite,download,addToPlaylist" << "Download";
        QTest::newRow("two artists, failed, queue row")
            << 2 << int(K::failed) << true
            << head + ",removeFromQueue,|,[Go to Artist:goToArtist=a1,goToArtist=a2],|,favorite,download,addToPlaylist"
            << "Retry Download";
        QTest::newRow("downloaded") << 0 << int(K::completed) << false
                                    << head + ",|,favorite,removeDownload,addToPlaylist" << "Remove Download";
    }
    void trackMenuFollowsStatusArtistsAndQueue()
    {
        QFETCH(int, artists);
        QFETCH(int, status);
        QFETCH(bool, canRemove);
        QFETCH(QString, expected);
        QFETCH(QString, downloadTitle);
        QList<NameGuidPair> pairs;
        for (int i = 1; i <= artists; ++i)
            pairs << NameGuidPair{QStringLiteral("a%1").arg(i), i == 1 ? QStringLiteral("Salt & Pepper") : QStringLiteral("B")};
        const QList<MenuEntry> menu = trackRowMenu(trackWithArtists(pairs), false, DownloadStatus::Kind(status), canRemove);
        QCOMPARE(shape(menu), expected);
        const MenuEntry *download = entry(menu, MenuActions::download);
        if (!download)
            download = entry(menu, MenuActions::removeDownload);
        QCOMPARE(download->title, downloadTitle);
        QCOMPARE(download->destructive, status == int(DownloadStatus::Kind::completed));
        if (const MenuEntry *remove = entry(menu, MenuActions::removeFromQueue))
            QVERIFY(remove->destructive && remove->symbol == QLatin1String("minus.circle"));
        if (artists == 2) {
            // Server names are shown as they are, with "&" doubled for the menu text.
            const auto sub = std::find_if(menu.cbegin(), menu.cend(), [](const MenuEntry &e) { return e.kind == MenuEntry::Kind::submenu; });
            QVERIFY(sub != menu.cend());
            QCOMPARE(sub->symbol, QStringLiteral("music.mic"));
            const QVariantMap first = sub->children.first().toVariant();
            QCOMPARE(first.value("title").toString(), QStringLiteral("Salt & Pepper"));
            QCOMPARE(first.value("text").toString(), QStringLiteral("Salt && Pepper"));
        }
    }

    void smallMenus()
    {
        QCOMPARE(shape(carouselRowMenu()), QStringLiteral("playNext,playLater,instantMix,|,addToPlaylist"));
        QCOMPARE(shape(favoritesTileMenu()), QStringLiteral("play,shuffle,playNext,playLater,|,download"));
    }

    void albumTileTexts_data()
    {
        QTest::addColumn<bool>("artistSubtitle");
        QTest::addColumn<QString>("name");   // empty: none
        QTest::addColumn<QString>("artist"); // empty: none
        QTest::addColumn<int>("year");       // 0: none
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("year") << false << "Blue" << "Joni" << 1971 << "Blue" << "1971";
        QTest::newRow("year without grouping") << false << "X" << "" << 12000 << "X" << "12000";
        QTest::newRow("no name, no year") << false << "" << "" << 0 << "Unknown" << "-";
        QTest::newRow("artist") << true << "Blue" << "Joni" << 1971 << "Blue" << "Joni";
        QTest::newRow("no artist") << true << "Blue" << "" << 1971 << "Blue" << "Unknown";
    }
    void albumTileTexts()
    {
        QFETCH(bool, artistSubtitle);
        QFETCH(QString, name);
        QFETCH(QString, artist);
        QFETCH(int, year);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        const auto opt = [](const QString &s) { return s.isEmpty() ? std::nullopt : std::optional<QString>(s); };
        const AlbumMetadataItem tile(AlbumMetadata{albumItem(opt(name), opt(artist), year ? std::optional<qint64>(year) : std::nullopt)},
                                     artistSubtitle);
        QCOMPARE(tile.title(), title);
        QCOMPARE(tile.subtitle(), subtitle);
        QVERIFY(tile.canShuffle() && tile.canDownload() && tile.canAddToPlaylist() && !tile.canRemoveDownload());
    }

    void footerSummary_data()
    {
        QTest::addColumn<QList<double>>("seconds"); // negative: no run time
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QList<double>{} << "0 songs";
        QTest::newRow("no run times") << QList<double>{-1, -1} << "2 songs";
        QTest::newRow("under a second") << QList<double>{0.5} << "1 song";
        QTest::newRow("59.9 seconds") << QList<double>{59.9} << "1 song, 59 seconds";
        QTest::newRow("one minute") << QList<double>{30, 30, -1} << "3 songs, 1 minute";
        QTest::newRow("48 minutes") << QList<double>{1440, 1440.5} << "2 songs, 48 minutes";
        QTest::newRow("an hour") << QList<double>{3600} << "1 song, 1 hour";
        QTest::newRow("hours and minutes") << QList<double>{3600, 3000, 725} << "3 songs, 2 hours, 2 minutes";
    }
    void footerSummary()
    {
        QFETCH(QList<double>, seconds);
        QFETCH(QString, text);
        QList<TrackMetadata> tracks;
        for (double s : seconds) {
            TrackMetadata t;
            if (s >= 0)
                t.raw.RunTimeTicks = qint64(s * 10'000'000);
            tracks << t;
        }
        QCOMPARE(TrackListSummary::summaryText(tracks.size(), TrackListSummary::totalDuration(tracks)), text);
    }

    void alphabetLetters()
    {
        const QStringList up = AlphabetIndex::letters(true);
        const QStringList down = AlphabetIndex::letters(false);
        QCOMPARE(up.size(), 27);
        QCOMPARE(down.size(), 27);
        QCOMPARE(up.first(), QStringLiteral("#"));
        QCOMPARE(up.at(1), QStringLiteral("A"));
        QCOMPARE(down.first(), QStringLiteral("Z"));
        QCOMPARE(down.last(), QStringLiteral("#"));

        const auto map = AlphabetIndex::firstIdByLetter({{QStringLiteral("1"), QStringLiteral("  émile")},
                                                         {QStringLiteral("2"), QStringLiteral("Eve")},
                                                         {QStringLiteral("3"), QStringLiteral("42nd Street")},
                                                         {QStringLiteral("4"), QString()},
                                                         {QStringLiteral("5"), QStringLiteral("Ωmega")},
                                                         {QStringLiteral("6"), QStringLiteral("björk")}});
        QCOMPARE(map.value("E"), QStringLiteral("1"));
        QCOMPARE(map.value("#"), QStringLiteral("3"));
        QCOMPARE(map.value("B"), QStringLiteral("6"));
        QCOMPARE(map.size(), 3);
    }

    void alphabetChoosesNearestAvailable_data()
    {
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<double>("y"); // in letter cells of 10 points from the top ("#" is 0)
        QTest::addColumn<QString>("chosen");
        const QStringList bd{QStringLiteral("B"), QStringLiteral("D")};
        QTest::newRow("C picks B before D") << bd << 35.0 << "B";
        QTest::newRow("A picks the first after") << bd << 15.0 << "B";
        QTest::newRow("# picks the first after") << bd << 5.0 << "B";
        QTest::newRow("Z picks D") << bd << 265.0 << "D";
        QTest::newRow("above the strip") << bd << -10.0 << "B";
        QTest::newRow("below the strip") << bd << 400.0 << "D";
        QTest::newRow("available letter itself") << bd << 45.0 << "D";
        QTest::newRow("nothing available") << QStringList{} << 35.0 << "";
    }
    void alphabetChoosesNearestAvailable()
    {
        QFETCH(QStringList, available);
        QFETCH(double, y);
        QFETCH(QString, chosen);
        const auto got = AlphabetIndex::choose(AlphabetIndex::letters(true), QSet<QString>(available.begin(), available.end()), y, 270);
        QCOMPARE(got.value_or(QString()), chosen);
        QVERIFY(!AlphabetIndex::choose(AlphabetIndex::letters(true), {QStringLiteral("A")}, 5, 0));
    }

    void playingBars()
    {
        const Utils u;
        // x = phase + t / 0.8; f = 0.25 is the top, 0.75 the bottom, 0 and 0.5 halfway.
        QCOMPARE(u.playingBarHeight(4, 16, 0, 0.2), 16.0);
        QCOMPARE(u.playingBarHeight(4, 16, 0, 0.6), 4.0);
        QVERIFY(qAbs(u.playingBarHeight(4, 16, 0, 0.4) - 10) < 1e-9);
        QVERIFY(qAbs(u.playingBarHeight(4, 16, 0, 800.0) - 10) < 1e-6);
        QCOMPARE(u.playingBarHeight(10, 22, 0.25, 0), 22.0); // the phase shifts by a fraction of the period
        for (double t = 0; t < 2; t += 0.013) {
            const double h = u.playingBarHeight(10, 22, 0.35, t);
            QVERIFY(h >= 10 && h <= 22);
        }
    }
};

LIRRA_TEST_CLASS(ListValuesTest)
#include "tst_listvalues.moc"
