// The stand-in serving 50,000 tracks, 5,000 albums and 2,000 album artists: fetch every album
// artist in pages of 500, every album in pages of 100 and every track in pages of 500, keeping
// the decoded records. Prints wall time, requests, bytes and the growth of peak RSS. The stand-in
// runs in a forked child, so the memory figures are the client's own.

#include "common/BenchSupport.h"
#include "common/ChildStandin.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <cstdio>

using namespace lirra;
using namespace lirra::bench;

namespace {

struct Totals {
    int requests = 0;
    qint64 bytes = 0;
};

QCoro::Task<QList<BaseItemDto>> fetchAll(JellyfinClient client, QString viewId, QString kind, int pageSize,
                                         Totals *totals)
{
    QList<BaseItemDto> all;
    int start = 0;
    for (;;) {
        BaseItemDtoQueryResult page;
        if (kind == QLatin1String("MusicArtist")) {
            page = co_await client.getAlbumArtists(viewId, QString(), start, pageSize, false, SortOrder::Ascending, false);
        } else {
            QueryItems query{{"IncludeItemTypes", kind},
                             {"Limit", QString::number(pageSize)},
                             {"ParentId", viewId},
                             {"Recursive", "true"},
                             {"SortBy", "SortName"},
                             {"SortOrder", "Ascending"},
                             {"StartIndex", QString::number(start)}};
            page = co_await client.getItems(std::move(query));
        }
        ++totals->requests;
        // A paged loader that knows the total reserves once instead of doubling as it goes.
        if (all.isEmpty())
            all.reserve(qsizetype(page.TotalRecordCount));
        all.append(page.Items);
        start += int(page.Items.size());
        if (page.Items.isEmpty() || start >= page.TotalRecordCount)
            break;
    }
    co_return all;
}

} // namespace

int main(int argc, char **argv)
{
    ChildStandin server;
    if (!server.start(argc, argv, [](standin::StandinLibrary &library) {
            return library.generateLargeLibrary(50000, 5000, 2000);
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

    const qint64 rssBefore = peakRssKb();
    QElapsedTimer clock;
    clock.start();
    Totals artists, albums, tracks;
    QList<BaseItemDto> artistItems, albumItems, trackItems;
    bool done = false;
    bool failed = false;
    // A named lambda: its captures must outlive the coroutine, which suspends.
    auto body = [&]() -> QCoro::Task<void> {
        try {
            QElapsedTimer part;
            part.start();
            artistItems = co_await fetchAll(client, viewId, QStringLiteral("MusicArtist"), 500, &artists);
            std::printf("album artists %6lld in %4d requests, %8.1f ms\n", qlonglong(artistItems.size()),
                        artists.requests, double(part.nsecsElapsed()) / 1e6);
            part.restart();
            albumItems = co_await fetchAll(client, viewId, QStringLiteral("MusicAlbum"), 100, &albums);
            std::printf("albums        %6lld in %4d requests, %8.1f ms\n", qlonglong(albumItems.size()),
                        albums.requests, double(part.nsecsElapsed()) / 1e6);
            part.restart();
            trackItems = co_await fetchAll(client, viewId, QStringLiteral("Audio"), 500, &tracks);
            std::printf("tracks        %6lld in %4d requests, %8.1f ms\n", qlonglong(trackItems.size()),
                        tracks.requests, double(part.nsecsElapsed()) / 1e6);
        } catch (const lirra::Error &e) {
            std::fprintf(stderr, "fetch failed: %s\n", e.what());
            failed = true;
        }
        done = true;
    };
    auto task = body();
    runUntil(done);
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    const qint64 rssAfter = peakRssKb();

    const int requests = artists.requests + albums.requests + tracks.requests;
    std::printf("wall %.1f ms, %d requests, %.1f MB received\n", wallMs, requests, double(bytes) / 1e6);
    std::printf("peak RSS growth %.1f MB (before %.1f MB, after %.1f MB); target under 150 MB\n",
                double(rssAfter - rssBefore) / 1024.0, double(rssBefore) / 1024.0, double(rssAfter) / 1024.0);
    std::printf("retained RSS growth %.1f MB with %lld records held\n", double(currentRssKb() - rssBefore) / 1024.0,
                qlonglong(artistItems.size() + albumItems.size() + trackItems.size()));
    server.stop();
    const bool complete = artistItems.size() == 2000 && albumItems.size() == 5000 && trackItems.size() == 50000;
    if (!complete)
        std::fprintf(stderr, "incomplete: %lld artists, %lld albums, %lld tracks\n", qlonglong(artistItems.size()),
                     qlonglong(albumItems.size()), qlonglong(trackItems.size()));
    return failed || !complete ? 1 : 0;
}
