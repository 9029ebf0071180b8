#pragma once

// The test PulseAudio that scripts/test starts (null sinks lirra_a, the default, and lirra_b):
// pactl, whether the sound server is there, and the sink this process's stream plays on.

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace lirra::test {

inline QString pactl(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    if (!p.waitForFinished(5000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The sound server with both null sinks.
inline bool testSoundServer()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()
           && pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}).contains(QLatin1String("lirra_b"));
}

// The sink name our own stream plays on, from its sink input, or empty.
inline QString sinkOfThisProcess()
{
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QString sinkIndex;
    for (const QString &block : pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}).split(QStringLiteral("Sink Input #"))) {
        if (!block.contains(QStringLiteral("application.process.id = \"%1\"").arg(pid)))
            continue;
        for (const QString &line : block.split(QLatin1Char('\n'))) {
            const QString l = line.trimmed();
            if (l.startsWith(QLatin1String("Sink: ")))
                sinkIndex = l.mid(6).trimmed();
        }
    }
    if (sinkIndex.isEmpty())
        return {};
    for (const QString &line : pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}).split(QLatin1Char('\n'))) {
        const QStringList cols = line.split(QLatin1Char('\t'));
        if (cols.size() > 1 && cols[0] == sinkIndex)
            return cols[1];
    }
    return {};
}

} // namespace lirra::test
