#include "LibraryPageViewModel.h"

#include "components/ActionNotices.h"
#include "components/AlbumMetadataItem.h"
#include "model/QueryResults.h"
#include "session/Router.h"
#include "session/UserContext.h"

#include <QLoggingCategory>

namespace lirra {

Q_LOGGING_CATEGORY(lcLibraryPage, "lirra.pages.LibraryPageViewModel")

const QList<LibraryPageViewModel::LibraryCategory> &LibraryPageViewModel::categories()
{
    using R = LibraryCategoryRoute;
    static const QList<LibraryCategory> table{
        {tr("Artists"), QStringLiteral("music.microphone"), R::artists},
        {tr("Albums"), QStringLiteral("square.stack"), R::albums},
        {tr("Songs"), QStringLiteral("music.note"), R::songs},
        {tr("Playlists"), QStringLiteral("music.note.list"), R::playlists},
        {tr("Collections"), QStringLiteral("square.grid.2x2.fill"), R::collections},
        {tr("Genres"), QStringLiteral("guitars.fill"), R::genres},
    };
    return table;
}

LibraryPageViewModel::LibraryPageViewModel(QObject *parent) : QObject(parent) {}

LibraryPageViewModel::~LibraryPageViewModel() = default;

void LibraryPageViewModel::setUserContext(UserContext *userCtx)
{
    if (m_userCtx == userCtx)
        return;
    m_userCtx = userCtx;
    m_tiles.setUserContext(userCtx);
    Q_EMIT userContextChanged();
}

UserContext *LibraryPageViewModel::userContextObject() const
{
    return m_userCtx;
}

void LibraryPageViewModel::setUserContextObject(UserContext *object)
{
    setUserContext(qobject_cast<UserContext *>(object));
}

QVariantList LibraryPageViewModel::categoryList() const
{
    QVariantList out;
    for (const LibraryCategory &c : categories())
        out.append(QVariantMap{{QStringLiteral("title"), c.title},
                               {QStringLiteral("systemImage"), c.systemImage},
                               {QStringLiteral("route"), rawValue(c.route)}});
    return out;
}

QueryItems LibraryPageViewModel::albumQuery(const QString &libraryId)
{
    return {
        {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary,Backdrop,Banner,Thumb")},
        {QStringLiteral("IncludeItemTypes"), QStringLiteral("MusicAlbum")},
        {QStringLiteral("Fields"), QStringLiteral("PrimaryImageAspectRatio,DateCreated,Genres,SortName")},
        {QStringLiteral("Limit"), QString::number(albumLimit)},
        {QStringLiteral("ParentId"), libraryId},
        {QStringLiteral("Recursive"), QStringLiteral("true")},
        {QStringLiteral("SortBy"), QStringLiteral("DateCreated,SortName")},
        {QStringLiteral("SortOrder"), QStringLiteral("Descending")},
        {QStringLiteral("StartIndex"), QStringLiteral("0")},
    };
}

void LibraryPageViewModel::loadIfIdle()
{
    if (m_state == State::idle)
        run();
}

void LibraryPageViewModel::load()
{
    run();
}

QCoro::Task<void> LibraryPageViewModel::loadAndWait()
{
    return run();
}

void LibraryPageViewModel::setState(State state)
{
    m_state = state;
    Q_EMIT stateChanged();
}

QCoro::Task<void> LibraryPageViewModel::run()
{
    QPointer<LibraryPageViewModel> self(this);
    QPointer<UserContext> ctx = m_userCtx;
    if (!ctx)
        co_return;
    setState(State::loading);
    const JellyfinClient client = ctx->client();
    const QueryItems query = albumQuery(ctx->libraryId());
    BaseItemDtoQueryResult result;
    try {
        result = co_await client.getItems(query);
    } catch (...) {
        if (!self)
            co_return;
        m_errorText = tr("The newest albums could not be loaded: %1").arg(ActionNotices::errorText(std::current_exception()));
        qCWarning(lcLibraryPage).noquote() << m_errorText;
        setState(State::error);
        co_return;
    }
    if (!self)
        co_return;
    m_albums = albumValues(result.Items);
    QList<TileListModel::Tile> tiles;
    for (const AlbumMetadata &album : m_albums)
        tiles.append({std::make_shared<AlbumMetadataItem>(album, true), album.raw.UserData && album.raw.UserData->IsFavorite});
    m_tiles.setTiles(std::move(tiles));
    m_errorText.clear();
    setState(State::success);
}

void LibraryPageViewModel::openCategory(int index)
{
    if (index >= 0 && index < categories().size())
        pushToCurrentRouter(m_userCtx, categories().at(index).route);
}

void LibraryPageViewModel::openAlbum(int row)
{
    if (row >= 0 && row < m_albums.size())
        pushToCurrentRouter(m_userCtx, m_albums.at(row));
}

} // namespace lirra
