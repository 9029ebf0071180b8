// Small pieces the bench programs share: resident memory, waiting on the event loop, medians.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>

namespace lirra::bench {

// A "kB" field of /proc/self/status ("VmHWM:", "VmRSS:"), or -1.
inline qint64 statusKb(const char *key)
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

// Peak resident set size of this process so far, in kB.
inline qint64 peakRssKb()
{
    return statusKb("VmHWM:");
}

// Current resident set size of this process, in kB.
inline qint64 currentRssKb()
{
    return statusKb("VmRSS:");
}

// Blocks until an event arrives or `ms` pass. The timed processEvents() overload drops
// WaitForMoreEvents and returns at once when nothing is pending: a loop around it would spin a
// core against the threads being measured.
inline void waitForEvents(int ms)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(std::max(ms, 0));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs the event loop until done() holds or ms pass; sliceMs bounds each wait so done() is
// looked at often enough for the figure being taken. Its answer is asked once per turn and kept:
// a state that held (a track that sounded) may have passed by the time it is asked again.
inline bool waitUntil(const std::function<bool()> &done, int ms, int sliceMs = 1)
{
    QDeadlineTimer deadline(ms);
    for (;;) {
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        waitForEvents(sliceMs);
    }
}

// Runs the event loop until done is set.
inline void runUntil(const bool &done)
{
    while (!done)
        waitForEvents(50);
}

// The stand-in's direct file address of a media item, with a token it accepts.
inline QUrl standinFileUrl(QUrl server, const QString &itemId)
{
    server.setPath(QStringLiteral("/Items/%1/File").arg(itemId));
    server.setQuery(QStringLiteral("ApiKey=bench"));
    return server;
}

// The upper median (the middle value once sorted), or whenEmpty for no values.
template <typename T>
T median(QList<T> values, T whenEmpty)
{
    if (values.isEmpty())
        return whenEmpty;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace lirra::bench
