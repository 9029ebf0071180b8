#pragma once

// A stand-in server with two users (one disabled), two music libraries and a film library,
// Quick Connect on, and an application context over settings and documents in a temporary
// folder. One fresh fixture per test row.

#include "common/TestSupport.h"
#include "StandinServer.h"

#include "app/AppShell.h"
#include "platform/audio/GstQueuePlayer.h"
#include "playback/PlaybackEngine.h"
#include "session/AppContext.h"
#include "session/signin/SignInClock.h"

#include "api/AccessTokenStore.h"
#include "api/LocalStorage.h"
#include "api/LoginManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QCoroTimer>

#include <functional>
#include <memory>

namespace lirra::test::window {

inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    return processEventsUntil(done, timeoutMs);
}

// Virtual time: each pause moves the clock on at once and yields to the event loop briefly.
class FakeClock : public SignInClock
{
public:
    QDateTime now() const override { return m_base.addMSecs(m_offsetMs); }
    QCoro::Task<void> pause(int ms) override
    {
        pauses.append(ms);
        m_offsetMs += ms;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(1);
        co_await timer;
    }
    void advance(qint64 ms) { m_offsetMs += ms; }

    QList<int> pauses;

private:
    QDateTime m_base = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    qint64 m_offsetMs = 0;
};

// A server item with just an id and a name, for route values.
inline BaseItemDto namedItem(const QString &id, const QString &name)
{
    BaseItemDto dto;
    dto.Id = id;
    dto.Name = name;
    return dto;
}

enum class Views { two, one, none };

struct Fixture {
    explicit Fixture(Views views = Views::two)
    {
        port = server.start();
        auto &library = server.library();
        aliceId = library.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
        bobId = library.addUser(QStringLiteral("bob"), QStringLiteral("pw"), true);
        if (views != Views::none)
            musicId = library.addView(QStringLiteral("Music"), QStringLiteral("music"));
        library.addView(QStringLiteral("Films"), QStringLiteral("movies"));
        if (views == Views::two)
            liveId = library.addView(QStringLiteral("Live Recordings"), QStringLiteral("music"));
        library.setQuickConnectEnabled(true);

        AppContext::Options options;
        options.settingsFile = dir.filePath(QStringLiteral("settings.conf"));
        options.documentsFolder = dir.filePath(QStringLiteral("Documents"));
        context = std::make_unique<AppContext>(QStringLiteral("window test"), options);
    }

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port); }
    QString httpURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }
    LocalStorage &storage() { return context->localStorage(); }

    // A shell over a real engine; both keep their settings in the fixture's folder.
    std::unique_ptr<AppShell> makeShell(std::unique_ptr<PlaybackEngine> &engine, bool systemNowPlaying = false) const
    {
        PlaybackEngine::Options options;
        options.player = std::make_unique<platform::audio::GstQueuePlayer>();
        options.settingsFile = dir.filePath(QStringLiteral("settings.conf"));
        options.reportIntervalMs = 3600000;
        engine = std::make_unique<PlaybackEngine>(std::move(options));
        AppShell::Options shellOptions;
        shellOptions.engine = engine.get();
        shellOptions.settingsFile = dir.filePath(QStringLiteral("settings.conf"));
        shellOptions.systemNowPlaying = systemNowPlaying;
        return std::make_unique<AppShell>(context.get(), shellOptions);
    }

    LocalStorage::LoginConfig login(const QString &userId, const QString &name, const QString &url = {}) const
    {
        LocalStorage::LoginConfig config;
        config.serverURL = url.isEmpty() ? httpURL() : url;
        config.libraryId = musicId;
        config.user.Id = userId;
        config.user.Name = name;
        return config;
    }

    // Alice's login saved with a token the server issued, optionally as the active login (the
    // start-up restore then signs her in).
    // `token`: a new one when empty; `url`: the server's own address when empty.
    LocalStorage::LoginConfig saveAlice(bool active, QString token = {}, const QString &url = {})
    {
        const auto config = login(aliceId, QStringLiteral("alice"), url);
        LoginManager(storage()).saveLogin(config);
        if (token.isEmpty())
            token = server.issueToken(aliceId);
        lirra::test::await(AccessTokenStore::saveAccessToken(config.serverURL, aliceId, token));
        if (active)
            storage().setActiveLogin({config.serverURL, aliceId});
        return config;
    }

    // The server stops listening (connections are refused) and later listens again on its port.
    void stopServer()
    {
        for (QTcpServer *listener : server.servers())
            listener->close();
    }
    bool restartServer() { return server.start(port) == port; }

    QTemporaryDir dir;
    standin::StandinServer server;
    quint16 port = 0;
    QString aliceId, bobId, musicId, liveId;
    std::unique_ptr<AppContext> context;
};

} // namespace lirra::test::window
