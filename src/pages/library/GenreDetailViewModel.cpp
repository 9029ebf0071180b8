#include "GenreDetailViewModel.h"

#include "LibraryListActions.h"

#include "session/Routes.h"
#include "session/UserContext.h"

namespace lirra {

GenreDetailViewModel::GenreDetailViewModel(QObject *parent)
    : AlbumTilesViewModel(QStringLiteral("GenreDetailViewModel"), true, parent)
{
    m_loader.setPrintsProgress(false);
}

void GenreDetailViewModel::setGenre(GenreMetadata genre)
{
    if (genre.raw.Id == m_genre.raw.Id)
        return;
    m_genre = std::move(genre);
    Q_EMIT routeChanged();
}

QVariant GenreDetailViewModel::route() const
{
    return QVariant::fromValue(Route(m_genre));
}

void GenreDetailViewModel::setRoute(const QVariant &route)
{
    const Route value = route.value<Route>();
    if (const auto *genre = std::get_if<GenreMetadata>(&value))
        setGenre(*genre);
}

void GenreDetailViewModel::shuffleGenre(bool favoritesOnly)
{
    if (userContext() && !m_genre.raw.Id.isEmpty())
        LibraryListActions::playGenre(*userContext(), m_genre, favoritesOnly, LibraryActions::Queueing::shuffle);
}

AlbumTilesViewModel::QueryBuilder GenreDetailViewModel::queryBuilder(const UserContext &userCtx) const
{
    const QString genreId = m_genre.raw.Id;
    const QString parentId = userCtx.libraryId();
    return [genreId, parentId](qint64 start, qint64 limit) {
        return QueryItems{
            {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary,Backdrop,Banner,Thumb")},
            {QStringLiteral("Fields"), QStringLiteral("PrimaryImageAspectRatio,DateCreated,Genres,SortName")},
            {QStringLiteral("GenreIds"), genreId},
            {QStringLiteral("IncludeItemTypes"), QStringLiteral("MusicAlbum")},
            {QStringLiteral("Limit"), QString::number(limit)},
            {QStringLiteral("ParentId"), parentId},
            {QStringLiteral("Recursive"), QStringLiteral("true")},
            {QStringLiteral("SortBy"), QStringLiteral("SortName")},
            {QStringLiteral("SortOrder"), QStringLiteral("Ascending")},
            {QStringLiteral("StartIndex"), QString::number(start)},
        };
    };
}

} // namespace lirra
