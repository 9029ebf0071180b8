#pragma once

// The collections page: the user's collections (box sets, from the whole server, not only the
// music library), in name order; a row opens the collection's albums; its menu plays up to 200
// of its tracks (Shuffle: shuffled here), or starts an instant mix of it. Reloads on every
// appearance.

#include "LibraryRowsViewModel.h"

#include "model/CollectionMetadata.h"

namespace lirra {

class CollectionsPageViewModel : public lirra::LibraryRowsViewModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    using Loader = PagedListLoader<CollectionMetadata>;

    explicit CollectionsPageViewModel(QObject *parent = nullptr);

    const Loader &loader() const { return m_loader; }

    void trigger(int row, const QString &action) override;
    void open(int row) override;

    QString emptyTitle() const override { return tr("No Collections"); }
    QString emptySymbol() const override { return QStringLiteral("square.grid.2x2"); }
    QString emptyDescription() const override { return tr("Collections you create in Jellyfin appear here"); }

protected:
    QCoro::Task<void> runLoad(UserContext &userCtx) override;
    QCoro::Task<void> runLoadMore(UserContext &userCtx) override;
    void showPage(int first, int count) override;
    QString listName() const override { return tr("The collections"); }

private:
    Loader::Fetch fetchFor(const UserContext &userCtx) const;

    Loader m_loader;
};

} // namespace lirra
