#include "HomePageViewModel.h"

#include "api/NetworkError.h"

#include "components/ActionNotices.h"
#include "components/AlbumMetadataItem.h"
#include "components/LibraryActions.h"
#include "components/LibraryMenus.h"
#include "model/QueryResults.h"
#include "session/Router.h"
#include "session/UserContext.h"

#include <QLoggingCategory>

#include <optional>

namespace lirra {

Q_LOGGING_CATEGORY(lcHomePage, "lirra.pages.HomePageViewModel")

namespace {

QList<TileListModel::Tile> albumTiles(const QList<AlbumMetadata> &albums)
{
    QList<TileListModel::Tile> out;
    for (const AlbumMetadata &album : albums)
        out.append({std::make_shared<AlbumMetadataItem>(album, true),
                    album.raw.UserData && album.raw.UserData->IsFavorite});
    return out;
}

QList<TileListModel::Tile> playlistTiles(const QList<PlaylistMetadata> &playlists)
{
    QList<TileListModel::Tile> out;
    for (const PlaylistMetadata &playlist : playlists)
        out.append({std::make_shared<PlaylistMetadata>(playlist),
                    playlist.raw.UserData && playlist.raw.UserData->IsFavorite});
    return out;
}

QCoro::Task<QList<TrackMetadata>> fetchShuffleAll(JellyfinClient client, QString libraryId)
{
    const QueryItems query = HomePageViewModel::songQuery(libraryId, QStringLiteral("Random,SortName"),
                                                          QStringLiteral("Ascending"), HomePageViewModel::shuffleAllLimit);
    const BaseItemDtoQueryResult page = co_await client.getItems(query);
    co_return trackValues(page.Items);
}

} // namespace

HomePageViewModel::HomePageViewModel(QObject *parent) : QObject(parent)
{
    LibraryActions::installPlaylistTileActions();
}

HomePageViewModel::~HomePageViewModel() = default;

void HomePageViewModel::setUserContext(UserContext *userCtx)
{
    if (m_userCtx == userCtx)
        return;
    m_userCtx = userCtx;
    for (SessionListModel *model : std::initializer_list<SessionListModel *>{
             &m_newAlbumTiles, &m_recentTracks, &m_frequentTracks, &m_favoriteAlbumTiles, &m_playlistTiles})
        model->setUserContext(userCtx);
    Q_EMIT userContextChanged();
}

UserContext *HomePageViewModel::userContextObject() const
{
    return m_userCtx;
}

void HomePageViewModel::setUserContextObject(UserContext *object)
{
    setUserContext(qobject_cast<UserContext *>(object));
}

QueryItems HomePageViewModel::albumQuery(const QString &libraryId, bool favorites)
{
    QueryItems q{
        {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary,Backdrop,Banner,Thumb")},
        {QStringLiteral("IncludeItemTypes"), QStringLiteral("MusicAlbum")},
        {QStringLiteral("Fields"), favorites ? QStringLiteral("PrimaryImageAspectRatio,Genres,SortName")
                                             : QStringLiteral("PrimaryImageAspectRatio,DateCreated,Genres,SortName")},
    };
    if (favorites)
        q.append({QStringLiteral("Filters"), QStringLiteral("IsFavorite")});
    q.append({QStringLiteral("Limit"), QString::number(albumLimit)});
    q.append({QStringLiteral("ParentId"), libraryId});
    q.append({QStringLiteral("Recursive"), QStringLiteral("true")});
    q.append({QStringLiteral("SortBy"), QStringLiteral("DateCreated,SortName")});
    q.append({QStringLiteral("SortOrder"), QStringLiteral("Descending")});
    q.append({QStringLiteral("StartIndex"), QStringLiteral("0")});
    return q;
}

QueryItems HomePageViewModel::songQuery(const QString &libraryId, const QString &sortBy, const QString &sortOrder,
                                        int limit)
{
    return {
        {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary")},
        {QStringLiteral("Fields"), QStringLiteral("ParentId,MediaStreams")},
        {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
        {QStringLiteral("Limit"), QString::number(limit)},
        {QStringLiteral("IncludeItemTypes"), QStringLiteral("Audio")},
        {QStringLiteral("ParentId"), libraryId},
        {QStringLiteral("Recursive"), QStringLiteral("true")},
        {QStringLiteral("SortBy"), sortBy},
        {QStringLiteral("SortOrder"), sortOrder},
        {QStringLiteral("StartIndex"), QStringLiteral("0")},
    };
}

void HomePageViewModel::load()
{
    run();
}

QCoro::Task<void> HomePageViewModel::loadAndWait()
{
    return run();
}

QCoro::Task<void> HomePageViewModel::run()
{
    QPointer<HomePageViewModel> self(this);
    QPointer<UserContext> ctx = m_userCtx;
    if (!ctx)
        co_return;
    const JellyfinClient client = ctx->client();
    const QString libraryId = ctx->libraryId();
    ++m_running;
    Q_EMIT isLoadingChanged();

    QStringList errors{QString(), QString(), QString(), QString(), QString()};
    bool signInRejected = false;
    const auto failed = [&errors, &signInRejected](Section section, std::exception_ptr error) {
        signInRejected = signInRejected || isSignInRejected(error);
        errors[section] = tr("Could not be loaded: %1").arg(ActionNotices::errorText(error));
        qCWarning(lcHomePage).noquote() << "section" << int(section) << ActionNotices::errorText(error);
    };
    std::optional<QList<AlbumMetadata>> newAlbums, favoriteAlbums;
    std::optional<QList<TrackMetadata>> recent, frequent;
    std::optional<QList<PlaylistMetadata>> playlists;
    const QueryItems newAlbumsQuery = albumQuery(libraryId, false);
    const QueryItems recentQuery =
        songQuery(libraryId, QStringLiteral("DatePlayed,SortName"), QStringLiteral("Descending"), songLimit);
    const QueryItems frequentQuery =
        songQuery(libraryId, QStringLiteral("PlayCount,SortName"), QStringLiteral("Descending"), songLimit);
    const QueryItems favoritesQuery = albumQuery(libraryId, true);
    const QList<ItemSortBy> playlistSort{ItemSortBy::DateCreated, ItemSortBy::SortName};

    try {
        const BaseItemDtoQueryResult r = co_await client.getItems(newAlbumsQuery);
        newAlbums = albumValues(r.Items);
    } catch (...) {
        failed(NewAlbums, std::current_exception());
    }
    if (!self)
        co_return;
    try {
        const BaseItemDtoQueryResult r = co_await client.getItems(recentQuery);
        recent = trackValues(r.Items);
    } catch (...) {
        failed(RecentlyPlayed, std::current_exception());
    }
    if (!self)
        co_return;
    try {
        const BaseItemDtoQueryResult r = co_await client.getItems(frequentQuery);
        frequent = trackValues(r.Items);
    } catch (...) {
        failed(FrequentlyPlayed, std::current_exception());
    }
    if (!self)
        co_return;
    try {
        const BaseItemDtoQueryResult r = co_await client.getItems(favoritesQuery);
        favoriteAlbums = albumValues(r.Items);
    } catch (...) {
        failed(FavoriteAlbums, std::current_exception());
    }
    if (!self)
        co_return;
    try {
        const BaseItemDtoQueryResult r =
            co_await client.getPlaylists(libraryId, playlistSort, SortOrder::Descending, 0, playlistLimit);
        QList<PlaylistMetadata> out;
        for (const BaseItemDto &item : r.Items)
            out.append(PlaylistMetadata(item));
        playlists = std::move(out);
    } catch (...) {
        failed(RecentPlaylists, std::current_exception());
    }
    if (!self)
        co_return;

    m_newAlbums = newAlbums.value_or(QList<AlbumMetadata>());
    m_favoriteAlbums = favoriteAlbums.value_or(QList<AlbumMetadata>());
    m_playlists = playlists.value_or(QList<PlaylistMetadata>());
    m_newAlbumTiles.setTiles(albumTiles(m_newAlbums));
    m_recentTracks.setTracks(recent.value_or(QList<TrackMetadata>()));
    m_frequentTracks.setTracks(frequent.value_or(QList<TrackMetadata>()));
    m_favoriteAlbumTiles.setTiles(albumTiles(m_favoriteAlbums));
    m_playlistTiles.setTiles(playlistTiles(m_playlists));
    m_errors = errors;
    m_signInRejected = signInRejected;
    // A library without albums and without playlists is empty, whatever songs were played. Both
    // answers must have come: a failed request says nothing about the library, and a failed
    // playlists request must not hide playlists that exist.
    m_isEmpty = newAlbums && playlists && newAlbums->isEmpty() && playlists->isEmpty();
    --m_running;
    Q_EMIT sectionsChanged();
    Q_EMIT isLoadingChanged();
}

void HomePageViewModel::shuffleAll()
{
    UserContext *ctx = m_userCtx;
    if (!ctx)
        return;
    const QString libraryId = ctx->libraryId();
    LibraryActions::queue(
        *ctx, [libraryId](JellyfinClient client) { return fetchShuffleAll(std::move(client), libraryId); },
        LibraryActions::Queueing::shuffle, tr("Shuffle all"));
}

void HomePageViewModel::shuffleFavorites()
{
    if (UserContext *ctx = m_userCtx)
        LibraryActions::favorites(*ctx, MenuActions::shuffle);
}

void HomePageViewModel::open(Section section, int row)
{
    UserContext *ctx = m_userCtx;
    const auto valid = [row](const auto &list) { return row >= 0 && row < list.size(); };
    if (section == NewAlbums && valid(m_newAlbums))
        pushToCurrentRouter(ctx, m_newAlbums.at(row));
    else if (section == FavoriteAlbums && valid(m_favoriteAlbums))
        pushToCurrentRouter(ctx, m_favoriteAlbums.at(row));
    else if (section == RecentPlaylists && valid(m_playlists))
        pushToCurrentRouter(ctx, m_playlists.at(row));
}

} // namespace lirra
