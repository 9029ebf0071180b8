#pragma once

// The component tests' library (components/LibraryFixture.h) with what the home, search and
// library pages read beside it: an album whose name holds "+", play counts, a favourite album,
// a router on screen; a virtual clock for the search debounce; a way to fail or delay the one
// request a predicate picks (the pages send many requests to one path).

#include "components/LibraryFixture.h"

#include "pages/detail/TextFieldObserver.h"
#include "session/Router.h"

#include <QUrlQuery>

#include <algorithm>
#include <optional>

namespace lirra::test::homepages {

using components::waitUntil;

// Time that moves only when the test says so; the timers started on it fire in deadline order.
class VirtualClock
{
public:
    class Timer : public DebounceTimer
    {
    public:
        explicit Timer(VirtualClock &clock) : m_clock(clock) { m_clock.m_timers.append(this); }
        ~Timer() override { m_clock.m_timers.removeAll(this); }
        void start(int ms, std::function<void()> onTimeout) override
        {
            m_deadline = m_clock.m_now + ms;
            m_onTimeout = std::move(onTimeout);
        }
        void stop() override { m_deadline.reset(); }

    private:
        friend class VirtualClock;
        VirtualClock &m_clock;
        std::optional<qint64> m_deadline;
        std::function<void()> m_onTimeout;
    };

    std::unique_ptr<DebounceTimer> makeTimer() { return std::make_unique<Timer>(*this); }

    void advance(qint64 ms)
    {
        const qint64 target = m_now + ms;
        for (;;) {
            Timer *next = nullptr;
            for (Timer *t : m_timers)
                if (t->m_deadline && *t->m_deadline <= target && (!next || *t->m_deadline < *next->m_deadline))
                    next = t;
            if (!next)
                break;
            m_now = *next->m_deadline;
            next->m_deadline.reset();
            next->m_onTimeout();
        }
        m_now = target;
    }

private:
    qint64 m_now = 0;
    QList<Timer *> m_timers;
};

// One request as the tests compare it: "PATH?name=value&..." with the decoded items in order.
inline QString described(const standin::RecordedRequest &r)
{
    QStringList items;
    for (const auto &[name, value] : r.queryItems())
        items << name + QLatin1Char('=') + value;
    return r.path + QLatin1Char('?') + items.join(QLatin1Char('&'));
}

struct HomeFixture : components::LibraryFixture {
    QString plusAlbumId, plusTrackId;
    Router router;

    HomeFixture()
    {
        standin::StandinLibrary &lib = server.library();
        standin::AlbumSpec album;
        album.viewId = viewId;
        album.name = QStringLiteral("C++ Sessions");
        album.albumArtistIds = {otherId};
        album.productionYear = 2011;
        plusAlbumId = lib.addAlbum(album);
        standin::TrackSpec t;
        t.albumId = plusAlbumId;
        t.name = QStringLiteral("Template Blues");
        t.indexNumber = 1;
        plusTrackId = lib.addTrack(t);
        lib.setPlayCount(userId, albumTrackIds.at(1), 9, QStringLiteral("2024-05-01T10:00:00.0000000Z"));
        lib.setPlayCount(userId, soloTrackId, 4, QStringLiteral("2024-05-03T10:00:00.0000000Z"));
        lib.setFavorite(userId, albumId, true);
        userCtx->setCurrentRouter(&router);
    }

    // The next request `pick` accepts gets `fault` (once).
    void faultWhen(std::function<bool(const standin::RecordedRequest &)> pick, standin::Fault fault)
    {
        auto armed = std::make_shared<bool>(true);
        QObject::connect(&server, &standin::StandinServer::requestReceived, &server,
                         [this, pick = std::move(pick), fault, armed](const standin::RecordedRequest &r) {
                             if (*armed && pick(r)) {
                                 *armed = false;
                                 server.injectFault(r.path, fault, 1);
                             }
                         });
    }

    QStringList describedRequests() const
    {
        QStringList out;
        for (const auto &r : server.requests())
            out << described(r);
        return out;
    }

    QStringList routeNames() const
    {
        QStringList out;
        for (int i = 0; i < router.depth(); ++i)
            out << router.destinationAt(i).value(QStringLiteral("component")).toString();
        return out;
    }
};

inline bool hasItem(const standin::RecordedRequest &r, const QString &name, const QString &value)
{
    for (const auto &[n, v] : r.queryItems())
        if (n == name && v == value)
            return true;
    return false;
}

} // namespace lirra::test::homepages
