#include "Router.h"

#include "UserContext.h"

#include "model/ModelText.h"

#include <QCoreApplication>

#include <algorithm>

namespace lirra {

std::optional<LibraryCategoryRoute> libraryCategoryRouteFromRawValue(const QString &raw)
{
    return json::fromWireName<LibraryCategoryRoute>(raw);
}

QString rawValue(LibraryCategoryRoute category)
{
    return json::wireName(category);
}

size_t qHash(const Route &route, size_t seed)
{
    return std::visit([&](const auto &value) { return qHashMulti(seed, route.index(), value); }, route);
}

Router::Router(QObject *parent) : QObject(parent) {}

void Router::push(const Route &route)
{
    m_path.append(route);
    m_keys.append(newKey());
    m_forward.clear();
    Q_EMIT pathChanged();
}

void Router::setPath(const QList<Route> &path)
{
    const bool shortening = path.size() <= m_path.size() && std::equal(path.begin(), path.end(), m_path.begin());
    if (shortening) {
        for (qsizetype i = m_path.size() - 1; i >= path.size(); --i)
            m_forward.append({m_path.at(i), m_keys.at(i)});
        m_keys.resize(path.size());
    } else {
        m_forward.clear();
        // The pages both paths begin with stay; the rest are new pages.
        qsizetype same = 0;
        while (same < path.size() && same < m_path.size() && path.at(same) == m_path.at(same))
            ++same;
        m_keys.resize(same);
        while (m_keys.size() < path.size())
            m_keys.append(newKey());
    }
    m_path = path;
    Q_EMIT pathChanged();
}

void Router::goBack()
{
    if (m_path.isEmpty())
        return;
    m_forward.append({m_path.takeLast(), m_keys.takeLast()});
    Q_EMIT pathChanged();
}

void Router::goForward()
{
    if (m_forward.isEmpty())
        return;
    const Entry next = m_forward.takeLast();
    m_path.append(next.route);
    m_keys.append(next.key);
    Q_EMIT pathChanged();
}

void Router::popToRoot()
{
    if (m_path.isEmpty())
        return;
    while (!m_path.isEmpty())
        m_forward.append({m_path.takeLast(), m_keys.takeLast()});
    Q_EMIT pathChanged();
}

void Router::forget(const QString &itemId)
{
    if (itemId.isEmpty())
        return;
    bool changed = false;
    for (qsizetype i = m_path.size() - 1; i >= 0; --i) {
        if (itemIdOf(m_path.at(i)) == itemId) {
            m_path.removeAt(i);
            m_keys.removeAt(i);
            changed = true;
        }
    }
    changed |= m_forward.removeIf([&](const Entry &e) { return itemIdOf(e.route) == itemId; }) > 0;
    if (changed)
        Q_EMIT pathChanged();
}

int Router::keyAt(int index) const
{
    return index >= 0 && index < m_keys.size() ? m_keys.at(index) : -1;
}

QVariantMap Router::destinationAt(int index) const
{
    if (index < 0 || index >= m_path.size())
        return {};
    const Destination d = destinationFor(m_path.at(index));
    QVariantMap out{
        {QStringLiteral("component"), d.component},
        {QStringLiteral("inlineTitle"), d.inlineTitle},
        {QStringLiteral("arguments"), d.arguments},
        {QStringLiteral("route"), QVariant::fromValue(d.route)},
        {QStringLiteral("key"), m_keys.at(index)},
    };
    if (d.title)
        out.insert(QStringLiteral("title"), *d.title);
    if (d.subtitle)
        out.insert(QStringLiteral("subtitle"), *d.subtitle);
    return out;
}

QString itemIdOf(const Route &route)
{
    struct Id {
        QString operator()(const AlbumMetadata &v) const { return v.raw.Id; }
        QString operator()(const ArtistMetadata &v) const { return v.raw.Id; }
        QString operator()(const GenreMetadata &v) const { return v.raw.Id; }
        QString operator()(const CollectionMetadata &v) const { return v.raw.Id; }
        QString operator()(const PlaylistMetadata &v) const { return v.raw.Id; }
        QString operator()(const FavoritesRoute &) const { return {}; }
        QString operator()(const AlbumTrackRoute &v) const { return v.album.raw.Id; }
        QString operator()(LibraryCategoryRoute) const { return {}; }
        QString operator()(const OfflineAlbumDetailWrapper &v) const { return v.album.raw.Id; }
        QString operator()(const OfflinePlaylistDetailWrapper &v) const { return v.playlist.playlistId; }
    };
    return std::visit(Id{}, route);
}

void pushToCurrentRouter(UserContext *userCtx, const Route &route)
{
    if (!userCtx)
        return;
    if (Router *router = userCtx->currentRouter())
        router->push(route);
}

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("Router", source);
}

QString nameOrUnknown(const BaseItemDto &item)
{
    return item.Name ? *item.Name : unknownLabel();
}

struct DestinationBuilder {
    Destination operator()(const AlbumMetadata &album) const
    {
        return {QStringLiteral("AlbumDetailPage"), album, {{QStringLiteral("focusedTrackId"), QVariant()}},
                nameOrUnknown(album.raw), std::nullopt, false};
    }
    Destination operator()(const AlbumTrackRoute &route) const
    {
        return {QStringLiteral("AlbumDetailPage"), route, {{QStringLiteral("focusedTrackId"), route.trackId}},
                nameOrUnknown(route.album.raw), std::nullopt, false};
    }
    Destination operator()(const ArtistMetadata &artist) const
    {
        return {QStringLiteral("ArtistPage"), artist, {{QStringLiteral("isEmbedded"), false}},
                nameOrUnknown(artist.raw), std::nullopt, false};
    }
    Destination operator()(const GenreMetadata &genre) const
    {
        return {QStringLiteral("GenreDetailPage"), genre, {}, nameOrUnknown(genre.raw), std::nullopt, false};
    }
    Destination operator()(const CollectionMetadata &collection) const
    {
        return {QStringLiteral("CollectionDetailPage"), collection, {}, nameOrUnknown(collection.raw), std::nullopt,
                false};
    }
    Destination operator()(const FavoritesRoute &route) const
    {
        return {QStringLiteral("PlayListPage"), route, {{QStringLiteral("variant"), QStringLiteral("favorite")}},
                text("Favorites"), std::nullopt, false};
    }
    Destination operator()(const PlaylistMetadata &playlist) const
    {
        return {QStringLiteral("PlayListPage"), playlist, {{QStringLiteral("variant"), QStringLiteral("playlist")}},
                std::nullopt, std::nullopt, false};
    }
    Destination operator()(const OfflineAlbumDetailWrapper &wrapper) const
    {
        const auto &artist = wrapper.album.raw.AlbumArtist;
        return {QStringLiteral("OfflineAlbumDetailPage"), wrapper, {{QStringLiteral("albumId"), wrapper.albumId}},
                nameOrUnknown(wrapper.album.raw), artist ? *artist : unknownLabel(), false};
    }
    Destination operator()(const OfflinePlaylistDetailWrapper &wrapper) const
    {
        return {QStringLiteral("OfflinePlaylistDetailPage"), wrapper, {}, wrapper.playlist.name, std::nullopt, false};
    }
    Destination operator()(LibraryCategoryRoute category) const
    {
        struct Page {
            const char *component;
            const char *title;
        };
        Page page{};
        switch (category) {
        case LibraryCategoryRoute::artists:
            page = {"AlbumArtistsPage", QT_TRANSLATE_NOOP("Router", "Artists")};
            break;
        case LibraryCategoryRoute::albums:
            page = {"AlbumsPage", QT_TRANSLATE_NOOP("Router", "Albums")};
            break;
        case LibraryCategoryRoute::songs:
            page = {"SongsPage", QT_TRANSLATE_NOOP("Router", "Songs")};
            break;
        case LibraryCategoryRoute::playlists:
            page = {"AllPlaylistsPage", QT_TRANSLATE_NOOP("Router", "Playlists")};
            break;
        case LibraryCategoryRoute::genres:
            page = {"GenresPage", QT_TRANSLATE_NOOP("Router", "Genres")};
            break;
        case LibraryCategoryRoute::collections:
            page = {"CollectionsPage", QT_TRANSLATE_NOOP("Router", "Collections")};
            break;
        }
        return {QString::fromLatin1(page.component), category, {{QStringLiteral("category"), rawValue(category)}},
                text(page.title), std::nullopt, true};
    }
};

} // namespace

Destination destinationFor(const Route &route)
{
    return std::visit(DestinationBuilder{}, route);
}

SessionEndedError::SessionEndedError()
    : Error(QCoreApplication::translate("Router", "The session has ended. Open the page again."))
{
}

namespace {

QCoro::Task<BaseItemDtoQueryResult> loadFavorites(QPointer<UserContext> userCtx, qint64 startIndex)
{
    if (!userCtx)
        throw SessionEndedError();
    const JellyfinClient client = userCtx->client();
    const QString libraryId = userCtx->libraryId();
    co_return co_await client.getFavoriteTracks(libraryId, false, int(startIndex), 100);
}

QCoro::Task<BaseItemDtoQueryResult> loadPlaylist(QPointer<UserContext> userCtx, QString playlistId, qint64 startIndex)
{
    if (!userCtx)
        throw SessionEndedError();
    const JellyfinClient client = userCtx->client();
    co_return co_await client.getPlaylistItems(playlistId, int(startIndex), 100);
}

} // namespace

PlaylistPageLoader favoritesLoader(QPointer<UserContext> userCtx)
{
    return [userCtx](qint64 startIndex) { return loadFavorites(userCtx, startIndex); };
}

PlaylistPageLoader playlistLoader(QPointer<UserContext> userCtx, PlaylistMetadata playlist)
{
    const QString id = playlist.raw.Id;
    return [userCtx, id](qint64 startIndex) { return loadPlaylist(userCtx, id, startIndex); };
}

} // namespace lirra
