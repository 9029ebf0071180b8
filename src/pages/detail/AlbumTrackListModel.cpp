#include "AlbumTrackListModel.h"

#include "session/UserContext.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>

namespace lirra {

AlbumTrackListModel::AlbumTrackListModel(QObject *parent) : TrackListModel(parent) {}

QList<AlbumTrackListModel::DiscGroup> AlbumTrackListModel::discGroups(const QList<TrackMetadata> &tracks)
{
    std::map<qint64, QList<TrackMetadata>> byDisc;
    for (const TrackMetadata &t : tracks)
        byDisc[discOf(t)].append(t);
    QList<DiscGroup> out;
    for (auto &[disc, list] : byDisc) {
        // Stable: tracks with the same number keep the server's order.
        std::stable_sort(list.begin(), list.end(), [](const TrackMetadata &a, const TrackMetadata &b) {
            return a.raw.IndexNumber.value_or(0) < b.raw.IndexNumber.value_or(0);
        });
        out.append(DiscGroup{disc, std::move(list)});
    }
    return out;
}

void AlbumTrackListModel::setAlbumTracks(const QList<TrackMetadata> &serverOrder)
{
    m_serverOrder = serverOrder;
    const QList<DiscGroup> groups = discGroups(serverOrder);
    QList<TrackMetadata> shown;
    shown.reserve(serverOrder.size());
    for (const DiscGroup &g : groups)
        shown.append(g.tracks);
    // A single disc keeps the server's order, as the page shows no sections then.
    setTracks(groups.size() == 1 ? serverOrder : shown);
    if (m_discCount != int(groups.size())) {
        m_discCount = int(groups.size());
        Q_EMIT discCountChanged();
    }
}

int AlbumTrackListModel::rowOfTrack(const QString &trackId) const
{
    if (trackId.isEmpty())
        return -1;
    const QList<int> rows = rowsOf(trackId);
    return rows.isEmpty() ? -1 : rows.first();
}

QVariant AlbumTrackListModel::data(const QModelIndex &index, int role) const
{
    if (role == DiscNumberRole || role == DiscTitleRole) {
        const TrackMetadata *t = trackAt(index.row());
        if (!index.isValid() || !t)
            return {};
        if (role == DiscNumberRole)
            return discOf(*t);
        return QCoreApplication::translate("AlbumDetailPage", "Disc %1").arg(discOf(*t));
    }
    return TrackListModel::data(index, role);
}

QHash<int, QByteArray> AlbumTrackListModel::roleNames() const
{
    QHash<int, QByteArray> names = TrackListModel::roleNames();
    names.insert(DiscNumberRole, "discNumber");
    names.insert(DiscTitleRole, "discTitle");
    return names;
}

void AlbumTrackListModel::customPlay(int row)
{
    const TrackMetadata *t = trackAt(row);
    UserContext *ctx = userContext();
    if (!t || !ctx)
        return;
    for (qsizetype i = 0; i < m_serverOrder.size(); ++i) {
        if (m_serverOrder.at(i).raw.Id == t->raw.Id) {
            ctx->engine().play(m_serverOrder, i, std::nullopt);
            return;
        }
    }
}

} // namespace lirra
