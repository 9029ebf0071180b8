#include "ArtistPageViewModel.h"

#include "components/ActionNotices.h"
#include "components/AlbumMetadataItem.h"
#include "components/LibraryActions.h"
#include "model/ModelText.h"
#include "session/PagedListLoader.h"
#include "session/Router.h"
#include "session/UserContext.h"

#include <QRandomGenerator>

#include <algorithm>

namespace lirra {

namespace {

QList<TileListModel::Tile> tilesOf(const QList<AlbumMetadata> &albums, bool showArtistAsSubTitle)
{
    QList<TileListModel::Tile> tiles;
    tiles.reserve(albums.size());
    for (const AlbumMetadata &album : albums) {
        const bool favorite = album.raw.UserData && album.raw.UserData->IsFavorite;
        tiles.append({std::make_shared<AlbumMetadataItem>(album, showArtistAsSubTitle), favorite});
    }
    return tiles;
}

const AlbumMetadataItem *albumTile(const TileListModel &model, const QString &albumId)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto *tile = dynamic_cast<const AlbumMetadataItem *>(model.tileAt(row));
        if (tile && tile->album.raw.Id == albumId)
            return tile;
    }
    return nullptr;
}

} // namespace

ArtistPageViewModel::ArtistPageViewModel(QObject *parent) : QObject(parent) {}

ArtistPageViewModel::~ArtistPageViewModel() = default;

void ArtistPageViewModel::setUserContext(UserContext *userCtx)
{
    if (m_userCtx == userCtx)
        return;
    m_userCtx = userCtx;
    m_topTracks.setUserContext(userCtx);
    m_ownAlbums.setUserContext(userCtx);
    m_appearsOn.setUserContext(userCtx);
    resetLists();
    Q_EMIT userContextChanged();
    Q_EMIT artistChanged(); // the header image's server
}

UserContext *ArtistPageViewModel::userContextObject() const
{
    return m_userCtx;
}

void ArtistPageViewModel::setUserContextObject(UserContext *object)
{
    setUserContext(qobject_cast<UserContext *>(object));
}

QVariant ArtistPageViewModel::route() const
{
    return QVariant::fromValue(Route(m_artist));
}

void ArtistPageViewModel::setRoute(const QVariant &route)
{
    if (!route.canConvert<Route>())
        return;
    const Route value = route.value<Route>();
    if (const auto *artist = std::get_if<ArtistMetadata>(&value); artist && !artist->raw.Id.isEmpty())
        setArtist(*artist);
}

void ArtistPageViewModel::setArtist(ArtistMetadata artist)
{
    const bool same = artist.raw.Id == m_artist.raw.Id;
    m_artist = std::move(artist);
    m_needsItem = false;
    if (!same)
        resetLists();
    Q_EMIT artistChanged();
}

void ArtistPageViewModel::setArtistId(const QString &id)
{
    if (id == m_artist.raw.Id)
        return;
    m_artist = ArtistMetadata{};
    m_artist.raw.Id = id;
    m_needsItem = !id.isEmpty();
    resetLists();
    Q_EMIT artistChanged();
}

void ArtistPageViewModel::setIsEmbedded(bool embedded)
{
    if (m_isEmbedded == embedded)
        return;
    m_isEmbedded = embedded;
    Q_EMIT isEmbeddedChanged();
}

void ArtistPageViewModel::resetLists()
{
    ++m_generation;
    m_topTracks.clear();
    m_ownAlbums.clear();
    m_appearsOn.clear();
    m_loaded = false;
    m_running = 0;
    m_errorText.clear();
    Q_EMIT stateChanged();
}

QString ArtistPageViewModel::name() const
{
    if (m_needsItem)
        return {}; // not known before the item arrives
    return m_artist.raw.Name.value_or(unknownLabel());
}

QUrl ArtistPageViewModel::headerImageUrl() const
{
    if (!m_userCtx || m_needsItem)
        return {};
    if (auto url = m_artist.backdropURL(m_userCtx->client(), headerImageSize))
        return *url;
    return m_artist.artworkURL(m_userCtx->client(), headerImageSize).value_or(QUrl());
}

void ArtistPageViewModel::load()
{
    runLoad();
}

QCoro::Task<void> ArtistPageViewModel::loadAndWait()
{
    return runLoad();
}

QCoro::Task<void> ArtistPageViewModel::runLoad()
{
    if (!m_userCtx || m_artist.raw.Id.isEmpty() || m_loaded)
        co_return;
    QPointer<ArtistPageViewModel> self(this);
    const quint64 generation = m_generation;
    const JellyfinClient client = m_userCtx->client();
    const QString id = m_artist.raw.Id;
    const bool needsItem = m_needsItem;
    ++m_running;
    Q_EMIT stateChanged();

    // All requests are under way before the first wait.
    auto top = client.getArtistTopTracks(id, topTrackLimit);
    auto own = client.getArtistAlbums(id);
    auto appears = client.getAppearsOnAlbums(id);
    std::optional<QCoro::Task<BaseItemDto>> item;
    if (needsItem)
        item.emplace(client.getItem(id));

    QList<TrackMetadata> topTracks;
    QList<AlbumMetadata> ownAlbums, appearsOn;
    std::optional<BaseItemDto> artistItem;
    std::exception_ptr failure;
    try {
        topTracks = co_await top;
    } catch (...) {
        failure = std::current_exception();
    }
    // After a failure the others are still waited for, and their outcome dropped.
    try {
        ownAlbums = co_await own;
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    try {
        appearsOn = co_await appears;
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (item) {
        try {
            artistItem = co_await *item;
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (!self || generation != m_generation)
        co_return; // gone, or another artist or session meanwhile (its count started afresh)
    --m_running;
    if (failure) {
        m_errorText = ActionNotices::errorText(failure);
        PagedListLoaderBase::printLine(m_errorText);
        Q_EMIT stateChanged();
        co_return;
    }
    if (artistItem) {
        m_artist.raw = std::move(*artistItem);
        m_needsItem = false;
        Q_EMIT artistChanged();
    }
    m_topTracks.setTracks(topTracks);
    m_ownAlbums.setTiles(tilesOf(ownAlbums, false));
    m_appearsOn.setTiles(tilesOf(appearsOn, true));
    m_errorText.clear();
    m_loaded = true;
    Q_EMIT stateChanged();
}

void ArtistPageViewModel::playTopTracks()
{
    const QList<TrackMetadata> tracks = m_topTracks.tracks();
    if (!m_userCtx || tracks.isEmpty())
        return;
    m_userCtx->engine().play(tracks, 0, std::nullopt);
}

void ArtistPageViewModel::shuffleTopTracks()
{
    QList<TrackMetadata> tracks = m_topTracks.tracks();
    if (!m_userCtx || tracks.isEmpty())
        return;
    std::shuffle(tracks.begin(), tracks.end(), *QRandomGenerator::global());
    m_userCtx->engine().play(tracks, 0, std::nullopt);
}

void ArtistPageViewModel::startInstantMix()
{
    if (!m_userCtx || m_artist.raw.Id.isEmpty())
        return;
    LibraryActions::instantMix(*m_userCtx, m_artist.raw.Id, name());
}

void ArtistPageViewModel::openAlbum(const QString &albumId)
{
    if (!m_userCtx)
        return;
    const AlbumMetadataItem *tile = albumTile(m_ownAlbums, albumId);
    if (!tile)
        tile = albumTile(m_appearsOn, albumId);
    if (tile)
        pushToCurrentRouter(m_userCtx, Route(tile->album));
}

} // namespace lirra
