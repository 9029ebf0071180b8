#include "EngineFixture.h"
#include "common/TestMain.h"

#include "downloads/FileDownloadManager.h"
#include "downloads/HLSDownloadManager.h"
#include "downloads/JellyfinDownloadManager.h"
#include "playback/DownloadStoreTrackSource.h"

#include <QTest>

using namespace lirra;
using namespace lirra::test::playback;

// The offline store as the engine's file source: a track without a download, or a store that is
// gone, gives nothing (the engine then streams) instead of an error.
class DownloadSourceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notDownloadedGivesNothing()
    {
        QTemporaryDir dir;
        auto store = std::make_unique<JellyfinDownloadManager>(
            makeClient(QUrl(QStringLiteral("http://127.0.0.1:9"))),
            std::make_unique<HLSDownloadManager>(dir.filePath(QStringLiteral("HLSDownloads"))),
            std::make_unique<FileDownloadManager>(dir.filePath(QStringLiteral("FileDownloads"))),
            dir.filePath(QStringLiteral("JellyfinDownloads")));
        DownloadStoreTrackSource source(store.get());
        QCOMPARE(await(source.localFileURL(QStringLiteral("nothing-here"))), std::optional<QUrl>());
        store.reset();
        QCOMPARE(await(source.localFileURL(QStringLiteral("nothing-here"))), std::optional<QUrl>());
    }
};

LIRRA_TEST_CLASS(DownloadSourceTest)
#include "DownloadSourceTest.moc"
