// The stand-in serving 50,000 tracks, 5,000 albums and 2,000 album artists: every album artist,
// every album and every track loaded by the product's paged loader in eager mode, as a list
// page holds them (artists in pages of 500, albums of 100, tracks of 500, each item wrapped as
// the page wraps it). Prints wall time, requests, bytes and the growth of peak RSS. The
// stand-in runs in a forked child, so the memory figures are the client's own.

#include "common/BenchSupport.h"
#include "common/ChildStandin.h"
#include "model/AlbumMetadata.h"
#include "model/ArtistMetadata.h"
#include "model/TrackMetadata.h"
#include "session/PagedListLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <cstdio>
#include <functional>

using namespace lirra;
using namespace lirra::bench;

namespace {

constexpr int kTracks = 50000;
constexpr int kAlbums = 5000;
constexpr int kArtists = 2000;

// One list's figures.
struct Loaded {
    int count = 0;
    int requests = 0;
    double ms = 0;
    bool complete = false;
};

// An eager load of one list through the loader; `page` asks the server for one page.
template <typename T>
Loaded loadAll(const QString &label, qint64 eagerPageSize, int expected,
               std::function<QCoro::Task<BaseItemDtoQueryResult>(qint64, qint64)> page, PagedListLoader<T> *&keep)
{
    using Loader = PagedListLoader<T>;
    auto *loader = new Loader(label, 100, eagerPageSize);
    keep = loader;
    Loaded out;
    const typename Loader::Fetch fetch = [page, &out](qint64 start, qint64 limit) -> QCoro::Task<typename Loader::Page> {
        ++out.requests;
        const BaseItemDtoQueryResult result = co_await page(start, limit);
        typename Loader::Page items;
        items.items.reserve(result.Items.size());
        for (const BaseItemDto &item : result.Items) {
            T value;
            value.raw = item;
            items.items.append(std::move(value));
        }
        items.total = result.TotalRecordCount;
        co_return items;
    };
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    // A named lambda: its captures must outlive the coroutine, which suspends.
    auto body = [&]() -> QCoro::Task<void> {
        co_await loader->load(true, fetch);
        done = true;
    };
    auto run = body();
    runUntil(done);
    out.ms = double(clock.nsecsElapsed()) / 1e6;
    out.count = loader->count();
    out.complete = out.count == expected && loader->state() == PagedListLoaderBase::State::success;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    ChildStandin server;
    if (!server.start(argc, argv, [](standin::StandinLibrary &library) {
            return library.generateLargeLibrary(kTracks, kAlbums, kArtists);
        }))
        return 1;

    QCoreApplication app(argc, argv);
    const QString viewId = server.viewId();
    JellyfinClient client = server.client();

    // Answer bytes as the server declared them.
    qint64 bytes = 0;
    QObject::connect(client.httpClient().networkAccessManager(), &QNetworkAccessManager::finished,
                     [&bytes](QNetworkReply *reply) {
                         bytes += reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
                     });
    const auto itemsOfKind = [client, viewId](QString kind) {
        return [client, viewId, kind](qint64 start, qint64 limit) -> QCoro::Task<BaseItemDtoQueryResult> {
            QueryItems query{{"IncludeItemTypes", kind},
                             {"Limit", QString::number(limit)},
                             {"ParentId", viewId},
                             {"Recursive", "true"},
                             {"SortBy", "SortName"},
                             {"SortOrder", "Ascending"},
                             {"StartIndex", QString::number(start)}};
            co_return co_await client.getItems(std::move(query));
        };
    };

    const qint64 rssBefore = peakRssKb();
    QElapsedTimer clock;
    clock.start();
    PagedListLoader<ArtistMetadata> *artistList = nullptr;
    PagedListLoader<AlbumMetadata> *albumList = nullptr;
    PagedListLoader<TrackMetadata> *trackList = nullptr;
    const Loaded artists = loadAll<ArtistMetadata>(
        QStringLiteral("AlbumArtistsPageViewModel"), 500, kArtists,
        [client, viewId](qint64 start, qint64 limit) {
            return client.getAlbumArtists(viewId, QString(), int(start), int(limit), false, SortOrder::Ascending, false);
        },
        artistList);
    const Loaded albums = loadAll<AlbumMetadata>(QStringLiteral("AlbumsPageViewModel"), 100, kAlbums,
                                                 itemsOfKind(QStringLiteral("MusicAlbum")), albumList);
    const Loaded tracks = loadAll<TrackMetadata>(QStringLiteral("SongsPageViewModel"), 500, kTracks,
                                                 itemsOfKind(QStringLiteral("Audio")), trackList);
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    const qint64 rssAfter = peakRssKb();
    const qint64 retained = currentRssKb() - rssBefore;
    server.stop();

    const bool complete = artists.complete && albums.complete && tracks.complete;
    if (!complete)
        std::fprintf(stderr, "incomplete: %d artists, %d albums, %d tracks\n", artists.count, albums.count, tracks.count);
    std::printf("album artists: %d in %d requests, %.1f ms\n", artists.count, artists.requests, artists.ms);
    std::printf("albums: %d in %d requests, %.1f ms\n", albums.count, albums.requests, albums.ms);
    std::printf("tracks: %d in %d requests, %.1f ms\n", tracks.count, tracks.requests, tracks.ms);
    std::printf("wall: %.1f ms\n", wallMs);
    std::printf("requests: %d\n", artists.requests + albums.requests + tracks.requests);
    std::printf("received: %.1f MB\n", double(bytes) / 1e6);
    std::printf("retained rss growth: %.1f MB\n", double(retained) / 1024.0);
    std::printf("peak rss growth: %.1f MB (target under 150 MB)\n", double(rssAfter - rssBefore) / 1024.0);
    delete artistList;
    delete albumList;
    delete trackList;
    return complete ? 0 : 1;
}
