#include "SharedStrings.h"

namespace lirra {

void SharedStrings::share(QString &text)
{
    if (text.isEmpty())
        return;
    const auto it = m_texts.constFind(text);
    if (it != m_texts.constEnd())
        text = *it;
    else
        m_texts.insert(text);
}

void SharedStrings::share(std::optional<QString> &text)
{
    if (text)
        share(*text);
}

void SharedStrings::share(std::optional<QList<NameGuidPair>> &pairs)
{
    if (!pairs || pairs->isEmpty())
        return;
    QString key;
    for (const NameGuidPair &p : std::as_const(*pairs))
        key += p.Id + QLatin1Char('\x1f') + p.Name + QLatin1Char('\x1e');
    const auto it = m_pairLists.constFind(key);
    if (it != m_pairLists.constEnd()) {
        *pairs = *it;
        return;
    }
    for (NameGuidPair &p : *pairs) {
        share(p.Id);
        share(p.Name);
    }
    m_pairLists.insert(key, *pairs);
}

void SharedStrings::shareRepeated(BaseItemDto &item)
{
    share(item.Album);
    share(item.AlbumArtist);
    share(item.AlbumId);
    share(item.AlbumPrimaryImageTag);
    share(item.ParentId);
    share(item.ArtistItems);
    share(item.AlbumArtists);
    if (item.Genres) {
        for (QString &g : *item.Genres)
            share(g);
    }
    if (item.ImageTags) {
        QMap<QString, QString> tags;
        for (auto it = item.ImageTags->cbegin(); it != item.ImageTags->cend(); ++it) {
            QString type = it.key();
            QString tag = it.value();
            share(type);
            share(tag);
            tags.insert(type, tag);
        }
        *item.ImageTags = tags;
    }
    if (item.MediaStreams) {
        for (MediaStream &s : *item.MediaStreams) {
            share(s.streamType);
            share(s.Codec);
        }
    }
}

} // namespace lirra
