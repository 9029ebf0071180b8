// Downloads a 200 MB original file from the loopback stand-in with the file downloader and with
// curl in the same run; prints both rates, their ratio (target: at least 0.8) and the peak RSS
// growth of the download (target: under 30 MB). The server runs on its own thread so it does not
// share the downloader's event loop.

#include "StandinServer.h"
#include "common/BenchSupport.h"
#include "downloads/FileDownloadManager.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

bool writeBigFile(const QString &path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    auto *words = reinterpret_cast<quint32 *>(block.data());
    QRandomGenerator rng(42);
    rng.fillRange(words, block.size() / 4);
    memcpy(block.data(), "fLaC", 4);
    for (qint64 written = 0; written < bytes; written += block.size()) {
        if (f.write(block) != block.size())
            return false;
        block[4] = char(written >> 20);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    constexpr qint64 kBytes = 200LL * 1024 * 1024;
    const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");

    QTemporaryDir tmp;
    const QString source = tmp.filePath(QStringLiteral("source.flac"));
    if (!writeBigFile(source, kBytes)) {
        std::fprintf(stderr, "cannot write the source file\n");
        return 1;
    }

    QThread serverThread;
    serverThread.start();
    lirra::standin::StandinServer *server = nullptr;
    QUrl base;
    QMetaObject::invokeMethod(
        qApp, [] {}, Qt::QueuedConnection); // keeps the loop warm
    QObject context;
    context.moveToThread(&serverThread);
    QMetaObject::invokeMethod(
        &context,
        [&] {
            server = new lirra::standin::StandinServer;
            server->addMediaFile(id, source, "audio/flac");
            server->start();
            base = server->url();
        },
        Qt::BlockingQueuedConnection);

    QUrl url = base;
    url.setPath(QStringLiteral("/Items/") + id + QStringLiteral("/File"));
    url.setQuery(QStringLiteral("ApiKey=bench-token"));

    // curl first, so the file is in the page cache for both runs.
    const QString curlOut = tmp.filePath(QStringLiteral("curl.out"));
    QElapsedTimer timer;
    auto runCurl = [&]() -> double {
        QProcess curl;
        timer.start();
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), curlOut, url.toString()});
        curl.waitForFinished(-1);
        const double secs = timer.nsecsElapsed() / 1e9;
        if (curl.exitCode() != 0 || QFileInfo(curlOut).size() != kBytes) {
            std::fprintf(stderr, "curl failed (exit %d)\n", curl.exitCode());
            return -1;
        }
        QFile::remove(curlOut);
        return secs;
    };
    runCurl(); // warm-up: the file is in the page cache for every run

    lirra::FileDownloadManager manager(tmp.filePath(QStringLiteral("FileDownloads")));
    auto run = [](lirra::FileDownloadManager &m, QString id, QUrl url, QElapsedTimer &t, double &secs, QString &err,
                  bool &finished) -> QCoro::Task<void> {
        try {
            t.start();
            co_await m.download(id, url);
            secs = t.nsecsElapsed() / 1e9;
        } catch (const std::exception &e) {
            err = QString::fromUtf8(e.what());
        }
        finished = true;
    };
    // Alternating rounds on a shared machine; the median ratio is the figure.
    const qint64 rssBefore = lirra::bench::currentRssKb();
    QString error;
    QList<double> ours, theirs, ratios;
    for (int round = 0; round < 3 && error.isEmpty(); ++round) {
        const double curlSecs = runCurl();
        double ourSecs = -1;
        bool done = false;
        auto task = run(manager, id, url, timer, ourSecs, error, done);
        while (!done)
            lirra::bench::waitForEvents(50);
        if (curlSecs <= 0 || ourSecs <= 0)
            break;
        ours << ourSecs;
        theirs << curlSecs;
        ratios << curlSecs / ourSecs;
        QFile::remove(QDir(manager.downloadDirectory()).filePath(id + QStringLiteral(".flac")));
    }
    const qint64 peak = lirra::bench::peakRssKb();

    QMetaObject::invokeMethod(&context, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();

    if (!error.isEmpty() || ratios.size() < 3) {
        std::fprintf(stderr, "download failed: %s\n", qPrintable(error));
        return 1;
    }
    const double mb = kBytes / (1024.0 * 1024.0);
    for (int i = 0; i < 3; ++i)
        std::printf("round %d: file downloader %.1f MB/s, curl %.1f MB/s, ratio %.2f\n", i + 1, mb / ours[i],
                    mb / theirs[i], ratios[i]);
    std::sort(ratios.begin(), ratios.end());
    std::printf("median ratio:    %.2f (target >= 0.8)\n", ratios[1]);
    std::printf("peak RSS growth: %.1f MB (target < 30 MB; peak over the RSS before the downloads)\n",
                (peak - rssBefore) / 1024.0);
    return 0;
}
