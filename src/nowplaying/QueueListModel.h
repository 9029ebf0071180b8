#pragma once

// The queue panel's rows: the entry playing now ("Now Playing"), then the entries after it
// ("Up Next"), one row per queue entry, keyed by the entry's id, so a track queued twice is two
// rows and every action names the entry it was made for. The rows follow the engine's queue:
// each change is announced with exact row notices. Actions carry entry ids; the engine finds
// the entries when the action runs and ignores those that are gone.

#include "KeyedListModel.h"

#include "playback/Playlist.h"

#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("session/UserContext.h")
Q_MOC_INCLUDE("playback/PlaybackEngine.h")

namespace lirra {

class PlaybackEngine;
class UserContext;

class QueueListModel : public lirra::KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The session; its engine is the one shown unless `engine` is set.
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY engineChanged)
    Q_PROPERTY(lirra::PlaybackEngine *engine READ engineObject WRITE setEngineObject NOTIFY engineChanged)
    Q_PROPERTY(bool hasCurrentTrack READ hasCurrentTrack NOTIFY rowsChanged)
    Q_PROPERTY(int upNextCount READ upNextCount NOTIFY rowsChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        TrackIdRole,
        TitleRole,
        ArtistRole,
        AlbumRole,
        DurationTextRole,
        SectionRole,        // "nowPlaying" or "upNext"
        IsNowPlayingRole,
        IsCurrentTrackRole, // the same item as the entry playing now: a click pauses or resumes
        IsFavoriteRole,
        SelectedRole,
        ArtworkUrlRole,
    };
    Q_ENUM(Role)

    static constexpr int ArtworkSize = 64;

    explicit QueueListModel(QObject *parent = nullptr);

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *context);
    PlaybackEngine *engineObject() const;
    void setEngineObject(PlaybackEngine *engine);
    void setEngine(PlaybackEngine *engine);
    PlaybackEngine *engine() const { return m_engine; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool hasCurrentTrack() const { return !m_rows.isEmpty() && m_rows.first().nowPlaying; }
    int upNextCount() const { return int(m_rows.size()) - (hasCurrentTrack() ? 1 : 0); }
    int selectedCount() const { return int(m_selected.size()); }
    QUuid entryIdAt(int row) const;
    int rowOf(const QUuid &entryId) const;

    // A click: on the entry playing now, or on a row of the same item, play or pause; else the
    // engine jumps to that entry.
    Q_INVOKABLE void activate(const QString &entryId);
    Q_INVOKABLE void remove(const QString &entryId);
    // Moves the entry in front of `beforeEntryId` (empty: to the end of the queue).
    Q_INVOKABLE void move(const QString &entryId, const QString &beforeEntryId);
    // A drag from one row to another (the row the dragged row should end up at); false when
    // either row cannot move (the entry playing now stays first).
    Q_INVOKABLE bool moveRow(int from, int to);
    Q_INVOKABLE void moveUp(const QString &entryId);
    Q_INVOKABLE void moveDown(const QString &entryId);

    // The row's context menu: the track row's entries (Remove from Queue on up-next rows);
    // trigger runs the chosen one for that entry.
    Q_INVOKABLE QVariantList menuEntries(const QString &entryId) const;
    Q_INVOKABLE void trigger(const QString &entryId, const QString &action, const QString &argument = QString());

    Q_INVOKABLE void setSelected(const QString &entryId, bool selected);
    Q_INVOKABLE void toggleSelected(const QString &entryId);
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE bool isSelected(const QString &entryId) const;
    // The selected up-next entries leave the queue in one call.
    Q_INVOKABLE void removeSelected();

Q_SIGNALS:
    void engineChanged();
    void rowsChanged();
    void selectionChanged();
    void addToPlaylistRequested(const QStringList &trackIds);

private:
    struct Row {
        QUuid id;
        const TrackMetadata *track = nullptr;
        bool nowPlaying = false;
        bool currentTrack = false;
    };
    void refresh();
    static QUuid parseId(const QString &text);

    QPointer<UserContext> m_userContext;
    QPointer<PlaybackEngine> m_engine;
    QList<Row> m_rows;
    // Keeps the tracks the rows point at alive whatever the queue does next.
    QList<Playlist::Store> m_stores;
    QSet<QUuid> m_selected;
    QMetaObject::Connection m_favoriteConnection;
};

} // namespace lirra
