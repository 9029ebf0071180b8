#pragma once

// Runs playerctl against the player's MPRIS name. playerctl calls back into this process, so
// the event loop keeps serving while it works.

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace lirra::test {

struct PlayerctlRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline PlayerctlRun playerctl(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("playerctl"), QStringList{QStringLiteral("-p"), QStringLiteral("lirra")} + args);
    PlayerctlRun r;
    if (!p.waitForStarted(5000))
        return r;
    QDeadlineTimer deadline(15000);
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired())
        lirra::test::waitForEvents(20);
    r.exitCode = p.state() == QProcess::NotRunning ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

} // namespace lirra::test
