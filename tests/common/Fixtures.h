#pragma once

// Reads a file from tests/fixtures/<folder>/; a missing fixture ends the run.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace lirra::test {

inline QByteArray fixtureBytes(const QString &folder, const QString &name)
{
    QFile f(QStringLiteral(LIRRA_FIXTURES_DIR "/") + folder + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

} // namespace lirra::test
