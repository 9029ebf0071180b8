#pragma once

// A paged plain list of library items (album artists, collections, genres): the row model the
// list draws and the rows' menu, Play, Shuffle and Instant Mix, each run by the subclass for
// its kind of item. A click on a row is the subclass's too (open the item).

#include "LibraryRowListModel.h"
#include "PagedListViewModel.h"

#include <QVariantList>

namespace lirra {

class LibraryRowsViewModel : public lirra::PagedListViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the list view models")
    Q_PROPERTY(lirra::LibraryRowListModel *rows READ rows CONSTANT)

public:
    static constexpr int artworkSize = 64;

    LibraryRowListModel *rows() { return &m_rows; }

    // Play, Shuffle, Instant Mix.
    Q_INVOKABLE QVariantList menuEntries(int row) const;
    Q_INVOKABLE virtual void trigger(int row, const QString &action) = 0;
    Q_INVOKABLE virtual void open(int row) = 0;

protected:
    using PagedListViewModel::PagedListViewModel;

    void removeRow(int row) override { m_rows.removeAt(row); }
    // Rows for items [first, first + count) of `items`, replacing the list when first is 0.
    template <typename T, typename ToRow>
    void showRows(const QList<T> &items, int first, int count, ToRow toRow)
    {
        QList<LibraryRowListModel::Row> rows;
        rows.reserve(count);
        for (int i = first; i < first + count && i < items.size(); ++i)
            rows.append(toRow(items.at(i)));
        if (first == 0)
            m_rows.setRows(std::move(rows));
        else
            m_rows.appendRows(std::move(rows));
    }

    LibraryRowListModel m_rows;
};

} // namespace lirra
