#pragma once

// The rows of an album page: the album's tracks grouped by disc (a track without a disc number
// is on disc 1), discs in ascending order, each disc's tracks by track number (none counts as
// 0, before track 1). The grouped order is for drawing only: a row's play starts the album in
// the server's order from that track, as Play and the queue entries of the page do.
//
// Each row carries its disc number and the section title "Disc <n>"; `discCount` tells the page
// whether to draw sections at all (it does not for a single disc).

#include "components/TrackListModel.h"

#include <QtQml/qqmlregistration.h>

namespace lirra {

class AlbumTrackListModel : public lirra::TrackListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int discCount READ discCount NOTIFY discCountChanged)

public:
    enum DiscRole {
        DiscNumberRole = Qt::UserRole + 100,
        DiscTitleRole, // "Disc 2"
    };

    struct DiscGroup {
        qint64 disc = 1;
        QList<TrackMetadata> tracks;
    };

    explicit AlbumTrackListModel(QObject *parent = nullptr);

    // The album's tracks in the server's order.
    void setAlbumTracks(const QList<TrackMetadata> &serverOrder);
    const QList<TrackMetadata> &serverOrder() const { return m_serverOrder; }
    int discCount() const { return m_discCount; }
    // The row that shows the track, or -1.
    Q_INVOKABLE int rowOfTrack(const QString &trackId) const;

    static QList<DiscGroup> discGroups(const QList<TrackMetadata> &tracks);
    static qint64 discOf(const TrackMetadata &track) { return track.raw.ParentIndexNumber.value_or(1); }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void discCountChanged();

protected:
    bool hasCustomPlay(int) const override { return true; }
    void customPlay(int row) override;

private:
    QList<TrackMetadata> m_serverOrder;
    int m_discCount = 0;
};

} // namespace lirra
