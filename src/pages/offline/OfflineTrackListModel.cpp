#include "OfflineTrackListModel.h"
#include "OfflineLibrary.h"

#include "components/ActionNotices.h"
#include "components/LibraryMenus.h"
#include "downloads/JellyfinDownloadManager.h"
#include "session/UserContext.h"

namespace lirra {

OfflineTrackListModel::OfflineTrackListModel(QObject *parent) : TrackListModel(parent) {}

void OfflineTrackListModel::setOfflineTracks(const QList<TrackMetadata> &tracks)
{
    m_missing.clear();
    const std::shared_ptr<JellyfinDownloadManager> store = userContext() ? userContext()->downloader() : nullptr;
    for (const TrackMetadata &t : tracks)
        if (!store || !OfflineLibrary::isPlayable(*store, t.raw.Id))
            m_missing.insert(t.raw.Id);
    setTracks(tracks);
    notifyAllRows({ArtistTextRole, DownloadMarkRole});
    Q_EMIT playableChanged();
}

bool OfflineTrackListModel::isPlayableRow(int row) const
{
    const TrackMetadata *t = trackAt(row);
    return t && !m_missing.contains(t->raw.Id);
}

int OfflineTrackListModel::playableCount() const
{
    int n = 0;
    for (int row = 0; row < rowCount(); ++row)
        n += isPlayableRow(row) ? 1 : 0;
    return n;
}

QList<TrackMetadata> OfflineTrackListModel::playableTracks() const
{
    QList<TrackMetadata> out;
    for (int row = 0; row < rowCount(); ++row)
        if (isPlayableRow(row))
            out << *trackAt(row);
    return out;
}

QVariant OfflineTrackListModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && !isPlayableRow(index.row())) {
        if (role == ArtistTextRole)
            return tr("Not downloaded");
        if (role == DownloadMarkRole)
            return int(DownloadMark::NoMark);
    }
    return TrackListModel::data(index, role);
}

QVariantList OfflineTrackListModel::menuEntries(int row) const
{
    return trackAt(row) ? toVariantList(offlineTrackRowMenu(isPlayableRow(row))) : QVariantList();
}

void OfflineTrackListModel::trigger(int row, const QString &action, const QString &)
{
    namespace A = MenuActions;
    const TrackMetadata *t = trackAt(row);
    UserContext *ctx = userContext();
    if (!t || !ctx)
        return;
    if (action == A::removeDownload) {
        Q_EMIT removalRequested(t->raw.Id, OfflineLibrary::trackRemovalQuestion(OfflineLibrary::titleOr(t->raw.Name.value_or(QString()))));
        return;
    }
    if (!isPlayableRow(row))
        return;
    if (action == A::play)
        playFrom(row);
    else if (action == A::playNext)
        ctx->engine().playNext({*t});
    else if (action == A::playLater)
        ctx->engine().playLater({*t});
}

void OfflineTrackListModel::removeConfirmed(const QString &trackId)
{
    UserContext *ctx = userContext();
    const QList<int> rows = rowsOf(trackId);
    const std::shared_ptr<JellyfinDownloadManager> store = ctx ? ctx->downloader() : nullptr;
    if (!store || rows.isEmpty())
        return;
    const QString title = OfflineLibrary::titleOr(trackAt(rows.first())->raw.Name.value_or(QString()));
    try {
        ActionNotices::of(ctx)->postInfo(OfflineLibrary::removeTrack(*store, trackId, title));
    } catch (const Error &e) {
        ActionNotices::of(ctx)->post(e.message());
    }
}

void OfflineTrackListModel::customPlay(int row)
{
    playFrom(row);
}

void OfflineTrackListModel::playFrom(int row)
{
    UserContext *ctx = userContext();
    const TrackMetadata *t = trackAt(row);
    if (!ctx || !t)
        return;
    if (!isPlayableRow(row)) {
        ActionNotices::of(ctx)->post(tr("“%1” is not downloaded.").arg(OfflineLibrary::titleOr(t->raw.Name.value_or(QString()))));
        return;
    }
    int start = 0;
    for (int r = 0; r < row; ++r)
        start += isPlayableRow(r) ? 1 : 0;
    ctx->engine().play(playableTracks(), start, std::nullopt);
}

} // namespace lirra
