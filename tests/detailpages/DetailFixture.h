#pragma once

// The component fixture's session and library, with what the detail pages need beyond it: an
// album on two discs that the server lists out of track order (one track without a disc
// number, one without a track number), an album without tracks, play counts for the top
// tracks, an artist with a backdrop (The Tones), one without any picture (Salt & Pepper) and one
// with nothing at all (Nobody).

#include "components/LibraryFixture.h"

#include "session/Router.h"

namespace lirra::test::detail {

struct DetailFixture : components::LibraryFixture {
    QString twoSidesId, emptyAlbumId, nobodyId;
    // Two Sides in the server's order, and as the page groups it.
    QStringList twoSidesServerOrder, twoSidesShown;
    Router router;

    DetailFixture()
    {
        standin::StandinLibrary &lib = server.library();
        standin::AlbumSpec album;
        album.viewId = viewId;
        album.name = QStringLiteral("Two Sides");
        album.albumArtistIds = {toneId};
        album.productionYear = 2001;
        album.genres = {QStringLiteral("Rock"), QStringLiteral("Blues")};
        twoSidesId = lib.addAlbum(album);
        struct T {
            const char *name;
            int disc, number;
            const char *sortKey; // the server's order
        };
        const T tracks[] = {{"B2", 2, 2, "a"}, {"A2", 1, 2, "b"}, {"Loose", 0, 0, "c"}, {"B1", 2, 1, "d"}, {"A1", 1, 1, "e"}};
        QHash<QString, QString> ids;
        for (const T &t : tracks) {
            standin::TrackSpec spec;
            spec.albumId = twoSidesId;
            spec.name = QString::fromLatin1(t.name);
            spec.discNumber = t.disc;
            spec.indexNumber = t.number;
            spec.seconds = 60;
            const QString id = lib.addTrack(spec);
            lib.mutableItem(id)->sortKey = QString::fromLatin1(t.sortKey);
            ids.insert(spec.name, id);
            twoSidesServerOrder << id;
        }
        for (const char *name : {"Loose", "A1", "A2", "B1", "B2"})
            twoSidesShown << ids.value(QString::fromLatin1(name));

        album.name = QStringLiteral("Nothing Yet");
        album.genres = {};
        album.productionYear = 0;
        emptyAlbumId = lib.addAlbum(album);

        // Most played first: Tone 3, Tone 1, then the rest by name.
        lib.setPlayCount(userId, albumTrackIds.at(2), 9);
        lib.setPlayCount(userId, albumTrackIds.at(0), 4);
        lib.mutableItem(toneId)->hasBackdrop = true;
        lib.mutableItem(otherId)->hasPrimaryImage = false;
        lib.mutableItem(otherId)->hasBackdrop = false;
        nobodyId = lib.addArtist(QStringLiteral("Nobody"));
        userCtx->setCurrentRouter(&router);
    }

    AlbumMetadata album(const QString &id) const { return AlbumMetadata{item(id)}; }
    ArtistMetadata artist(const QString &id) const { return ArtistMetadata{item(id)}; }

    // The ids of the routes on the router's path, in order.
    QStringList pathIds() const
    {
        QStringList out;
        for (const Route &r : router.path())
            out << std::visit([](const auto &v) -> QString {
                if constexpr (requires { v.raw.Id; })
                    return v.raw.Id;
                else
                    return QString();
            }, r);
        return out;
    }

    // The query items of the GET requests to `path` whose first item is `first`, in order.
    QList<QList<QPair<QString, QString>>> queries(const QString &path, const QString &first = {}) const
    {
        QList<QList<QPair<QString, QString>>> out;
        for (const auto &r : requests("GET", path)) {
            const auto items = r.queryItems();
            if (first.isEmpty() || (items.size() > 1 && items.at(1).first == first))
                out << items;
        }
        return out;
    }
};

using Query = QList<QPair<QString, QString>>;

} // namespace lirra::test::detail
