#pragma once

// The downloads page's tiles: the offline menu (no server entries), and "Remove Download" asks
// the page to confirm (removalRequested) instead of removing at once; the page answers with
// removeConfirmed(itemId).

#include "components/TileListModel.h"

namespace lirra {

class OfflineTileListModel : public lirra::TileListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit OfflineTileListModel(QObject *parent = nullptr);

    QVariantList menuEntries(int row) const override;
    void trigger(int row, const QString &action) override;
    // The user said yes: removes the item that had this id (also when its row moved meanwhile).
    Q_INVOKABLE void removeConfirmed(const QString &itemId);

Q_SIGNALS:
    void removalRequested(const QString &itemId, const QString &question);

private:
    QString removalQuestion(const ItemViewData &item) const;
};

} // namespace lirra
