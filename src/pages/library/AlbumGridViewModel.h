#pragma once

// The albums page: every album of the session's music library, in the stored sort and order
// ("albumSortBy", default Date Added; "albumSortOrder", default Descending) and with the stored
// favourites filter ("albumFilterFavorites", default off). A change of any of them is stored at
// once and reloads the list from its first page. The page keeps its list between appearances
// (it loads only while nothing was loaded).

#include "AlbumTilesViewModel.h"

#include "model/SortKeys.h"

namespace lirra {

class AlbumGridViewModel : public lirra::AlbumTilesViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sortBy READ sortByName WRITE setSortByName NOTIFY sortByChanged)
    Q_PROPERTY(QString sortOrder READ sortOrderName WRITE setSortOrderName NOTIFY sortOrderChanged)
    Q_PROPERTY(bool filterFavorites READ filterFavorites WRITE setFilterFavorites NOTIFY filterFavoritesChanged)
    Q_PROPERTY(QVariantList sortByChoices READ sortByChoices CONSTANT)
    Q_PROPERTY(QVariantList sortOrderChoices READ sortOrderChoices CONSTANT)

public:
    explicit AlbumGridViewModel(QObject *parent = nullptr);

    AlbumSortBy selectedSortBy() const;
    SortOrder selectedSortOrder() const;
    bool filterFavorites() const;
    void setSelectedSortBy(AlbumSortBy value);
    void setSelectedSortOrder(SortOrder value);
    void setFilterFavorites(bool value);

    QString sortByName() const { return rawValue(selectedSortBy()); }
    void setSortByName(const QString &name);
    QString sortOrderName() const { return wireValue(selectedSortOrder()); }
    void setSortOrderName(const QString &name);
    QVariantList sortByChoices() const;
    QVariantList sortOrderChoices() const;

    QString emptyTitle() const override;
    QString emptySymbol() const override;
    QString emptyDescription() const override;

Q_SIGNALS:
    void sortByChanged();
    void sortOrderChanged();
    void filterFavoritesChanged();

protected:
    QueryBuilder queryBuilder(const UserContext &userCtx) const override;
    QString listName() const override { return tr("The albums"); }
    void sessionChanged() override;
};

} // namespace lirra
