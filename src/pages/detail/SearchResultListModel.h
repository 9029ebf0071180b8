#pragma once

// One shelf of the search panel (albums, artists or songs): a card per result, keyed by item
// id, with the texts and the artwork address the card draws. The panel's view model owns the
// values behind the rows and replaces a shelf's rows in one step.

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class SearchResultListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the search panel's view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        TitleRole,     // the name or "Unknown"
        SubtitleRole,  // the year (albums, empty without one) or the artist (songs)
        ArtworkUrlRole // empty without artwork
    };
    Q_ENUM(Role)

    struct Card {
        QString itemId;
        QString title;
        QString subtitle;
        QUrl artworkUrl;
    };

    explicit SearchResultListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_cards.size()); }
    void setCards(QList<Card> cards);
    const Card *cardAt(int row) const;
    Q_INVOKABLE QString idAt(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    QList<Card> m_cards;
};

} // namespace lirra
