// Every record against edited server answers: what must fail, and what reads as absent.

#include "RecordSupport.h"
#include "api/AccountRecords.h"
#include "api/ReportRecords.h"
#include "common/TestMain.h"

using namespace lirra;
using namespace lirra::test;

namespace {
const QHash<QString, ReEncoder> &codecs()
{
    static const QHash<QString, ReEncoder> c{
        {"BaseItemDtoQueryResult", reEncoder<BaseItemDtoQueryResult>()},
        {"AuthenticationResult", reEncoder<AuthenticationResult>()},
        {"PublicSystemInfo", reEncoder<PublicSystemInfo>()},
        {"QuickConnectResult", reEncoder<QuickConnectResult>()},
        {"PlaylistDto", reEncoder<PlaylistDto>()},
        {"LyricDto", reEncoder<LyricDto>()},
        {"PlaybackProgressInfo", reEncoder<PlaybackProgressInfo>()},
        {"PlaybackStartInfo", reEncoder<PlaybackStartInfo>()},
        {"PlaybackStopInfo", reEncoder<PlaybackStopInfo>()},
    };
    return c;
}

const char *fixtureOf(const QString &record)
{
    static const QHash<QString, const char *> f{
        {"BaseItemDtoQueryResult", "items-page.json"}, {"AuthenticationResult", "auth-result.json"},
        {"PublicSystemInfo", "system-info-public.json"}, {"QuickConnectResult", "quickconnect.json"},
        {"PlaylistDto", "playlist.json"},                {"LyricDto", "lyrics.json"},
        {"PlaybackProgressInfo", "playback-progress.json"}, {"PlaybackStartInfo", "playback-progress.json"},
        {"PlaybackStopInfo", "playback-stopped.json"},
    };
    return f.value(record);
}
} // namespace

class RecordStrictnessTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fixturesDecode_data()
    {
        QTest::addColumn<QString>("record");
        for (auto it = codecs().begin(); it != codecs().end(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key();
    }
    void fixturesDecode()
    {
        QFETCH(QString, record);
        const QByteArray out = codecs().value(record)(fixture(fixtureOf(record)));
        QVERIFY2(!out.contains("null"), out.constData());
    }

    void rejects_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("edit");
        QTest::addColumn<QString>("errorPath");
        const QString page = QStringLiteral("BaseItemDtoQueryResult");
        auto row = [](const char *name, const QString &record, const char *path, const QVariant &edit, const char *errorPath = nullptr) {
            QTest::newRow(name) << record << QString::fromLatin1(path) << edit
                                << QString::fromLatin1(errorPath ? errorPath : path);
        };
        row("item without Id", page, "Items[0].Id", removeKey());
        row("item with Id null", page, "Items[2].Id", putJson("null"));
        row("Id a number", page, "Items[0].Id", putJson("42"));
        row("artist item without Name", page, "Items[0].ArtistItems[1].Name", removeKey());
        row("album artist Name null", page, "Items[1].AlbumArtists[0].Name", putJson("null"));
        row("album artist without Id", page, "Items[0].AlbumArtists[0].Id", removeKey());
        row("user data without PlayCount", page, "Items[0].UserData.PlayCount", removeKey());
        row("user data without IsFavorite", page, "Items[1].UserData.IsFavorite", removeKey());
        row("favourite flag as text", page, "Items[0].UserData.IsFavorite", putJson("\"true\""));
        row("user data key a number", page, "Items[0].UserData.Key", putJson("7"));
        row("user data an array", page, "Items[0].UserData", putJson("[]"));
        row("fractional ticks", page, "Items[0].RunTimeTicks", putJson("1.5"));
        row("ticks as text", page, "Items[0].RunTimeTicks", putJson("\"2413061224\""));
        row("ticks beyond 64 bits", page, "Items[0].RunTimeTicks", putJson("1e19"));
        row("image tag a number", page, "Items[0].ImageTags.Primary", putJson("7"));
        row("image tags an array", page, "Items[0].ImageTags", putJson("[\"x\"]"));
        row("genres an object", page, "Items[0].Genres", putJson("{}"));
        row("genre entry null", page, "Items[0].Genres[1]", putJson("null"));
        row("stream sample rate as text", page, "Items[0].MediaStreams[1].SampleRate", putJson("\"44100\""));
        row("stream type a number", page, "Items[0].MediaStreams[0].Type", putJson("3"));
        row("gain as text", page, "Items[0].NormalizationGain", putJson("\"-7.4\""));
        row("collection type a number", page, "Items[2].CollectionType", putJson("3"));
        row("page without StartIndex", page, "StartIndex", removeKey());
        row("page without TotalRecordCount", page, "TotalRecordCount", removeKey());
        row("page with Items null", page, "Items", putJson("null"));
        row("page with Items an object", page, "Items", putJson("{}"));
        row("page with an item that is a string", page, "Items[1]", putJson("\"x\""));

        const QString auth = QStringLiteral("AuthenticationResult");
        row("sign-in without AccessToken", auth, "AccessToken", removeKey());
        row("sign-in user without Id", auth, "User.Id", removeKey());
        row("sign-in without user", auth, "User", putJson("null"));
        row("user image tag a number", auth, "User.PrimaryImageTag", putJson("1"));
        row("server name a number", QStringLiteral("PublicSystemInfo"), "ServerName", putJson("5"));
        row("version a boolean", QStringLiteral("PublicSystemInfo"), "Version", putJson("false"));

        const QString qc = QStringLiteral("QuickConnectResult");
        row("quick connect without Code", qc, "Code", removeKey());
        row("quick connect Secret null", qc, "Secret", putJson("null"));
        row("quick connect flag as text", qc, "Authenticated", putJson("\"false\""));
        row("open access as text", QStringLiteral("PlaylistDto"), "OpenAccess", putJson("\"yes\""));

        const QString lyrics = QStringLiteral("LyricDto");
        row("lyrics without Lyrics", lyrics, "Lyrics", removeKey());
        row("lyrics with Lyrics null", lyrics, "Lyrics", putJson("null"));
        row("lyric line without Text", lyrics, "Lyrics[1].Text", removeKey());
        row("lyric start fractional", lyrics, "Lyrics[0].Start", putJson("1.25"));
        row("cue without Position", lyrics, "Lyrics[0].Cues[0].Position", removeKey());
        row("cue EndPosition as text", lyrics, "Lyrics[0].Cues[2].EndPosition", putJson("\"44\""));
        row("cue Start null", lyrics, "Lyrics[0].Cues[1].Start", putJson("null"));

        const QString progress = QStringLiteral("PlaybackProgressInfo");
        row("play method in other case", progress, "PlayMethod", putJson("\"transcode\""));
        row("unknown play method", progress, "PlayMethod", putJson("\"Remux\""));
        row("repeat mode in other case", QStringLiteral("PlaybackStartInfo"), "RepeatMode", putJson("\"repeatOne\""));
        row("unknown playback order", progress, "PlaybackOrder", putJson("\"Random\""));
        row("report without CanSeek", progress, "CanSeek", removeKey());
        row("report without ItemId", progress, "ItemId", removeKey());
        row("report item without Id", progress, "Item.Id", removeKey());
        row("queue entry without Id", progress, "NowPlayingQueue", putJson("[{\"PlaylistItemId\":\"p\"}]"), "NowPlayingQueue[0].Id");
        row("stop without Failed", QStringLiteral("PlaybackStopInfo"), "Failed", removeKey());
        row("stop with ItemId null", QStringLiteral("PlaybackStopInfo"), "ItemId", putJson("null"));
    }
    void rejects()
    {
        QFETCH(QString, record);
        QFETCH(QString, path);
        QFETCH(QVariant, edit);
        QFETCH(QString, errorPath);
        const QByteArray doc = editDocument(fixture(fixtureOf(record)), path, editFromRow(edit));
        try {
            codecs().value(record)(doc);
            QFAIL("a bad document decoded");
        } catch (const json::JsonError &e) {
            QCOMPARE(e.path(), errorPath);
            QVERIFY(e.message().contains(errorPath));
        }
    }

    // A null or missing optional value reads as absent and is never written back, not even as null.
    void nullReadsAsAbsent_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("edit");
        const QString page = QStringLiteral("BaseItemDtoQueryResult");
        auto row = [](const char *name, const QString &record, const char *path, const QVariant &edit) {
            QTest::newRow(name) << record << QString::fromLatin1(path) << edit;
        };
        row("album null", page, "Items[0].Album", putJson("null"));
        row("artist list null", page, "Items[0].ArtistItems", putJson("null"));
        row("collection type null", page, "Items[2].CollectionType", putJson("null"));
        row("date text missing", page, "Items[0].DateCreated", removeKey());
        row("image tags null", page, "Items[0].ImageTags", putJson("null"));
        row("ticks null", page, "Items[0].RunTimeTicks", putJson("null"));
        row("gain null", page, "Items[0].NormalizationGain", putJson("null"));
        row("user data null", page, "Items[0].UserData", putJson("null"));
        row("last played null", page, "Items[0].UserData.LastPlayedDate", putJson("null"));
        row("user data key missing", page, "Items[0].UserData.Key", removeKey());
        row("stream type null", page, "Items[0].MediaStreams[1].Type", putJson("null"));
        row("stream codec missing", page, "Items[0].MediaStreams[1].Codec", removeKey());
        row("media streams null", page, "Items[0].MediaStreams", putJson("null"));
        row("user name null", QStringLiteral("AuthenticationResult"), "User.Name", putJson("null"));
        row("user image tag missing", QStringLiteral("AuthenticationResult"), "User.PrimaryImageTag", removeKey());
        row("server name null", QStringLiteral("PublicSystemInfo"), "ServerName", putJson("null"));
        row("open access null", QStringLiteral("PlaylistDto"), "OpenAccess", putJson("null"));
        row("line start null", QStringLiteral("LyricDto"), "Lyrics[0].Start", putJson("null"));
        row("line cues missing", QStringLiteral("LyricDto"), "Lyrics[0].Cues", removeKey());
        row("cue end null", QStringLiteral("LyricDto"), "Lyrics[0].Cues[1].End", putJson("null"));
        row("report item null", QStringLiteral("PlaybackProgressInfo"), "Item", putJson("null"));
        row("report position null", QStringLiteral("PlaybackStartInfo"), "PositionTicks", putJson("null"));
        row("report volume missing", QStringLiteral("PlaybackProgressInfo"), "VolumeLevel", removeKey());
        row("stop position missing", QStringLiteral("PlaybackStopInfo"), "PositionTicks", removeKey());
        row("stop session null", QStringLiteral("PlaybackStopInfo"), "SessionId", putJson("null"));
    }
    void nullReadsAsAbsent()
    {
        QFETCH(QString, record);
        QFETCH(QString, path);
        QFETCH(QVariant, edit);
        const QByteArray original = fixture(fixtureOf(record));
        QVERIFY(!valueAt(original, path).isUndefined()); // the edit changes something
        const QByteArray out = codecs().value(record)(editDocument(original, path, editFromRow(edit)));
        QVERIFY2(valueAt(out, path).isUndefined(), out.constData());
        QVERIFY(!out.contains("null"));
    }
};

LIRRA_TEST_CLASS(RecordStrictnessTest)
#include "tst_strictness.moc"
