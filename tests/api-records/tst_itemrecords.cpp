#include "RecordSupport.h"
#include "api/ItemRecords.h"
#include "common/TestMain.h"

#include <QSet>

using namespace lirra;
using namespace lirra::test;

class ItemRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodesServerPage()
    {
        const auto page = json::decode<BaseItemDtoQueryResult>(fixture("items-page.json"));
        QCOMPARE(page.StartIndex, 100);
        QCOMPARE(page.TotalRecordCount, 1204);
        QCOMPARE(page.Items.size(), 3);

        const BaseItemDto &track = page.Items.at(0);
        QCOMPARE(track.Id, QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90"));
        QCOMPARE(track.Name, QStringLiteral("Paper Lanterns"));
        QCOMPARE(track.RunTimeTicks, 2413061224LL);
        QCOMPARE(track.NormalizationGain, -7.41);
        QVERIFY(!track.AlbumNormalizationGain);
        QCOMPARE(track.ArtistItems->size(), 2);
        QCOMPARE(track.ArtistItems->at(1).Name, QStringLiteral("Mira Sol"));
        QCOMPARE(track.ImageTags->value(QStringLiteral("Primary")), QStringLiteral("f00dfeedf00dfeedf00dfeedf00dfeed"));
        QCOMPARE(track.DateCreated, QStringLiteral("2024-03-17T19:02:11.4467281Z"));
        QVERIFY(track.UserData->IsFavorite);
        QCOMPARE(track.UserData->PlayCount, 12);
        QCOMPARE(track.UserData->Key, QStringLiteral("Harbour Lights-Paper Lanterns-0001-0003"));
        // "Type" fills streamType; the image stream comes first.
        QCOMPARE(track.MediaStreams->at(0).streamType, QStringLiteral("EmbeddedImage"));
        QCOMPARE(track.MediaStreams->at(1).streamType, QStringLiteral("Audio"));
        QCOMPARE(track.MediaStreams->at(1).SampleRate, 44100);
        QCOMPARE(track.MediaStreams->at(1).BitRate, 912345);
        QVERIFY(!track.CollectionType);

        const BaseItemDto &album = page.Items.at(1);
        QVERIFY(album.ImageTags && album.ImageTags->isEmpty());
        QVERIFY(album.Genres && album.Genres->isEmpty());
        QVERIFY(!album.UserData->LastPlayedDate);
        QCOMPARE(page.Items.at(2).CollectionType, CollectionType::music);
    }

    void reEncodesWhatItRead()
    {
        const auto page = json::decode<BaseItemDtoQueryResult>(fixture("items-page.json"));
        const QByteArray once = json::encode(page);
        QCOMPARE(json::encode(json::decode<BaseItemDtoQueryResult>(once)), once);

        const QJsonObject track = json::toValue(page.Items.at(0)).toObject();
        const QSet<QString> expected{"Album", "AlbumArtist", "AlbumArtists", "ArtistItems", "AlbumId", "AlbumPrimaryImageTag",
                                     "DateCreated", "Genres", "Name", "Id", "BackdropImageTags", "ImageTags", "IndexNumber",
                                     "ParentIndexNumber", "ParentBackdropImageTags", "ParentId", "SortName", "ProductionYear",
                                     "RunTimeTicks", "NormalizationGain", "UserData", "MediaStreams"};
        const QStringList keys = track.keys();
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()), expected);
        QCOMPARE(track.value("UserData").toObject().keys(),
                 (QStringList{"IsFavorite", "Key", "LastPlayedDate", "PlayCount"}));
        QCOMPARE(track.value("MediaStreams").toArray().at(1).toObject().value("Type").toString(), QStringLiteral("Audio"));

        // Present but empty is not absent.
        const QJsonObject album = json::toValue(page.Items.at(1)).toObject();
        QCOMPARE(album.value("ImageTags"), QJsonValue(QJsonObject()));
        QCOMPARE(album.value("BackdropImageTags"), QJsonValue(QJsonArray()));
    }

    void bareItem()
    {
        const auto item = json::decode<BaseItemDto>(R"({"Id":"0123456789abcdef0123456789abcdef"})");
        QVERIFY(!item.Name && !item.UserData && !item.ImageTags && !item.MediaStreams);
        QCOMPARE(json::encode(item), QByteArray(R"({"Id":"0123456789abcdef0123456789abcdef"})"));
    }

    void integersKeepSixtyFourBits()
    {
        const auto item = json::decode<BaseItemDto>(R"({"Id":"x","RunTimeTicks":9223372036854775807,"IndexNumber":-9007199254740993})");
        QCOMPARE(*item.RunTimeTicks, std::numeric_limits<qint64>::max());
        QCOMPARE(*item.IndexNumber, -9007199254740993LL);
        QCOMPARE(json::decode<BaseItemDto>(json::encode(item)).RunTimeTicks, item.RunTimeTicks);
    }

    // A view kind newer than our list reads as `unknown` instead of failing the page of views.
    void collectionTypes_data()
    {
        QTest::addColumn<QString>("wire");
        QTest::addColumn<CollectionType>("decoded");
        QTest::addColumn<bool>("constructs");
        QTest::newRow("music") << "music" << CollectionType::music << true;
        QTest::newRow("playlists") << "playlists" << CollectionType::playlists << true;
        QTest::newRow("folders") << "folders" << CollectionType::folders << true;
        QTest::newRow("unknown itself") << "unknown" << CollectionType::unknown << true;
        QTest::newRow("other letter case") << "Music" << CollectionType::unknown << false;
        QTest::newRow("newer kind") << "audiobooks" << CollectionType::unknown << false;
        QTest::newRow("empty") << "" << CollectionType::unknown << false;
    }
    void collectionTypes()
    {
        QFETCH(QString, wire);
        QFETCH(CollectionType, decoded);
        QFETCH(bool, constructs);
        const QByteArray doc = editDocument(fixture("items-page.json"), QStringLiteral("Items[2].CollectionType"), QJsonValue(wire));
        const auto page = json::decode<BaseItemDtoQueryResult>(doc);
        QCOMPARE(page.Items.at(2).CollectionType, decoded);
        QCOMPARE(collectionTypeFromWireValue(wire).has_value(), constructs);
        if (constructs)
            QCOMPARE(wireValue(decoded), wire);
    }

    void collectionTypeWireValuesInOrder()
    {
        const QStringList wires{"unknown", "movies",   "tvshows", "music",  "musicvideos", "trailers", "homevideos",
                                "boxsets", "books",    "photos",  "livetv", "playlists",   "folders"};
        for (int i = 0; i < wires.size(); ++i) {
            QCOMPARE(wireValue(CollectionType(i)), wires.at(i));
            QCOMPARE(collectionTypeFromWireValue(wires.at(i)), CollectionType(i));
        }
    }

    void identityIsTheId()
    {
        auto a = json::decode<BaseItemDto>(R"({"Id":"abc","Name":"One","UserData":{"IsFavorite":false,"PlayCount":1}})");
        auto b = json::decode<BaseItemDto>(R"({"Id":"abc","Name":"Two","UserData":{"IsFavorite":true,"PlayCount":9}})");
        auto c = json::decode<BaseItemDto>(R"({"Id":"abd","Name":"One","UserData":{"IsFavorite":false,"PlayCount":1}})");
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        QVERIFY(!(a == c));
        QSet<BaseItemDto> set{a, b, c};
        QCOMPARE(set.size(), 2);
    }

    void refusesNonFiniteGains()
    {
        BaseItemDto item;
        item.Id = QStringLiteral("abc");
        item.NormalizationGain = std::numeric_limits<double>::quiet_NaN();
        QVERIFY_THROWS_EXCEPTION(json::JsonError, json::encode(item));
        item.NormalizationGain.reset();
        item.AlbumNormalizationGain = -std::numeric_limits<double>::infinity();
        BaseItemDtoQueryResult page{{item}, 0, 1};
        try {
            json::encode(page);
            QFAIL("wrote a non-finite gain");
        } catch (const json::JsonError &e) {
            QCOMPARE(e.path(), QStringLiteral("Items[0].AlbumNormalizationGain"));
        }
    }

    void sortOrder()
    {
        QCOMPARE(allSortOrders(), (QList<SortOrder>{SortOrder::Ascending, SortOrder::Descending}));
        QCOMPARE(sortOrderFromWireValue("Descending"), SortOrder::Descending);
        QVERIFY(!sortOrderFromWireValue("descending"));
        QVERIFY(!sortOrderFromWireValue(" Ascending"));
        QCOMPARE(wireValue(SortOrder::Ascending), QStringLiteral("Ascending"));
        QCOMPARE(displayName(SortOrder::Descending), QStringLiteral("Descending"));
        QCOMPARE(json::encode(SortOrder::Descending), QByteArray("\"Descending\""));
        QVERIFY_THROWS_EXCEPTION(json::JsonError, json::decode<SortOrder>("\"ascending\""));
    }

    void sortKeys()
    {
        const QStringList wires{"Default",         "AiredEpisodeOrder", "Album",          "AlbumArtist",       "Artist",
                                "DateCreated",     "OfficialRating",    "DatePlayed",     "PremiereDate",      "StartDate",
                                "SortName",        "Name",              "Random",         "Runtime",           "CommunityRating",
                                "ProductionYear",  "PlayCount",         "CriticRating",   "IsFolder",          "IsUnplayed",
                                "IsPlayed",        "SeriesSortName",    "VideoBitRate",   "AirTime",           "Studio",
                                "IsFavoriteOrLiked", "DateLastContentAdded", "SeriesDatePlayed", "ParentIndexNumber",
                                "IndexNumber",     "SimilarityScore",   "SearchScore"};
        QCOMPARE(wires.size(), 32);
        for (int i = 0; i < wires.size(); ++i)
            QCOMPARE(wireValue(ItemSortBy(i)), wires.at(i));
        QCOMPARE(sortByQueryValue({ItemSortBy::DateCreated, ItemSortBy::SortName}), QStringLiteral("DateCreated,SortName"));
        QCOMPARE(sortByQueryValue({ItemSortBy::SortName}), QStringLiteral("SortName"));
        QCOMPARE(sortByQueryValue({}), QString());
    }
};

LIRRA_TEST_CLASS(ItemRecordsTest)
#include "tst_itemrecords.moc"
