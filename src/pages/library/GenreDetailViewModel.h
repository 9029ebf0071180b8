#pragma once

// A genre's albums in the session's music library, in name order, and its two random plays
// ("Shuffle all", "Shuffle favorites": up to 200 of the genre's tracks in this library, or of
// its favourite tracks, shuffled). The genre comes with the page's route. The page reloads on every appearance.

#include "AlbumTilesViewModel.h"

#include "model/GenreMetadata.h"

#include <QVariant>

namespace lirra {

class GenreDetailViewModel : public lirra::AlbumTilesViewModel
{
    Q_OBJECT
    QML_ELEMENT
    // The Route of the genre (a GenreMetadata).
    Q_PROPERTY(QVariant route READ route WRITE setRoute NOTIFY routeChanged)

public:
    explicit GenreDetailViewModel(QObject *parent = nullptr);

    const GenreMetadata &genre() const { return m_genre; }
    void setGenre(GenreMetadata genre);
    QVariant route() const;
    void setRoute(const QVariant &route);

    Q_INVOKABLE void shuffleGenre(bool favoritesOnly);

    QString emptyTitle() const override { return tr("No Albums"); }
    QString emptySymbol() const override { return QStringLiteral("square.stack"); }
    QString emptyDescription() const override { return tr("No albums in your library have this genre"); }

Q_SIGNALS:
    void routeChanged();

protected:
    QueryBuilder queryBuilder(const UserContext &userCtx) const override;
    QString listName() const override { return tr("The albums of the genre"); }

private:
    GenreMetadata m_genre;
};

} // namespace lirra
