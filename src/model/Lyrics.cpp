#include "Lyrics.h"

namespace lirra {

Lyrics Lyrics::synced(QList<LyricLine> lines)
{
    Lyrics l;
    l.m_kind = Kind::synced;
    l.m_synced = std::move(lines);
    return l;
}

Lyrics Lyrics::plain(QStringList lines)
{
    Lyrics l;
    l.m_kind = Kind::plain;
    l.m_plain = std::move(lines);
    return l;
}

Lyrics Lyrics::fromLines(const QList<LyricLine> &lines)
{
    // Only the first line decides: later lines without a start read as 0 in the view.
    if (lines.isEmpty() || !lines.first().Start) {
        QStringList texts;
        texts.reserve(lines.size());
        for (const LyricLine &line : lines)
            texts.append(line.Text);
        return plain(texts);
    }
    return synced(lines);
}

} // namespace lirra
