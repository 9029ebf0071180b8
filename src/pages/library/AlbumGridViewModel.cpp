#include "AlbumGridViewModel.h"

#include "LibraryListSettings.h"

#include "session/UserContext.h"

namespace lirra {

namespace S = LibraryListSettings;

AlbumGridViewModel::AlbumGridViewModel(QObject *parent)
    : AlbumTilesViewModel(QStringLiteral("AlbumGridViewModel"), false, parent)
{
    // The first load is awaited (a refresh lasts until it is in); a further page is not.
    m_loader.setEndLinesAtStart(false, true);
}

AlbumSortBy AlbumGridViewModel::selectedSortBy() const
{
    return S::readChoice(userContext(), S::albumSortByKey, AlbumSortBy::DateAdded);
}

SortOrder AlbumGridViewModel::selectedSortOrder() const
{
    return S::readSortOrder(userContext(), S::albumSortOrderKey, SortOrder::Descending);
}

bool AlbumGridViewModel::filterFavorites() const
{
    return S::readBool(userContext(), S::albumFilterFavoritesKey, false);
}

void AlbumGridViewModel::setSelectedSortBy(AlbumSortBy value)
{
    if (!userContext() || value == selectedSortBy())
        return;
    S::writeText(userContext(), S::albumSortByKey, rawValue(value));
    Q_EMIT sortByChanged();
    Q_EMIT reordered();
    load();
}

void AlbumGridViewModel::setSelectedSortOrder(SortOrder value)
{
    if (!userContext() || value == selectedSortOrder())
        return;
    S::writeText(userContext(), S::albumSortOrderKey, wireValue(value));
    Q_EMIT sortOrderChanged();
    Q_EMIT reordered();
    load();
}

void AlbumGridViewModel::setFilterFavorites(bool value)
{
    if (!userContext() || value == filterFavorites())
        return;
    S::writeBool(userContext(), S::albumFilterFavoritesKey, value);
    Q_EMIT filterFavoritesChanged();
    Q_EMIT emptyTextChanged();
    Q_EMIT reordered();
    load();
}

void AlbumGridViewModel::setSortByName(const QString &name)
{
    if (const auto value = fromRawValue<AlbumSortBy>(name))
        setSelectedSortBy(*value);
}

void AlbumGridViewModel::setSortOrderName(const QString &name)
{
    if (const auto value = sortOrderFromWireValue(name))
        setSelectedSortOrder(*value);
}

QVariantList AlbumGridViewModel::sortByChoices() const
{
    return S::choices<AlbumSortBy>();
}

QVariantList AlbumGridViewModel::sortOrderChoices() const
{
    return S::sortOrderChoices();
}

void AlbumGridViewModel::sessionChanged()
{
    AlbumTilesViewModel::sessionChanged();
    Q_EMIT sortByChanged();
    Q_EMIT sortOrderChanged();
    Q_EMIT filterFavoritesChanged();
}

QString AlbumGridViewModel::emptyTitle() const
{
    return filterFavorites() ? tr("No Favorite Albums") : tr("No Albums");
}

QString AlbumGridViewModel::emptySymbol() const
{
    return filterFavorites() ? QStringLiteral("heart") : QStringLiteral("square.stack");
}

QString AlbumGridViewModel::emptyDescription() const
{
    return filterFavorites() ? tr("Albums you mark as favorite appear here")
                             : tr("Albums appear here once your library has music");
}

AlbumTilesViewModel::QueryBuilder AlbumGridViewModel::queryBuilder(const UserContext &userCtx) const
{
    const QString libraryId = userCtx.libraryId();
    const QString sortBy = S::sortByText(S::sortKeys(selectedSortBy()));
    const QString sortOrder = wireValue(selectedSortOrder());
    const bool favorites = filterFavorites();
    return [=](qint64 start, qint64 limit) {
        QueryItems query{
            {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary,Backdrop,Banner,Thumb")},
            {QStringLiteral("IncludeItemTypes"), QStringLiteral("MusicAlbum")},
            {QStringLiteral("Fields"), QStringLiteral("PrimaryImageAspectRatio,DateCreated,Genres,SortName")},
            {QStringLiteral("Limit"), QString::number(limit)},
            {QStringLiteral("ParentId"), libraryId},
            {QStringLiteral("Recursive"), QStringLiteral("true")},
            {QStringLiteral("SortBy"), sortBy},
            {QStringLiteral("SortOrder"), sortOrder},
            {QStringLiteral("StartIndex"), QString::number(start)},
        };
        if (favorites)
            query.append({QStringLiteral("Filters"), QStringLiteral("IsFavorite")});
        return query;
    };
}

} // namespace lirra
