#include "CollectionDetailViewModel.h"

#include "LibraryListActions.h"

#include "session/Routes.h"
#include "session/UserContext.h"

namespace lirra {

CollectionDetailViewModel::CollectionDetailViewModel(QObject *parent)
    : AlbumTilesViewModel(QStringLiteral("CollectionDetailViewModel"), true, parent)
{
    m_loader.setPrintsProgress(false);
}

void CollectionDetailViewModel::setCollection(CollectionMetadata collection)
{
    if (collection.raw.Id == m_collection.raw.Id)
        return;
    m_collection = std::move(collection);
    Q_EMIT routeChanged();
}

QVariant CollectionDetailViewModel::route() const
{
    return QVariant::fromValue(Route(m_collection));
}

void CollectionDetailViewModel::setRoute(const QVariant &route)
{
    const Route value = route.value<Route>();
    if (const auto *collection = std::get_if<CollectionMetadata>(&value))
        setCollection(*collection);
}

void CollectionDetailViewModel::shuffleCollection(bool favoritesOnly)
{
    if (userContext() && !m_collection.raw.Id.isEmpty())
        LibraryListActions::playCollection(*userContext(), m_collection, favoritesOnly, LibraryActions::Queueing::shuffle);
}

AlbumTilesViewModel::QueryBuilder CollectionDetailViewModel::queryBuilder(const UserContext &) const
{
    const QString parentId = m_collection.raw.Id;
    return [parentId](qint64 start, qint64 limit) {
        return QueryItems{
            {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary,Backdrop,Banner,Thumb")},
            {QStringLiteral("Fields"), QStringLiteral("PrimaryImageAspectRatio,DateCreated,Genres,SortName")},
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
