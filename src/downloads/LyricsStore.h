#pragma once

// The lyric files of downloaded tracks: "<trackId>.json" in the store's "lyrics" folder, each a
// JSON array of lyric lines (an empty array: the server had no lines). The lyrics view reads
// them back with `load` when the server cannot be asked.

#include "api/AccountRecords.h"

#include <QList>
#include <QString>
#include <optional>

namespace lirra {

class LyricsStore
{
public:
    // Creates the folder (with intermediate folders); a failure is ignored.
    explicit LyricsStore(QString directory);

    const QString &directory() const { return m_directory; }

    // Writes the file atomically, replacing an earlier one; creates the folder again when it is
    // missing. Throws lirra::Error when the id is not a plain file name or the write fails.
    void save(const QList<LyricLine> &lines, const QString &trackId) const;
    // Removes the file; a missing file or a refused removal is ignored.
    void remove(const QString &trackId) const;
    // The stored lines; absent when the file is missing or does not decode.
    std::optional<QList<LyricLine>> load(const QString &trackId) const;
    // "<trackId>.json" in the folder; empty when the id is not a plain file name.
    QString filePath(const QString &trackId) const;

private:
    QString m_directory;
};

} // namespace lirra
