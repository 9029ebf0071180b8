#include "SearchResultListModel.h"

namespace lirra {

SearchResultListModel::SearchResultListModel(QObject *parent) : QAbstractListModel(parent) {}

int SearchResultListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant SearchResultListModel::data(const QModelIndex &index, int role) const
{
    const Card *card = index.isValid() ? cardAt(index.row()) : nullptr;
    if (!card)
        return {};
    switch (role) {
    case ItemIdRole:
        return card->itemId;
    case Qt::DisplayRole:
    case TitleRole:
        return card->title;
    case SubtitleRole:
        return card->subtitle;
    case ArtworkUrlRole:
        return card->artworkUrl;
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultListModel::roleNames() const
{
    return {{ItemIdRole, "itemId"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}, {ArtworkUrlRole, "artworkUrl"}};
}

void SearchResultListModel::setCards(QList<Card> cards)
{
    const int before = count();
    beginResetModel();
    m_cards = std::move(cards);
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
}

const SearchResultListModel::Card *SearchResultListModel::cardAt(int row) const
{
    return row >= 0 && row < m_cards.size() ? &m_cards.at(row) : nullptr;
}

QString SearchResultListModel::idAt(int row) const
{
    const Card *card = cardAt(row);
    return card ? card->itemId : QString();
}

} // namespace lirra
