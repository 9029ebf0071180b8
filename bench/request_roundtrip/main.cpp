// A signed-in client fetching 1,000 small pages from the in-process stand-in over loopback, one
// at a time and then 8 at a time. Prints median and p99 per request and the TCP connections the
// stand-in saw (the client keeps one transport, so they are reused).

#include "StandinServer.h"
#include "api/JellyfinClient.h"
#include "common/BenchClient.h"
#include "common/BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lirra;
using namespace lirra::bench;

namespace {

constexpr int kRequests = 1000;
constexpr int kParallel = 8;

QCoro::Task<void> fetch(JellyfinClient client, int count, std::vector<double> *times, QElapsedTimer *clock, bool *ok)
{
    for (int i = 0; i < count; ++i) {
        const qint64 start = clock->nsecsElapsed();
        try {
            QueryItems query{{"ParentId", "f00d"}, {"StartIndex", QString::number(i)}, {"Limit", "5"}};
            const auto page = co_await client.getItems(std::move(query));
            if (page.Items.size() != 5)
                *ok = false;
        } catch (const lirra::Error &e) {
            std::fprintf(stderr, "request failed: %s\n", e.what());
            *ok = false;
        }
        times->push_back(double(clock->nsecsElapsed() - start) / 1e6);
    }
}

// One run's figures, printed last as "name: value unit" lines.
struct Figures {
    double median = 0;
    double p99 = 0;
    double perSecond = 0;
    int connections = 0;
};

Figures figuresOf(std::vector<double> times, double wallMs, int connections)
{
    std::sort(times.begin(), times.end());
    Figures f;
    if (!times.empty()) {
        f.median = times[times.size() / 2];
        f.p99 = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))];
    }
    f.perSecond = double(times.size()) / (wallMs / 1000.0);
    f.connections = connections;
    return f;
}

// The runners are plain coroutines with their state passed in: a coroutine lambda called on
// the spot is destroyed at the end of its statement, and its captures with it, while the
// coroutine is still suspended.
QCoro::Task<void> runSequential(JellyfinClient client, std::vector<double> *times, QElapsedTimer *clock, bool *ok,
                                bool *done)
{
    co_await fetch(client, kRequests, times, clock, ok);
    *done = true;
}

QCoro::Task<void> runWorker(JellyfinClient client, std::vector<double> *times, QElapsedTimer *clock, bool *ok,
                            int *running, bool *done)
{
    co_await fetch(client, kRequests / kParallel, times, clock, ok);
    if (--*running == 0)
        *done = true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    standin::StandinServer server;
    if (!server.start()) {
        std::fprintf(stderr, "stand-in did not start\n");
        return 1;
    }
    QJsonArray items;
    for (int i = 0; i < 5; ++i) {
        items.append(QJsonObject{{"Id", QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'))},
                                 {"Name", QStringLiteral("Track %1").arg(i)},
                                 {"Type", "Audio"},
                                 {"ChannelId", QJsonValue::Null},
                                 {"RunTimeTicks", 1800000000}});
    }
    server.script("GET", "/Items", standin::Response::json(QJsonObject{{"Items", items}, {"StartIndex", 0}, {"TotalRecordCount", 5}}));

    User user;
    user.Id = QStringLiteral("4be7c3a1d2e34f5a9b8c7d6e5f4a3b2c");
    const ClientConfiguration config = benchClientConfiguration(server.url());
    bool ok = true;
    Figures sequential, parallel;

    {
        // Sequential: one client, one request at a time.
        JellyfinClient client(config, user, QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90"), QStringLiteral("10.10.7"));
        std::vector<double> times;
        times.reserve(kRequests);
        QElapsedTimer clock;
        clock.start();
        bool done = false;
        auto task = runSequential(client, &times, &clock, &ok, &done);
        runUntil(done);
        sequential = figuresOf(times, double(clock.nsecsElapsed()) / 1e6, server.connectionCount());
    }

    {
        // Eight in flight at once, on a new client: Qt opens up to six connections per host.
        const int before = server.connectionCount();
        JellyfinClient client(config, user, QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90"), QStringLiteral("10.10.7"));
        std::vector<std::vector<double>> perWorker(kParallel);
        QElapsedTimer clock;
        clock.start();
        int running = kParallel;
        bool done = false;
        std::vector<QCoro::Task<void>> tasks;
        for (int w = 0; w < kParallel; ++w)
            tasks.push_back(runWorker(client, &perWorker[size_t(w)], &clock, &ok, &running, &done));
        runUntil(done);
        std::vector<double> all;
        for (const auto &t : perWorker)
            all.insert(all.end(), t.begin(), t.end());
        parallel = figuresOf(all, double(clock.nsecsElapsed()) / 1e6, server.connectionCount() - before);
    }

    std::printf("target: median under 2 ms sequential, one connection per client when sequential\n");
    std::printf("sequential median: %.3f ms\n", sequential.median);
    std::printf("sequential p99: %.3f ms\n", sequential.p99);
    std::printf("sequential rate: %.0f req/s\n", sequential.perSecond);
    std::printf("sequential connections: %d count\n", sequential.connections);
    std::printf("8 at a time median: %.3f ms\n", parallel.median);
    std::printf("8 at a time p99: %.3f ms\n", parallel.p99);
    std::printf("8 at a time rate: %.0f req/s\n", parallel.perSecond);
    std::printf("8 at a time connections: %d count\n", parallel.connections);
    return ok ? 0 : 1;
}
