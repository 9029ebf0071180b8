#pragma once

// The component fixture's session with what the list pages need on top: any number of generated
// albums, artists, collections and genres in the session's library, and the recorded page
// requests of one path as (name, value) lists in the order sent.

#include "components/LibraryFixture.h"

#include <QAbstractItemModelTester>

namespace lirra::test::pages {

using components::waitUntil;
using Query = QList<QPair<QString, QString>>;

struct PagesFixture : components::LibraryFixture {
    // `count` albums "Album 001" ... with one artist each; returns their ids in name order.
    QStringList addAlbums(int count, const QString &genre = {})
    {
        QStringList ids;
        const QString artist = server.library().addArtist(QStringLiteral("Generated"));
        for (int i = 0; i < count; ++i)
            ids << server.library().addAlbum(viewId, QStringLiteral("Album %1").arg(i + 1, 3, 10, QLatin1Char('0')),
                                             {artist}, 2000, genre.isEmpty() ? QStringList() : QStringList{genre});
        return ids;
    }

    // Album artists "Artist 0001" ... (each with one album, so they count as album artists).
    void addAlbumArtists(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString artist = server.library().addArtist(QStringLiteral("Artist %1").arg(i + 1, 4, 10, QLatin1Char('0')));
            server.library().addAlbum(viewId, QStringLiteral("By artist %1").arg(i + 1), {artist});
        }
    }

    QList<Query> queries(const QString &path, const QByteArray &method = "GET") const
    {
        QList<Query> out;
        for (const auto &r : requests(method, path))
            out << r.queryItems();
        return out;
    }

    static QString value(const Query &query, const QString &name)
    {
        for (const auto &item : query)
            if (item.first == name)
                return item.second;
        return {};
    }
    static QStringList names(const Query &query)
    {
        QStringList out;
        for (const auto &item : query)
            out << item.first;
        return out;
    }
};

} // namespace lirra::test::pages
