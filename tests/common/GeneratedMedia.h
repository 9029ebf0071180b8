#pragma once

// Tones generated with the stand-in's media generator into the build tree, so later runs reuse
// them. Only for tests that link lirra_standin.

#include "MediaGenerator.h"

#include <QDir>
#include <QString>

namespace lirra::test {

// The build tree's test-media/<folder>, created on first use.
inline QString testMediaDir(const QString &folder)
{
    const QString dir = QStringLiteral(LIRRA_BINARY_DIR "/test-media/") + folder;
    QDir().mkpath(dir);
    return dir;
}

// A tone in test-media/<folder>; a tone that cannot be made ends the run.
inline QString generatedTone(const QString &folder, standin::AudioFormat format, double seconds, double hz)
{
    QString error;
    const QString path = standin::cachedAudioFile(testMediaDir(folder), format, seconds, hz, &error);
    if (path.isEmpty())
        qFatal("could not generate a tone: %s", qPrintable(error));
    return path;
}

} // namespace lirra::test
