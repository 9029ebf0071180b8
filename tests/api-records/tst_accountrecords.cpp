#include "RecordSupport.h"
#include "api/AccountRecords.h"
#include "common/TestMain.h"

using namespace lirra;
using namespace lirra::test;

class AccountRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodesServerAnswers()
    {
        const auto auth = json::decode<AuthenticationResult>(fixture("auth-result.json"));
        QCOMPARE(auth.User.Id, QStringLiteral("4f5e6d7c8b9a0f1e2d3c4b5a69788796"));
        QCOMPARE(auth.User.Name, QStringLiteral("ada"));
        QCOMPARE(auth.User.PrimaryImageTag, QStringLiteral("aaaabbbbccccddddeeeeffff00001111"));
        QCOMPARE(auth.AccessToken, QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f9"));

        const auto info = json::decode<PublicSystemInfo>(fixture("system-info-public.json"));
        QCOMPARE(info.ServerName, QStringLiteral("living-room"));
        QCOMPARE(info.Version, QStringLiteral("10.10.3"));
        const auto empty = json::decode<PublicSystemInfo>("{}");
        QVERIFY(!empty.ServerName && !empty.Version);
        QCOMPARE(json::encode(empty), QByteArray("{}"));

        const auto qc = json::decode<QuickConnectResult>(fixture("quickconnect.json"));
        QVERIFY(!qc.Authenticated);
        QCOMPARE(qc.Code, QStringLiteral("482913"));
        QCOMPARE(qc.Secret.size(), 64);

        QCOMPARE(json::decode<PlaylistDto>(fixture("playlist.json")).OpenAccess, true);
        QVERIFY(!json::decode<PlaylistDto>("{}").OpenAccess);
    }

    void decodesLyrics()
    {
        const auto dto = json::decode<LyricDto>(fixture("lyrics.json"));
        QCOMPARE(dto.Lyrics.size(), 3);
        const LyricLine &first = dto.Lyrics.at(0);
        QCOMPARE(first.Start, 125000000LL);
        QCOMPARE(first.Cues->size(), 3);
        QCOMPARE(first.Cues->at(0).End, 131000000LL);
        QVERIFY(!first.Cues->at(1).End); // null
        QVERIFY(!first.Cues->at(2).End); // missing
        QCOMPARE(first.Cues->at(2).Position, 40); // beyond the text, kept as received
        QCOMPARE(dto.Lyrics.at(1).Text, QString());
        QVERIFY(!dto.Lyrics.at(1).Cues);
        QVERIFY(!dto.Lyrics.at(2).Cues); // null
    }

    void writtenForms_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("password sign-in, empty password")
            << json::encode(AuthReqBody{QStringLiteral("ada"), QString()}) << QByteArray(R"({"Pw":"","Username":"ada"})");
        QTest::newRow("quick connect sign-in")
            << json::encode(QuickConnectDto{QStringLiteral("s3")}) << QByteArray(R"({"Secret":"s3"})");
        QTest::newRow("new playlist, all fields")
            << json::encode(CreatePlaylistDto{QStringLiteral("Road"), QStringList{"a", "b"}, QStringLiteral("u"),
                                              QStringLiteral("Audio"), false})
            << QByteArray(R"({"Ids":["a","b"],"IsPublic":false,"MediaType":"Audio","Name":"Road","UserId":"u"})");
        QTest::newRow("new playlist, ids absent")
            << json::encode(CreatePlaylistDto{QStringLiteral("Road"), std::nullopt, std::nullopt, std::nullopt, std::nullopt})
            << QByteArray(R"({"Name":"Road"})");
        QTest::newRow("new playlist, ids empty")
            << json::encode(CreatePlaylistDto{std::nullopt, QStringList{}, std::nullopt, std::nullopt, std::nullopt})
            << QByteArray(R"({"Ids":[]})");
        QTest::newRow("playlist update")
            << json::encode(UpdatePlaylistDto{QStringLiteral("Road trip"), true}) << QByteArray(R"({"IsPublic":true,"Name":"Road trip"})");
        QTest::newRow("plain lyric line")
            << json::encode(json::decode<LyricLine>(R"({"Text":"la la","Start":null,"Cues":null})")) << QByteArray(R"({"Text":"la la"})");
        QTest::newRow("timed lyric line")
            << json::encode(LyricLine{QStringLiteral("la"), 10, QList<LyricLineCue>{{0, 2, 10, std::nullopt}, {3, 5, 20, 30}}})
            << QByteArray(R"({"Cues":[{"EndPosition":2,"Position":0,"Start":10},{"End":30,"EndPosition":5,"Position":3,"Start":20}],"Start":10,"Text":"la"})");
    }
    void writtenForms()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, expected);
        QCOMPARE(written, expected);
    }
};

LIRRA_TEST_CLASS(AccountRecordsTest)
#include "tst_accountrecords.moc"
