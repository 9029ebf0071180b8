#include "WindowSession.h"
#include "ToneAlbum.h"

#include "common/TestMain.h"
#include "common/TestSupport.h"

#include "app/AppShell.h"
#include "downloads/JellyfinDownloadManager.h"
#include "playback/PlaybackReporter.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

Q_IMPORT_QML_PLUGIN(LirraPlugin)

using namespace lirra;
using namespace lirra::test::window;

// Back online by the offline banner's Retry, in the real window: from then on every request
// the player sends carries the account's token (the stand-in's request log shows it).
class ReconnectTest : public QObject, WindowSession
{
    Q_OBJECT

private Q_SLOTS:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { closeSession(); }

    void requestsAfterRetryCarryTheToken()
    {
        const QList<TrackMetadata> album = addToneAlbum(*f, {QStringLiteral("Hildegard"), QStringLiteral("Symphonia"),
                                                              QStringLiteral("Antiphon %1"), 2, QStringLiteral("reconnect"), 294, 49});
        const QString token = f->server.issueToken(f->aliceId);
        f->saveAlice(true, token);
        f->server.syncMediaTokens();

        // An earlier online run downloaded the album, so it plays offline and the player has no
        // reason to ask the server for its tracks.
        {
            shell = f->makeShell(engine);
            AppShell::setInstance(shell.get());
            QVERIFY(w.load() && w.waitFor(QStringLiteral("navigationPage")));
            for (const TrackMetadata &track : album)
                lirra::test::await(shell->userContext()->downloader()->download(track.raw.Id, DownloadQuality::original()));
            w.reset();
            AppShell::setInstance(nullptr);
            shell.reset();
            engine.reset();
        }

        // The next launch is offline: the server does not answer.
        f->stopServer();
        AppContext::Options options;
        options.settingsFile = f->dir.filePath(QStringLiteral("settings.conf"));
        options.documentsFolder = f->dir.filePath(QStringLiteral("Documents"));
        f->context = std::make_unique<AppContext>(QStringLiteral("window test"), options);
        shell = f->makeShell(engine);
        engine->setReporting(std::make_shared<PlaybackReporter>());
        AppShell::setInstance(shell.get());
        QVERIFY(w.load() && w.waitFor(QStringLiteral("navigationPage")));
        QTRY_VERIFY(f->context->isOfflineMode());
        QVERIFY(w.waitFor(QStringLiteral("offlineBanner")));
        engine->play(album, 0, false);
        QTRY_VERIFY(engine->isPlaying());

        QVERIFY(f->restartServer());
        f->server.clearRequests();
        // From the moment the session is online again, every request must carry the token.
        qsizetype online = -1;
        QObject watching;
        connect(f->context.get(), &AppContext::stageChanged, &watching, [&] {
            if (online < 0 && f->context->stage().isLoggedIn() && !f->context->isOfflineMode())
                online = f->server.requests().size();
        });
        // The check takes a moment; meanwhile the user seeks in what plays.
        f->server.injectFault(QStringLiteral("/System/Info/Public"), standin::Fault::delay(500), 1);
        w.click(w.waitFor(QStringLiteral("retryButton")));
        QVERIFY(w.waitFor(QStringLiteral("retrySpinner")));
        engine->seek(5);
        QVERIFY(w.waitFor(QStringLiteral("sidebar_home")));
        QVERIFY(!f->context->isOfflineMode());
        QVERIFY(online >= 0);
        QTRY_COMPARE(w.item(QStringLiteral("navigationTitle"))->property("text").toString(), QStringLiteral("Home"));

        // Home asks for its shelves, and a seek now reports where it went.
        const auto carriesToken = [&](const standin::RecordedRequest &r) { return standin::StandinServer::requestToken(r) == token; };
        const auto seen = [&](const QString &path) {
            for (const auto &r : f->server.requests())
                if (r.path == path && carriesToken(r))
                    return true;
            return false;
        };
        QTRY_VERIFY(seen(QStringLiteral("/Items")));
        engine->seek(10);
        QTRY_VERIFY(seen(QStringLiteral("/Sessions/Playing/Progress")));
        QTRY_VERIFY(!engine->isSeeking());
        const QList<standin::RecordedRequest> requests = f->server.requests();
        for (qsizetype i = 0; i < requests.size(); ++i) {
            const standin::RecordedRequest &r = requests[i];
            const bool report = r.path.startsWith(QLatin1String("/Sessions/Playing"));
            // Artwork is public (its address carries no token), as is the server's answer to the probe.
            if (!report && (i < online || r.path == QLatin1String("/System/Info/Public") || r.path.contains(QLatin1String("/Images/"))))
                continue;
            QVERIFY2(carriesToken(r), qPrintable(QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path));
        }
    }
};

LIRRA_TEST_CLASS(ReconnectTest)
#include "tst_reconnect.moc"
