#pragma once

// Makes equal texts of many items share one copy. A long track list repeats the same album,
// artist, genre, image-type and codec texts thousands of times; Qt's strings are implicitly
// shared, so pointing the copies at one instance keeps one allocation per distinct text.

#include "api/ItemRecords.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace lirra {

class SharedStrings
{
public:
    void share(QString &text);
    void share(std::optional<QString> &text);
    // The fields of an item that repeat across items (album, artists, genres, tags, codecs).
    void shareRepeated(BaseItemDto &item);

private:
    void share(std::optional<QList<NameGuidPair>> &pairs);

    QSet<QString> m_texts;
    QHash<QString, QList<NameGuidPair>> m_pairLists; // by their ids and names joined
};

} // namespace lirra
