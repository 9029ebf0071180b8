#pragma once

// The rows of a track list (album, playlist, favourites, all songs, downloaded lists, the
// queue panel, the carousel), each a track under a key of its own (the track id unless a
// subclass keys rows otherwise, as the queue does by entry id). Row state lives here, never in
// the delegates: the favourite flag (the session's FavoritesState), the download mark (the
// store's published status), whether the row's track is the engine's current one and playing.
//
// The view hands every action back by row:
//   handleTap(row)        double click: pause or resume the current track, else the row's own
//                         play (customPlay), else play the list from the row's first position
//   trigger(row, action, argument)   a context menu entry (MenuActions names); "addToPlaylist"
//                         is the view's own sheet (several views may show one model)
//   menuEntries(row) / carouselMenuEntries(row)   the menus, built now
//   rowAppeared(row)      the row came on screen: its download status is asked of the store
//
// A status answer is applied only when no newer status of the track was published since it
// was asked for (a per-track sequence), so a late answer never hides a newer state.
//
// Subclasses change what a row's play does (hasCustomPlay/customPlay) and offer "Remove from
// Queue" (canRemove/remove); they may key rows and edit them with the protected row edits.

#include "SessionListModel.h"
#include "SharedStrings.h"

#include "model/DownloadStatus.h"
#include "model/TrackMetadata.h"

#include <QSet>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace lirra {

class PlaybackEngine;
class JellyfinDownloadManager;

class TrackListModel : public lirra::SessionListModel
{
    Q_OBJECT
    QML_ELEMENT
    // "12 songs, 48 minutes"
    Q_PROPERTY(QString footerText READ footerText NOTIFY footerChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        TrackIdRole,
        TitleRole,        // the name or "Unknown"
        ArtistsRole,      // [{id, name}] in order
        ArtistTextRole,   // the names joined by ", ", or "Unknown"
        SubtitleRole,     // first artist, "•", album name
        IndexNumberRole,  // 0 without one
        DurationTextRole, // "03:25"; empty without a run time
        ArtworkUrlRole,   // at 96 pixels; empty without artwork
        IsFavoriteRole,
        DownloadMarkRole, // DownloadMark
        IsCurrentRole,
        IsPlayingRole,    // current and the engine playing
        CanRemoveRole,
    };
    Q_ENUM(Role)

    enum class DownloadMark { NoMark, Downloading, Failed, Completed };
    Q_ENUM(DownloadMark)

    struct Row {
        QString key;
        TrackMetadata track;
    };

    static constexpr int artworkSize = 96;

    explicit TrackListModel(QObject *parent = nullptr);
    ~TrackListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Keyed by track id. The first fill is announced as one insertion into an empty list; a new
    // list over an old one keeps the leading rows with the same keys (updated in place) and
    // replaces only what follows.
    void setTracks(const QList<TrackMetadata> &tracks);
    void appendTracks(const QList<TrackMetadata> &tracks);
    // The same under keys of the caller's (a playlist's entries, where one song may stand twice).
    void setKeyedRows(QList<Row> rows) { setRows(std::move(rows)); }
    void appendKeyedRows(QList<Row> rows) { insertRowsAt(int(m_rows.size()), std::move(rows)); }
    Q_INVOKABLE void clear();

    const TrackMetadata *trackAt(int row) const;
    QList<TrackMetadata> tracks() const;
    QString footerText() const;
    bool isCurrentRow(int row) const;
    DownloadStatus::Kind downloadStatusAt(int row) const;

    Q_INVOKABLE void handleTap(int row);
    Q_INVOKABLE void rowAppeared(int row);
    Q_INVOKABLE virtual QVariantList menuEntries(int row) const;
    Q_INVOKABLE QVariantList carouselMenuEntries(int row) const;
    Q_INVOKABLE virtual void trigger(int row, const QString &action, const QString &argument = {});
    // The carousel's click: the queue becomes this one track.
    Q_INVOKABLE void playOnly(int row);
    Q_INVOKABLE void toggleFavorite(int row);
    Q_INVOKABLE QString trackIdAt(int row) const { return itemIdAt(row); }

Q_SIGNALS:
    void footerChanged();
    // An artist entry was chosen, before the artist page opens (the page may close a panel).
    void artistTapped(int row);

protected:
    QString itemIdAt(int row) const override;
    int favoriteRole() const override { return IsFavoriteRole; }
    void sessionChanged() override;

    virtual bool hasCustomPlay(int row) const;
    virtual void customPlay(int row);
    virtual bool canRemove(int row) const;
    virtual void remove(int row);

    const Row *rowAt(int row) const;
    void setRows(QList<Row> rows);
    void insertRowsAt(int at, QList<Row> rows);
    void removeRowsAt(int first, int count);

private:
    struct StatusSlot {
        DownloadStatus status;
        quint64 sequence = 0; // bumped by every published status
        bool known = false;
    };
    void connectSession();
    void updateCurrent();
    void onStatusPublished(const QString &trackId, const DownloadStatus &status);
    void resolvePendingStatuses();
    void download(int row);
    void removeDownload(int row);
    void goToArtist(int row, const QString &artistId);
    void rowsChanged();

    QList<Row> m_rows;
    SharedStrings m_strings;
    double m_totalSeconds = 0;
    QString m_currentTrackId;
    bool m_enginePlaying = false;
    QPointer<PlaybackEngine> m_engine;
    std::shared_ptr<JellyfinDownloadManager> m_store;
    QList<QMetaObject::Connection> m_sessionConnections;
    QHash<QString, StatusSlot> m_statuses;
    QHash<QString, quint64> m_pendingStatuses; // track id -> the sequence when it was asked for
    QTimer m_statusTimer;
};

} // namespace lirra
