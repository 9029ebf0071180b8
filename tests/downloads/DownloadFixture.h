#pragma once

// Shared pieces of the download tests: a stand-in server with real generated audio, and a
// temporary documents folder for each test.

#include "MediaGenerator.h"
#include "MediaRoutes.h"
#include "StandinServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QCoroTask>
#include <exception>

namespace lirra::test {

// Rendered once per run; the stand-in turns it into HLS packages on demand.
inline QString mediaCacheDir()
{
    static const QString dir = [] {
        const QString d = QDir::temp().filePath(QStringLiteral("lirra-downloads-test-media-%1")
                                                    .arg(QString::fromLocal8Bit(qgetenv("USER"))));
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

inline QString toneFile(standin::AudioFormat format = standin::AudioFormat::Flac, double seconds = 3.0,
                        double hz = 440.0)
{
    QString error;
    const QString path = standin::cachedAudioFile(mediaCacheDir(), format, seconds, hz, &error);
    if (path.isEmpty())
        qFatal("cannot render test audio: %s", qPrintable(error));
    return path;
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file name under `dir`, relative, sorted.
inline QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Plays `path` to its end with playbin into a fake sink; true when it ran without an error.
inline bool playsWithPlaybin(const QString &path, QString *output = nullptr)
{
    QProcess gst;
    gst.setProcessChannelMode(QProcess::MergedChannels);
    gst.start(QStringLiteral("gst-launch-1.0"),
              {QStringLiteral("-q"), QStringLiteral("playbin"),
               QStringLiteral("uri=") + QUrl::fromLocalFile(path).toString(), QStringLiteral("audio-sink=fakesink"),
               QStringLiteral("video-sink=fakesink")});
    if (!gst.waitForFinished(60000)) {
        gst.kill();
        gst.waitForFinished();
        return false;
    }
    if (output)
        *output = QString::fromUtf8(gst.readAll());
    return gst.exitStatus() == QProcess::NormalExit && gst.exitCode() == 0;
}

struct ServerFixture {
    standin::StandinServer server;
    QUrl base;

    ServerFixture()
    {
        standin::setMediaCacheDir(server, mediaCacheDir());
        const quint16 port = server.start();
        if (!port)
            qFatal("stand-in server did not start");
        base = server.url();
    }

    QUrl fileURL(const QString &id, const QString &token = QStringLiteral("secret-token")) const
    {
        QUrl u = base;
        u.setPath(QStringLiteral("/Items/") + id + QStringLiteral("/File"));
        u.setQuery(QStringLiteral("ApiKey=") + token);
        return u;
    }
    QUrl hlsURL(const QString &id, const QString &token = QStringLiteral("secret-token")) const
    {
        QUrl u = base;
        u.setPath(QStringLiteral("/Audio/") + id + QStringLiteral("/main.m3u8"));
        u.setQuery(QStringLiteral("ApiKey=") + token + QStringLiteral("&audioCodec=aac&segmentContainer=mp4"));
        return u;
    }
};

} // namespace lirra::test

namespace lirra::test {
// Runs `task` without waiting; records its error and its end.
template <typename T>
QCoro::Task<void> background(QCoro::Task<T> task, std::exception_ptr &error, bool &done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}
} // namespace lirra::test

namespace lirra::test {
// "/Drop/{id}/File": the head of the media file's answer with its full length announced, the
// first `bytes` of the body, then the connection closes (after the bytes reached the socket).
inline void addDroppingFileRoute(standin::StandinServer &server, qint64 bytes)
{
    static const QString pattern = QStringLiteral("/Drop/{id}/File");
    server.route("GET", pattern, [bytes](const standin::ExchangePtr &ex) {
        const auto values = standin::StandinServer::matchPattern(pattern, ex->request().path);
        const auto media = ex->server()->mediaFile(values->value(QStringLiteral("id")));
        QFile f(media->path);
        if (!f.open(QIODevice::ReadOnly)) {
            ex->send(standin::Response::empty(404));
            return;
        }
        ex->writeHead(200, {{"Content-Type", media->contentType}}, f.size());
        ex->writeBody(f.read(bytes));
        if (QTcpSocket *s = ex->socket())
            s->disconnectFromHost();
    });
}
} // namespace lirra::test
