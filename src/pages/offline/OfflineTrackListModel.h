#pragma once

// The rows of an offline album or playlist page. A row whose audio file is gone shows as not
// downloaded ("Not downloaded" in place of its artists, no download mark) and is skipped by
// every play; its menu offers only Remove Download. Playing a row plays the list's playable
// tracks from it. "Remove Download" asks the page first (removalRequested); nothing here asks
// the server.

#include "components/TrackListModel.h"

#include <QSet>

namespace lirra {

class OfflineTrackListModel : public lirra::TrackListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int playableCount READ playableCount NOTIFY playableChanged)

public:
    explicit OfflineTrackListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QVariantList menuEntries(int row) const override;
    void trigger(int row, const QString &action, const QString &argument = {}) override;
    Q_INVOKABLE void removeConfirmed(const QString &trackId);

    // Sets the rows and which of them can play now.
    void setOfflineTracks(const QList<TrackMetadata> &tracks);
    bool isPlayableRow(int row) const;
    int playableCount() const;
    // The playable tracks in list order.
    QList<TrackMetadata> playableTracks() const;

Q_SIGNALS:
    void removalRequested(const QString &trackId, const QString &question);
    void playableChanged();

protected:
    bool hasCustomPlay(int) const override { return true; }
    void customPlay(int row) override;

private:
    void playFrom(int row);
    QSet<QString> m_missing; // track ids whose file is gone
};

} // namespace lirra
