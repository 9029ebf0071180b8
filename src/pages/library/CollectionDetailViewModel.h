#pragma once

// A collection's albums, in name order, and its two random plays ("Shuffle all", "Shuffle
// favorites": up to 200 of its tracks, or of its favourite tracks, shuffled). The collection
// comes with the page's route. The page reloads on every appearance.

#include "AlbumTilesViewModel.h"

#include "model/CollectionMetadata.h"

#include <QVariant>

namespace lirra {

class CollectionDetailViewModel : public lirra::AlbumTilesViewModel
{
    Q_OBJECT
    QML_ELEMENT
    // The Route of the collection (a CollectionMetadata).
    Q_PROPERTY(QVariant route READ route WRITE setRoute NOTIFY routeChanged)

public:
    explicit CollectionDetailViewModel(QObject *parent = nullptr);

    const CollectionMetadata &collection() const { return m_collection; }
    void setCollection(CollectionMetadata collection);
    QVariant route() const;
    void setRoute(const QVariant &route);

    Q_INVOKABLE void shuffleCollection(bool favoritesOnly);

    QString emptyTitle() const override { return tr("No Albums"); }
    QString emptySymbol() const override { return QStringLiteral("square.stack"); }
    QString emptyDescription() const override { return tr("This collection has no albums"); }

Q_SIGNALS:
    void routeChanged();

protected:
    QueryBuilder queryBuilder(const UserContext &userCtx) const override;
    QString listName() const override { return tr("The albums of the collection"); }

private:
    CollectionMetadata m_collection;
};

} // namespace lirra
