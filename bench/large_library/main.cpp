// The stand-in serving 50,000 tracks, 5,000 albums and 2,000 album artists: fetch every album
// artist in pages of 500, every album in pages of 100 and every track in pages of 500, keeping
// the decoded records. Prints wall time, requests, bytes and the growth of peak RSS. The stand-in
// runs in a forked child, so the memory figures are the client's own.

#include "StandinServer.h"
#include "api/JellyfinClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <cstdio>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace lirra;

namespace {

qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Peak and current resident set size of this process, in kB.
qint64 peakRssKb()
{
    return statusKb("VmHWM:");
}

qint64 rssNow()
{
    return statusKb("VmRSS:");
}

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

// The stand-in runs in a child process, so the figures are the client's alone.
struct ServerInfo {
    quint16 port = 0;
    char userId[33] = {};
    char token[33] = {};
    char viewId[33] = {};
    char version[32] = {};
};

[[noreturn]] void runServer(int argc, char **argv, int writeFd)
{
    QCoreApplication app(argc, argv);
    standin::StandinServer server;
    ServerInfo info;
    info.port = server.start();
    auto &library = server.library();
    const QString userId = library.addUser(QStringLiteral("bench"), QStringLiteral("pw"));
    const QString viewId = library.generateLargeLibrary(50000, 5000, 2000);
    const QString token = server.issueToken(userId);
    qstrncpy(info.userId, userId.toLatin1().constData(), sizeof info.userId);
    qstrncpy(info.token, token.toLatin1().constData(), sizeof info.token);
    qstrncpy(info.viewId, viewId.toLatin1().constData(), sizeof info.viewId);
    qstrncpy(info.version, library.serverVersion().toLatin1().constData(), sizeof info.version);
    if (::write(writeFd, &info, sizeof info) != ssize_t(sizeof info))
        ::_exit(1);
    ::close(writeFd);
    ::_exit(app.exec());
}

} // namespace

int main(int argc, char **argv)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return 1;
    const pid_t child = ::fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        ::close(fds[0]);
        runServer(argc, argv, fds[1]);
    }
    ::close(fds[1]);
    ServerInfo info;
    const bool started = ::read(fds[0], &info, sizeof info) == ssize_t(sizeof info) && info.port != 0;
    ::close(fds[0]);
    if (!started) {
        std::fprintf(stderr, "stand-in did not start\n");
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
        return 1;
    }

    QCoreApplication app(argc, argv);
    const QString viewId = QString::fromLatin1(info.viewId);
    User user;
    user.Id = QString::fromLatin1(info.userId);
    const ClientConfiguration config{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(info.port)),
                                     QStringLiteral("Lirra Player"), QStringLiteral("bench"),
                                     QStringLiteral("6F1B0C0E-2D63-4C3B-9E0A-3A5F2E4D1C7B"), QStringLiteral("0.0.0")};
    JellyfinClient client(config, user, QString::fromLatin1(info.token), QString::fromLatin1(info.version));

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
    auto task = [&]() -> QCoro::Task<void> {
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
    }();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    const qint64 rssAfter = peakRssKb();

    const int requests = artists.requests + albums.requests + tracks.requests;
    std::printf("wall %.1f ms, %d requests, %.1f MB received\n", wallMs, requests, double(bytes) / 1e6);
    std::printf("peak RSS growth %.1f MB (before %.1f MB, after %.1f MB); target under 150 MB\n",
                double(rssAfter - rssBefore) / 1024.0, double(rssBefore) / 1024.0, double(rssAfter) / 1024.0);
    std::printf("retained RSS growth %.1f MB with %lld records held\n", double(rssNow() - rssBefore) / 1024.0,
                qlonglong(artistItems.size() + albumItems.size() + trackItems.size()));
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    const bool complete = artistItems.size() == 2000 && albumItems.size() == 5000 && trackItems.size() == 50000;
    if (!complete)
        std::fprintf(stderr, "incomplete: %lld artists, %lld albums, %lld tracks\n", qlonglong(artistItems.size()),
                     qlonglong(albumItems.size()), qlonglong(trackItems.size()));
    return failed || !complete ? 1 : 0;
}
