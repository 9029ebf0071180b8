#pragma once

// The album artists page: the album artists of the session's music library in the stored sort
// ("artistSortBy": Name or Random; "artistSortOrder") and favourites filter
// ("artistFilterFavorites"), a page of 100 at a time, or, with "Load Full List"
// ("artistEagerLoad"), the whole list in pages of 500 as they come. After an eager load sorted
// by name the A-Z index holds the first artist of each letter (indexBuckets). The page keeps its
// list between appearances; a settings change reloads from the start (a load already running
// gives way: its further pages are dropped).
//
// The wide layout shows the artist last clicked (selectedArtist) beside the list.

#include "LibraryRowsViewModel.h"

#include "model/ArtistMetadata.h"
#include "model/SortKeys.h"
#include "api/ItemRecords.h"

#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace lirra {

class AlbumArtistsPageViewModel : public lirra::LibraryRowsViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sortBy READ sortByName WRITE setSortByName NOTIFY sortByChanged)
    Q_PROPERTY(QString sortOrder READ sortOrderName WRITE setSortOrderName NOTIFY sortOrderChanged)
    Q_PROPERTY(bool filterFavorites READ filterFavorites WRITE setFilterFavorites NOTIFY filterFavoritesChanged)
    Q_PROPERTY(bool eagerLoad READ eagerLoad WRITE setEagerLoad NOTIFY eagerLoadChanged)
    Q_PROPERTY(QVariantList sortByChoices READ sortByChoices CONSTANT)
    Q_PROPERTY(QVariantList sortOrderChoices READ sortOrderChoices CONSTANT)
    // {letter: artist id}
    Q_PROPERTY(QVariantMap indexBuckets READ indexBucketsMap NOTIFY indexBucketsChanged)
    Q_PROPERTY(QStringList indexLetters READ indexLetters NOTIFY sortOrderChanged)
    Q_PROPERTY(bool showsIndex READ showsIndex NOTIFY showsIndexChanged)
    Q_PROPERTY(QString selectedArtistId READ selectedArtistId NOTIFY selectedArtistChanged)
    Q_PROPERTY(QString selectedArtistName READ selectedArtistName NOTIFY selectedArtistChanged)
    // The Route of the selected artist (an ArtistMetadata); empty while none is selected.
    Q_PROPERTY(QVariant selectedArtistRoute READ selectedArtistRoute NOTIFY selectedArtistChanged)
    // "No results" beside the list: no artist selected, the list not in its empty state and its
    // load not failed (the failure shows there instead).
    Q_PROPERTY(bool showsNoResults READ showsNoResults NOTIFY showsNoResultsChanged)

public:
    using Loader = PagedListLoader<ArtistMetadata>;
    static constexpr qint64 eagerPageSize = 500;

    explicit AlbumArtistsPageViewModel(QObject *parent = nullptr);

    const Loader &loader() const { return m_loader; }

    ArtistSortBy selectedSortBy() const;
    SortOrder selectedSortOrder() const;
    bool filterFavorites() const;
    bool eagerLoad() const;
    void setSelectedSortBy(ArtistSortBy value);
    void setSelectedSortOrder(SortOrder value);
    void setFilterFavorites(bool value);
    void setEagerLoad(bool value);
    QString sortByName() const { return rawValue(selectedSortBy()); }
    void setSortByName(const QString &name);
    QString sortOrderName() const { return wireValue(selectedSortOrder()); }
    void setSortOrderName(const QString &name);
    QVariantList sortByChoices() const;
    QVariantList sortOrderChoices() const;

    const QHash<QString, QString> &indexBuckets() const { return m_indexBuckets; }
    QVariantMap indexBucketsMap() const;
    QStringList indexLetters() const;
    bool showsIndex() const;
    // Recomputes the buckets from the loaded artists (empty unless eager and sorted by name).
    void rebuildIndexBuckets();
    // The row to scroll to for a letter of the index, or -1.
    Q_INVOKABLE int rowForLetter(const QString &letter) const;

    QString selectedArtistId() const { return m_selected ? m_selected->raw.Id : QString(); }
    QString selectedArtistName() const;
    QVariant selectedArtistRoute() const;
    bool showsNoResults() const { return !m_selected && !isEmpty() && loadError().isEmpty(); }

    // A click on a row: that artist is shown beside the list.
    Q_INVOKABLE void select(int row);
    void trigger(int row, const QString &action) override;
    void open(int row) override { select(row); }

    QString emptyTitle() const override;
    QString emptySymbol() const override;
    QString emptyDescription() const override;

Q_SIGNALS:
    void sortByChanged();
    void sortOrderChanged();
    void filterFavoritesChanged();
    void eagerLoadChanged();
    void indexBucketsChanged();
    void showsIndexChanged();
    void selectedArtistChanged();
    void showsNoResultsChanged();

protected:
    QCoro::Task<void> runLoad(UserContext &userCtx) override;
    QCoro::Task<void> runLoadMore(UserContext &userCtx) override;
    void showPage(int first, int count) override;
    QString listName() const override { return tr("The artists"); }
    void sessionChanged() override;

private:
    Loader::Fetch fetchFor(const UserContext &userCtx) const;
    void settingChanged();

    Loader m_loader;
    QHash<QString, QString> m_indexBuckets;
    std::optional<ArtistMetadata> m_selected;
};

} // namespace lirra
