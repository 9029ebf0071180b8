// Decodes one page of 10,000 audio items shaped like a real server's answer (about fifty keys per
// item, media streams, user data, image tags and the many fields the client ignores) and prints
// the items per second next to the cost of Qt's bare parse of the same bytes and of the SIMD
// parser's bare DOM. Target: the full decode costs at most Qt's bare parse (ratio full/bare 1.0).

#include "api/ItemRecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <simdjson.h>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int itemCount = 10000;
constexpr int rounds = 7;

QString hexId(QRandomGenerator &rng)
{
    QString s;
    s.reserve(32);
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i)
        s.append(QLatin1Char(digits[rng.bounded(16)]));
    return s;
}

QByteArray makePage()
{
    QRandomGenerator rng(42);
    const QString serverId = hexId(rng);
    QByteArray out;
    out.reserve(itemCount * 3200);
    out += "{\"Items\":[";
    for (int i = 0; i < itemCount; ++i) {
        const QString id = hexId(rng), albumId = hexId(rng), artistId = hexId(rng), parentId = albumId;
        const QString tag = hexId(rng), albumTag = hexId(rng);
        const QString name = QStringLiteral("Track number %1 — “Ünïcode” title").arg(i);
        const QString artist = QStringLiteral("Artist %1").arg(i % 97);
        const QString album = QStringLiteral("Album %1").arg(i / 12);
        const qint64 ticks = 1200000000LL + rng.bounded(2000000000);
        const QString item = QStringLiteral(
            R"({"Name":"%1","ServerId":"%2","Id":"%3","Etag":"%4","DateCreated":"2023-05-%5T12:34:56.1234567Z",)"
            R"("CanDelete":false,"CanDownload":true,"HasLyrics":%6,"Container":"flac","SortName":"%7",)"
            R"("PremiereDate":"2001-01-01T00:00:00.0000000Z","ExternalUrls":[],"Path":"/music/%8/%9.flac",)"
            R"("EnableMediaSourceDisplay":true,"ChannelId":null,"Taglines":[],"Genres":["Rock","Alternative"],)"
            R"("RunTimeTicks":%10,"PlayAccess":"Full","ProductionYear":%11,"IndexNumber":%12,"ParentIndexNumber":1,)"
            R"("RemoteTrailers":[],"ProviderIds":{"MusicBrainzTrack":"%13","MusicBrainzAlbum":"%14"},"IsFolder":false,)"
            R"("ParentId":"%15","Type":"Audio","People":[],"Studios":[],)"
            R"("GenreItems":[{"Name":"Rock","Id":"%16"},{"Name":"Alternative","Id":"%17"}],)"
            R"("ParentLogoItemId":"%18","ParentBackdropItemId":"%18","ParentBackdropImageTags":["%19"],)"
            R"("LocalTrailerCount":0,"UserData":{"PlaybackPositionTicks":0,"PlayCount":%20,"IsFavorite":%21,)"
            R"("LastPlayedDate":"2024-02-11T08:15:00.0000000Z","Played":true,"Key":"%22-%23","ItemId":"%3"},)"
            R"("SpecialFeatureCount":0,"DisplayPreferencesId":"%24","Tags":[],"PrimaryImageAspectRatio":1,)"
            R"("Artists":["%25"],"ArtistItems":[{"Name":"%25","Id":"%18"}],"Album":"%26","AlbumId":"%15",)"
            R"("AlbumPrimaryImageTag":"%27","AlbumArtist":"%25","AlbumArtists":[{"Name":"%25","Id":"%18"}],)"
            R"("MediaStreams":[{"Codec":"flac","TimeBase":"1/44100","VideoRange":"Unknown","VideoRangeType":"Unknown",)"
            R"("AudioSpatialFormat":"None","LocalizedDefault":"Default","LocalizedExternal":"External",)"
            R"("DisplayTitle":"FLAC - Stereo","IsInterlaced":false,"IsAVC":false,"ChannelLayout":"stereo",)"
            R"("BitRate":%28,"BitDepth":16,"Channels":2,"SampleRate":44100,"IsDefault":false,"IsForced":false,)"
            R"("IsHearingImpaired":false,"Type":"Audio","Index":0,"IsExternal":false,"IsTextSubtitleStream":false,)"
            R"("SupportsExternalStream":false,"Level":0},{"Codec":"mjpeg","ColorSpace":"bt470bg","TimeBase":"1/90000",)"
            R"("IsInterlaced":false,"IsAVC":false,"BitDepth":8,"RefFrames":1,"IsDefault":false,"IsForced":false,)"
            R"("Height":600,"Width":600,"Type":"EmbeddedImage","Index":1,"IsExternal":false,"Level":-99}],)"
            R"("ImageTags":{"Primary":"%29"},"BackdropImageTags":[],"ImageBlurHashes":{"Primary":{"%29":"WBF~X3%30"}},)"
            R"("LocationType":"FileSystem","MediaType":"Audio","NormalizationGain":-%31})");
        const QString filled = item.arg(name, serverId, id, hexId(rng), QString::number(10 + i % 18), i % 5 ? "false" : "true",
                                        name.toLower(), artist, QString::number(i))
                                   .arg(ticks)
                                   .arg(1970 + i % 50)
                                   .arg(1 + i % 12)
                                   .arg(hexId(rng), hexId(rng), parentId, hexId(rng), hexId(rng), artistId, tag)
                                   .arg(i % 40)
                                   .arg(i % 7 ? "false" : "true")
                                   .arg(artistId, hexId(rng), hexId(rng), artist, album, albumTag)
                                   .arg(800000 + i)
                                   .arg(tag, QStringLiteral("xu%1").arg(i))
                                   .arg(5.0 + (i % 100) / 10.0);
        if (i)
            out += ',';
        out += filled.toUtf8();
    }
    out += "],\"TotalRecordCount\":" + QByteArray::number(itemCount) + ",\"StartIndex\":0}";
    return out;
}

template <typename F>
double bestSeconds(F &&f)
{
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray page = makePage();

    // Check the page is what it claims before timing it.
    const auto check = lirra::json::decode<lirra::BaseItemDtoQueryResult>(page);
    const int keys = QJsonDocument::fromJson(page).object().value(QLatin1String("Items")).toArray().at(0).toObject().size();
    if (check.Items.size() != itemCount || !check.Items.at(0).UserData || !check.Items.at(0).MediaStreams) {
        std::fprintf(stderr, "the generated page did not decode as expected\n");
        return 1;
    }

    qsizetype sink = 0;
    const double bare = bestSeconds([&] { sink += QJsonDocument::fromJson(page).object().size(); });
    const double full = bestSeconds([&] { sink += lirra::json::decode<lirra::BaseItemDtoQueryResult>(page).Items.size(); });
    simdjson::dom::parser simd;
    const double dom = bestSeconds([&] { sink += simd.parse(page.constData(), size_t(page.size())).is_object(); });

    std::printf("page: %d items, %d keys per item, %.1f MB\n", itemCount, keys, page.size() / 1e6);
    std::printf("bare parse (QJsonDocument::fromJson): %.1f ms\n", bare * 1e3);
    std::printf("bare parse (SIMD DOM): %.1f ms\n", dom * 1e3);
    std::printf("full decode (parse + records): %.1f ms, %.0f items/s\n", full * 1e3, itemCount / full);
    std::printf("ratio full/dom: %.2fx\n", full / dom);
    std::printf("ratio full/bare: %.2fx (target at most 1.0x)\n", full / bare);
    return sink == 0;
}
