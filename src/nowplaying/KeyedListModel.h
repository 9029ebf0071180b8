#pragma once

// A list model whose rows carry keys of their own (queue entry ids, history entry ids). A new
// set of rows is announced against the rows shown with exact notices: removed ranges, moved
// rows, inserted ranges, then changed rows, so a list view keeps its delegates, its scroll
// position and its current item. Only rows that really moved are moved (the longest run that
// kept its order stays put); when more than `kMaximumNotices` notices would be needed the model
// is reset instead, which a list takes in one step.

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <algorithm>
#include <functional>

namespace lirra {

class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    static constexpr int kMaximumNotices = 128;

    // What the last applyRows announced; for tests and benches.
    struct Notices {
        int removes = 0;
        int moves = 0;
        int inserts = 0;
        int changes = 0;
        bool reset = false;
    };
    const Notices &lastNotices() const { return m_notices; }

protected:
    // Replaces `rows` by `next`. `keyOf` gives a row's key; `same` tells whether a row kept
    // under its key shows the same content.
    template <typename Row, typename Key>
    void applyRows(QList<Row> &rows, QList<Row> next, const std::function<Key(const Row &)> &keyOf,
                   const std::function<bool(const Row &, const Row &)> &same)
    {
        m_notices = {};
        QHash<Key, qsizetype> nextAt;
        nextAt.reserve(next.size());
        for (qsizetype i = 0; i < next.size(); ++i)
            nextAt.insert(keyOf(next.at(i)), i);

        // Removed rows, as ranges from the end so earlier positions stay valid.
        QList<QPair<qsizetype, qsizetype>> removed;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (nextAt.contains(keyOf(rows.at(i)))) {
                continue;
            }
            if (!removed.isEmpty() && removed.last().second == i - 1)
                removed.last().second = i;
            else
                removed.append({i, i});
        }
        QHash<Key, qsizetype> keptAt; // position among the rows left after the removals
        {
            qsizetype k = 0;
            for (const Row &row : std::as_const(rows)) {
                if (nextAt.contains(keyOf(row)))
                    keptAt.insert(keyOf(row), k++);
            }
        }
        // The kept rows in their new order, as their old positions.
        QList<qsizetype> order;
        order.reserve(keptAt.size());
        for (const Row &row : std::as_const(next)) {
            const auto it = keptAt.constFind(keyOf(row));
            if (it != keptAt.constEnd())
                order.append(*it);
        }
        const QList<bool> staying = longestIncreasingRun(order);
        const qsizetype moving = std::count(staying.begin(), staying.end(), false);
        qsizetype inserted = 0;
        for (qsizetype i = 0, last = -2; i < next.size(); ++i) {
            if (!keptAt.contains(keyOf(next.at(i)))) {
                if (last != i - 1)
                    ++inserted;
                last = i;
            }
        }
        if (removed.size() + moving + inserted > kMaximumNotices) {
            beginResetModel();
            rows = std::move(next);
            endResetModel();
            m_notices.reset = true;
            return;
        }

        for (auto it = removed.crbegin(); it != removed.crend(); ++it) {
            beginRemoveRows(QModelIndex(), int(it->first), int(it->second));
            rows.remove(it->first, it->second - it->first + 1);
            endRemoveRows();
            ++m_notices.removes;
        }

        // Each row that moves goes right behind the row that precedes it in the new order.
        if (moving > 0) {
            QList<Key> keptInOrder;
            keptInOrder.reserve(order.size());
            for (const Row &row : std::as_const(next)) {
                if (keptAt.contains(keyOf(row)))
                    keptInOrder.append(keyOf(row));
            }
            auto positionOf = [&](const Key &key) {
                for (qsizetype i = 0; i < rows.size(); ++i) {
                    if (keyOf(rows.at(i)) == key)
                        return i;
                }
                return qsizetype(-1);
            };
            for (qsizetype t = 0; t < keptInOrder.size(); ++t) {
                if (staying.at(t))
                    continue;
                const qsizetype from = positionOf(keptInOrder.at(t));
                const qsizetype after = t == 0 ? -1 : positionOf(keptInOrder.at(t - 1));
                const qsizetype destination = after + 1; // counted before the move
                if (destination == from || destination == from + 1)
                    continue;
                beginMoveRows(QModelIndex(), int(from), int(from), QModelIndex(), int(destination));
                rows.move(from, destination > from ? destination - 1 : destination);
                endMoveRows();
                ++m_notices.moves;
            }
        }

        // Inserted ranges, from the start: the rows before each range are in place by now.
        for (qsizetype i = 0; i < next.size();) {
            if (keptAt.contains(keyOf(next.at(i)))) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end + 1 < next.size() && !keptAt.contains(keyOf(next.at(end + 1))))
                ++end;
            beginInsertRows(QModelIndex(), int(i), int(end));
            for (qsizetype j = i; j <= end; ++j)
                rows.insert(j, next.at(j));
            endInsertRows();
            ++m_notices.inserts;
            i = end + 1;
        }

        // Rows kept under their key whose content changed, as ranges.
        qsizetype firstChanged = -1;
        for (qsizetype i = 0; i <= rows.size(); ++i) {
            const bool changed = i < rows.size() && !same(rows.at(i), next.at(i));
            if (i < rows.size())
                rows[i] = next.at(i);
            if (changed && firstChanged < 0)
                firstChanged = i;
            if (!changed && firstChanged >= 0) {
                Q_EMIT dataChanged(index(int(firstChanged)), index(int(i - 1)));
                ++m_notices.changes;
                firstChanged = -1;
            }
        }
    }

private:
    // Marks the longest strictly increasing subsequence of `values` (patience sorting).
    static QList<bool> longestIncreasingRun(const QList<qsizetype> &values)
    {
        QList<bool> marks(values.size(), false);
        if (values.isEmpty())
            return marks;
        QList<qsizetype> tails;    // index into values of the smallest tail of each length
        QList<qsizetype> previous(values.size(), -1);
        for (qsizetype i = 0; i < values.size(); ++i) {
            const auto pos = std::lower_bound(tails.begin(), tails.end(), values.at(i),
                                              [&](qsizetype at, qsizetype v) { return values.at(at) < v; })
                             - tails.begin();
            if (pos > 0)
                previous[i] = tails.at(pos - 1);
            if (pos == tails.size())
                tails.append(i);
            else
                tails[pos] = i;
        }
        for (qsizetype i = tails.last(); i >= 0; i = previous.at(i))
            marks[i] = true;
        return marks;
    }

    Notices m_notices;
};

} // namespace lirra
