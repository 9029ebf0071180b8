#include "SearchMenuViewModel.h"

#include "components/ActionNotices.h"
#include "components/AlbumMetadataItem.h"
#include "components/LibraryActions.h"
#include "components/LibraryMenus.h"
#include "model/ModelText.h"
#include "model/QueryResults.h"
#include "session/Router.h"
#include "session/UserContext.h"

#include <QLoggingCategory>

namespace lirra {

Q_LOGGING_CATEGORY(lcSearchMenu, "lirra.pages.SearchMenuViewModel")

namespace {

QString nameOf(const BaseItemDto &item)
{
    return item.Name.value_or(unknownLabel());
}

QString urlText(const std::optional<QUrl> &url)
{
    return url ? url->toString() : QString();
}

QueryItems albumQuery(const QString &libraryId, const QString &term)
{
    QueryItems q{
        {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary,Backdrop,Banner,Thumb")},
        {QStringLiteral("IncludeItemTypes"), QStringLiteral("MusicAlbum")},
        {QStringLiteral("Fields"), QStringLiteral("PrimaryImageAspectRatio,DateCreated,Genres,SortName")},
        {QStringLiteral("Limit"), QString::number(SearchMenuViewModel::resultLimit)},
        {QStringLiteral("ParentId"), libraryId},
        {QStringLiteral("Recursive"), QStringLiteral("true")},
        {QStringLiteral("SortBy"), QStringLiteral("DateCreated,SortName")},
        {QStringLiteral("SortOrder"), QStringLiteral("Descending")},
        {QStringLiteral("StartIndex"), QStringLiteral("0")},
    };
    if (!term.isEmpty())
        q.append({QStringLiteral("SearchTerm"), term});
    return q;
}

QueryItems songQuery(const QString &libraryId, const QString &term)
{
    QueryItems q{
        {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary")},
        {QStringLiteral("Fields"), QStringLiteral("ParentId,MediaStreams")},
        {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
        {QStringLiteral("Limit"), QString::number(SearchMenuViewModel::resultLimit)},
        {QStringLiteral("IncludeItemTypes"), QStringLiteral("Audio")},
        {QStringLiteral("ParentId"), libraryId},
        {QStringLiteral("Recursive"), QStringLiteral("true")},
        {QStringLiteral("SortBy"), QStringLiteral("PlayCount,SortName")},
        {QStringLiteral("SortOrder"), QStringLiteral("Descending")},
        {QStringLiteral("StartIndex"), QStringLiteral("0")},
    };
    if (!term.isEmpty())
        q.append({QStringLiteral("SearchTerm"), term});
    return q;
}

QCoro::Task<QList<TrackMetadata>> fetchArtistTracks(JellyfinClient client, QString artistId)
{
    const QList<AlbumTracks> albums = co_await client.getArtistTracks(artistId);
    QList<TrackMetadata> out;
    for (const AlbumTracks &album : albums)
        out.append(album.tracks);
    co_return out;
}

} // namespace

SearchMenuViewModel::SearchMenuViewModel(QObject *parent) : SearchMenuViewModel(DebounceTimer::makeReal(), parent) {}

SearchMenuViewModel::SearchMenuViewModel(std::unique_ptr<DebounceTimer> timer, QObject *parent)
    : QObject(parent), m_observer(std::move(timer))
{
    connect(&m_observer, &TextFieldObserver::debouncedSearchTextChanged, this,
            &SearchMenuViewModel::onDebouncedTextChanged);
}

SearchMenuViewModel::~SearchMenuViewModel() = default;

void SearchMenuViewModel::setUserContext(UserContext *userCtx)
{
    if (m_userCtx == userCtx)
        return;
    m_userCtx = userCtx;
    Q_EMIT userContextChanged();
}

UserContext *SearchMenuViewModel::userContextObject() const
{
    return m_userCtx;
}

void SearchMenuViewModel::setUserContextObject(UserContext *object)
{
    setUserContext(qobject_cast<UserContext *>(object));
}

bool SearchMenuViewModel::showsNoResults() const
{
    const QString text = m_observer.debouncedSearchText();
    return !text.isEmpty() && m_hasResults && m_resultsTerm == text && m_results.albums.isEmpty()
           && m_results.artists.isEmpty() && m_results.songs.isEmpty();
}

void SearchMenuViewModel::start()
{
    load(QString());
}

QCoro::Task<void> SearchMenuViewModel::loadDefaultResults()
{
    return load(QString());
}

QCoro::Task<void> SearchMenuViewModel::search(QString term)
{
    return load(std::move(term));
}

void SearchMenuViewModel::onDebouncedTextChanged()
{
    const QString text = m_observer.debouncedSearchText();
    if (text != m_lastDebounced) {
        m_lastDebounced = text;
        load(text);
    }
    Q_EMIT resultsChanged(); // the no-results view reads the debounced text
}

QCoro::Task<void> SearchMenuViewModel::load(QString term)
{
    QPointer<SearchMenuViewModel> self(this);
    QPointer<UserContext> ctx = m_userCtx;
    if (!ctx)
        co_return;
    const quint64 sequence = ++m_issued;
    const JellyfinClient client = ctx->client();
    const QString libraryId = ctx->libraryId();
    const QueryItems albumItems = albumQuery(libraryId, term);
    const QueryItems songItems = songQuery(libraryId, term);
    Results results;
    try {
        const BaseItemDtoQueryResult albums = co_await client.getItems(albumItems);
        if (!self)
            co_return;
        results.albums = albumValues(albums.Items);
        const BaseItemDtoQueryResult artists =
            co_await client.getAlbumArtists(libraryId, term, 0, resultLimit, false, SortOrder::Ascending, false);
        if (!self)
            co_return;
        for (const BaseItemDto &item : artists.Items)
            results.artists.append(ArtistMetadata{item});
        const BaseItemDtoQueryResult songs = co_await client.getItems(songItems);
        if (!self)
            co_return;
        results.songs = trackValues(songs.Items);
    } catch (...) {
        if (!self || sequence < m_shown)
            co_return;
        // The newest outcome: the shelves stay, the failure is said.
        m_shown = sequence;
        const QString what = term.isEmpty() ? tr("The library could not be searched")
                                            : tr("“%1” could not be searched").arg(term);
        qCWarning(lcSearchMenu).noquote() << what << ActionNotices::errorText(std::current_exception());
        setErrorText(QStringLiteral("%1: %2").arg(what, ActionNotices::errorText(std::current_exception())));
        co_return;
    }
    if (sequence < m_shown)
        co_return; // a newer search already answered
    m_shown = sequence;
    setErrorText(QString());
    apply(std::move(results), term);
}

void SearchMenuViewModel::apply(Results results, const QString &term)
{
    m_results = std::move(results);
    m_resultsTerm = term;
    m_hasResults = true;
    const UserContext *ctx = m_userCtx;
    if (!ctx)
        return;
    const JellyfinClient &client = ctx->client();

    QList<SearchResultListModel::Card> albums;
    for (const AlbumMetadata &album : m_results.albums) {
        const QString year = album.raw.ProductionYear ? QString::number(*album.raw.ProductionYear) : QString();
        albums.append({album.raw.Id, nameOf(album.raw), year, urlText(album.artworkURL(client, cardArtworkSize))});
    }
    QList<SearchResultListModel::Card> artists;
    for (const ArtistMetadata &artist : m_results.artists)
        artists.append({artist.raw.Id, nameOf(artist.raw), QString(),
                        urlText(artist.artworkURL(client, artistArtworkSize))});
    QList<SearchResultListModel::Card> songs;
    for (const TrackMetadata &song : m_results.songs)
        songs.append({song.raw.Id, nameOf(song.raw), song.artistName(), urlText(song.artworkURL(client, cardArtworkSize))});
    m_albumCards.setCards(std::move(albums));
    m_artistCards.setCards(std::move(artists));
    m_songCards.setCards(std::move(songs));
    Q_EMIT resultsChanged();
}

void SearchMenuViewModel::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

void SearchMenuViewModel::open(Kind kind, int row)
{
    // Locals only from here: closing the panel may delete this view model.
    UserContext *ctx = m_userCtx;
    if (!ctx)
        return;
    switch (kind) {
    case Kind::Album:
        if (row >= 0 && row < m_results.albums.size()) {
            const AlbumMetadata album = m_results.albums.at(row);
            ctx->setShowSearch(false);
            pushToCurrentRouter(ctx, album);
        }
        break;
    case Kind::Artist:
        if (row >= 0 && row < m_results.artists.size()) {
            const ArtistMetadata artist = m_results.artists.at(row);
            ctx->setShowSearch(false);
            pushToCurrentRouter(ctx, artist);
        }
        break;
    case Kind::Song:
        if (row >= 0 && row < m_results.songs.size())
            openSong(m_results.songs.at(row));
        break;
    }
}

QCoro::Task<void> SearchMenuViewModel::openSongAndWait(int row)
{
    if (row >= 0 && row < m_results.songs.size())
        co_await openSong(m_results.songs.at(row));
}

QCoro::Task<void> SearchMenuViewModel::openSong(TrackMetadata song)
{
    if (!song.raw.AlbumId)
        co_return;
    QPointer<SearchMenuViewModel> self(this);
    QPointer<UserContext> ctx = m_userCtx;
    if (!ctx)
        co_return;
    const JellyfinClient client = ctx->client();
    BaseItemDto albumItem;
    try {
        albumItem = co_await client.getItem(*song.raw.AlbumId);
    } catch (...) {
        const QString what = tr("The album of “%1” could not be opened").arg(nameOf(song.raw));
        qCWarning(lcSearchMenu).noquote() << what << ActionNotices::errorText(std::current_exception());
        if (self)
            setErrorText(QStringLiteral("%1: %2").arg(what, ActionNotices::errorText(std::current_exception())));
        co_return;
    }
    if (!ctx)
        co_return;
    ctx->setShowSearch(false);
    pushToCurrentRouter(ctx, AlbumTrackRoute{AlbumMetadata{albumItem}, song.raw.Id});
}

QList<MenuEntry> SearchMenuViewModel::menuFor(Kind kind)
{
    namespace A = MenuActions;
    const MenuEntry play = MenuEntry::item(A::play, MenuText::tr("Play"), QStringLiteral("play.fill"));
    const MenuEntry shuffle = MenuEntry::item(A::shuffle, MenuText::tr("Shuffle"), QStringLiteral("shuffle"));
    const MenuEntry next = MenuEntry::item(A::playNext, MenuText::tr("Play Next"),
                                           QStringLiteral("text.line.first.and.arrowtriangle.forward"));
    const MenuEntry later = MenuEntry::item(A::playLater, MenuText::tr("Play Later"),
                                            QStringLiteral("text.line.last.and.arrowtriangle.forward"));
    const MenuEntry mix = MenuEntry::item(A::instantMix, MenuText::tr("Instant Mix"),
                                          QStringLiteral("dot.radiowaves.left.and.right"));
    switch (kind) {
    case Kind::Album:
        return {play, shuffle, next, later, mix};
    case Kind::Artist:
        return {play, shuffle, mix};
    case Kind::Song:
        return {play, next, later, mix};
    }
    return {};
}

QVariantList SearchMenuViewModel::menuEntries(Kind kind) const
{
    return toVariantList(menuFor(kind));
}

void SearchMenuViewModel::trigger(Kind kind, int row, const QString &action)
{
    namespace A = MenuActions;
    UserContext *ctx = m_userCtx;
    if (!ctx)
        return;
    bool offered = false;
    for (const MenuEntry &entry : menuFor(kind))
        offered = offered || entry.action == action;
    if (!offered)
        return;
    using Q = LibraryActions::Queueing;
    switch (kind) {
    case Kind::Album: {
        if (row < 0 || row >= m_results.albums.size())
            return;
        const AlbumMetadataItem item(m_results.albums.at(row), false);
        if (action == A::play)
            item.play(*ctx);
        else if (action == A::shuffle)
            item.shuffle(*ctx);
        else if (action == A::playNext)
            item.playNext(*ctx);
        else if (action == A::playLater)
            item.playLater(*ctx);
        else
            LibraryActions::instantMix(*ctx, item.id(), item.title());
        break;
    }
    case Kind::Artist: {
        if (row < 0 || row >= m_results.artists.size())
            return;
        const ArtistMetadata artist = m_results.artists.at(row);
        const QString id = artist.raw.Id;
        if (action == A::instantMix) {
            LibraryActions::instantMix(*ctx, id, nameOf(artist.raw));
            return;
        }
        LibraryActions::queue(
            *ctx, [id](JellyfinClient client) { return fetchArtistTracks(std::move(client), id); },
            action == A::shuffle ? Q::shuffle : Q::play, nameOf(artist.raw));
        break;
    }
    case Kind::Song: {
        if (row < 0 || row >= m_results.songs.size())
            return;
        const TrackMetadata song = m_results.songs.at(row);
        if (action == A::play)
            ctx->engine().play({song}, 0);
        else if (action == A::playNext)
            ctx->engine().playNext({song});
        else if (action == A::playLater)
            ctx->engine().playLater({song});
        else
            LibraryActions::instantMix(*ctx, song.raw.Id, nameOf(song.raw));
        break;
    }
    }
}

} // namespace lirra
