#include "LyricsStore.h"

#include "StoreFileNames.h"
#include "api/AtomicFile.h"

#include <QDir>
#include <QFile>

namespace lirra {

LyricsStore::LyricsStore(QString directory) : m_directory(std::move(directory))
{
    QDir().mkpath(m_directory);
}

QString LyricsStore::filePath(const QString &trackId) const
{
    return downloads::childPath(m_directory, trackId + QStringLiteral(".json"));
}

void LyricsStore::save(const QList<LyricLine> &lines, const QString &trackId) const
{
    const QString path = filePath(trackId);
    if (path.isEmpty())
        throw lirra::Error(QStringLiteral("The lyrics cannot be stored under this track id"));
    if (!QDir().mkpath(m_directory))
        throw lirra::Error(QStringLiteral("The lyrics folder cannot be created"));
    const QByteArray bytes = json::encode(lines);
    QString why;
    if (!writeFileAtomically(path, bytes, &why))
        throw lirra::Error(QStringLiteral("The lyrics could not be saved: ") + why);
}

void LyricsStore::remove(const QString &trackId) const
{
    const QString path = filePath(trackId);
    if (!path.isEmpty())
        QFile::remove(path);
}

std::optional<QList<LyricLine>> LyricsStore::load(const QString &trackId) const
{
    const QString path = filePath(trackId);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return json::decode<QList<LyricLine>>(file.readAll());
    } catch (const lirra::Error &) {
        return std::nullopt;
    }
}

} // namespace lirra
