// The album artists page's loader in eager mode against the stand-in serving 50,000 album
// artists: the whole list in pages of 500. Prints wall time, requests and the growth of peak
// RSS. The stand-in runs in a forked child, so the memory figures are the client's own.

#include "common/BenchSupport.h"
#include "common/ChildStandin.h"
#include "model/ArtistMetadata.h"
#include "session/PagedListLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace lirra;
using namespace lirra::bench;

namespace {

constexpr int kArtists = 50000;

} // namespace

int main(int argc, char **argv)
{
    ChildStandin server;
    if (!server.start(argc, argv, [](standin::StandinLibrary &library) {
            return library.generateLargeLibrary(0, kArtists, kArtists);
        }))
        return 1;

    QCoreApplication app(argc, argv);
    const QString viewId = server.viewId();
    JellyfinClient client = server.client();

    using Loader = PagedListLoader<ArtistMetadata>;
    Loader loader(QStringLiteral("AlbumArtistsPageViewModel"), 100, 500);
    int requests = 0;
    const Loader::Fetch fetch = [&client, &requests, viewId](qint64 start, qint64 limit) -> QCoro::Task<Loader::Page> {
        ++requests;
        const BaseItemDtoQueryResult result = co_await client.getAlbumArtists(viewId, QString(), int(start), int(limit),
                                                                               false, SortOrder::Ascending, false);
        Loader::Page page;
        page.items.reserve(result.Items.size());
        for (const BaseItemDto &item : result.Items)
            page.items.append(ArtistMetadata{item});
        page.total = result.TotalRecordCount;
        co_return page;
    };

    const qint64 rssBefore = peakRssKb();
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    // A named lambda: its captures must outlive the coroutine, which suspends.
    auto body = [&]() -> QCoro::Task<void> {
        co_await loader.load(true, fetch);
        done = true;
    };
    auto run = body();
    runUntil(done);
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    const qint64 rssAfter = peakRssKb();

    std::printf("eager load: %d album artists in %d requests of up to 500, %.1f ms wall\n", loader.count(), requests,
                wallMs);
    std::printf("peak RSS growth %.1f MB (before %.1f MB, after %.1f MB)\n", double(rssAfter - rssBefore) / 1024.0,
                double(rssBefore) / 1024.0, double(rssAfter) / 1024.0);
    server.stop();
    const bool complete = loader.count() == kArtists && loader.state() == Loader::State::success;
    if (!complete)
        std::fprintf(stderr, "incomplete: %d album artists, state %d\n", loader.count(), int(loader.state()));
    return complete ? 0 : 1;
}
