#pragma once

// The genres page: the genres of the session's music library, in name order; a row opens the
// genre's albums; its menu plays up to 200 of the genre's tracks in this library (Shuffle:
// shuffled here), or starts an instant mix of it. Reloads on every appearance.

#include "LibraryRowsViewModel.h"

#include "model/GenreMetadata.h"

namespace lirra {

class GenresPageViewModel : public lirra::LibraryRowsViewModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    using Loader = PagedListLoader<GenreMetadata>;

    explicit GenresPageViewModel(QObject *parent = nullptr);

    const Loader &loader() const { return m_loader; }

    void trigger(int row, const QString &action) override;
    void open(int row) override;

    QString emptyTitle() const override { return tr("No Genres"); }
    QString emptySymbol() const override { return QStringLiteral("guitars"); }
    QString emptyDescription() const override { return tr("Genres appear here once your music is tagged with them"); }

protected:
    QCoro::Task<void> runLoad(UserContext &userCtx) override;
    QCoro::Task<void> runLoadMore(UserContext &userCtx) override;
    void showPage(int first, int count) override;
    QString listName() const override { return tr("The genres"); }

private:
    Loader::Fetch fetchFor(const UserContext &userCtx) const;

    Loader m_loader;
};

} // namespace lirra
