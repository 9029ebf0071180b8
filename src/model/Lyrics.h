#pragma once

#include "api/AccountRecords.h"

#include <QStringList>

namespace lirra {

// The lyrics of one track: time-coded lines, or plain lines without timing. Never stored.
class Lyrics
{
public:
    enum class Kind { synced, plain };

    static Lyrics synced(QList<LyricLine> lines);
    static Lyrics plain(QStringList lines);
    // Empty gives plain with no lines; a first line without a start time gives plain (texts
    // only); anything else gives synced with the lines unchanged.
    static Lyrics fromLines(const QList<LyricLine> &lines);

    Kind kind() const { return m_kind; }
    bool isSynced() const { return m_kind == Kind::synced; }
    const QList<LyricLine> &syncedLines() const { return m_synced; } // empty for plain
    const QStringList &plainLines() const { return m_plain; }        // empty for synced

private:
    Kind m_kind = Kind::plain;
    QList<LyricLine> m_synced;
    QStringList m_plain;
};

} // namespace lirra
