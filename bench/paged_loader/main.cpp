// The album artists page's loader in eager mode against the stand-in serving 50,000 album
// artists: the whole list in pages of 500. Prints wall time, requests and the growth of peak
// RSS. The stand-in runs in a forked child, so the memory figures are the client's own.

#include "StandinServer.h"
#include "api/JellyfinClient.h"
#include "model/ArtistMetadata.h"
#include "session/PagedListLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace lirra;

namespace {

constexpr int kArtists = 50000;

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

struct ServerInfo {
    quint16 port = 0;
    char userId[33] = {};
    char token[33] = {};
    char viewId[33] = {};
};

[[noreturn]] void runServer(int argc, char **argv, int writeFd)
{
    QCoreApplication app(argc, argv);
    standin::StandinServer server;
    ServerInfo info;
    info.port = server.start();
    auto &library = server.library();
    const QString userId = library.addUser(QStringLiteral("bench"), QStringLiteral("pw"));
    const QString viewId = library.generateLargeLibrary(0, kArtists, kArtists);
    const QString token = server.issueToken(userId);
    qstrncpy(info.userId, userId.toLatin1().constData(), sizeof info.userId);
    qstrncpy(info.token, token.toLatin1().constData(), sizeof info.token);
    qstrncpy(info.viewId, viewId.toLatin1().constData(), sizeof info.viewId);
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
    JellyfinClient client(config, user, QString::fromLatin1(info.token), QStringLiteral("10.10.7"));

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

    const qint64 rssBefore = statusKb("VmHWM:");
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        co_await loader.load(true, fetch);
        done = true;
    }();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    const qint64 rssAfter = statusKb("VmHWM:");

    std::printf("eager load: %d album artists in %d requests of up to 500, %.1f ms wall\n", loader.count(), requests,
                wallMs);
    std::printf("peak RSS growth %.1f MB (before %.1f MB, after %.1f MB)\n", double(rssAfter - rssBefore) / 1024.0,
                double(rssBefore) / 1024.0, double(rssAfter) / 1024.0);
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    const bool complete = loader.count() == kArtists && loader.state() == Loader::State::success;
    if (!complete)
        std::fprintf(stderr, "incomplete: %d album artists, state %d\n", loader.count(), int(loader.state()));
    return complete ? 0 : 1;
}
