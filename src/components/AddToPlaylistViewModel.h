#pragma once

// The add-to-playlist sheet: the user's playlists (up to 100, folders first, by name) and the
// tracks to add, which are asked of their source only when the user picks a target (an album
// tile fetches its tracks then). The source is a fixed list of ids (a row, the bar) or a
// TrackIdProvider and one of its items (a tile list and the tile's id).
//
// Picking a playlist adds the tracks and, on success, reports done (the sheet closes); a failure
// keeps the sheet open with the error. A server may skip tracks the playlist holds already and
// answer success all the same (Jellyfin 10.10 never makes a second copy): when every track was
// there already the sheet stays and says so (`noticeText`); when some were, it closes and the
// session's notices say how many were added. While an add runs, further picks are ignored, so a double
// click adds once. "New Playlist" opens the new-playlist form with the tracks; the list reloads
// each time the form closes.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>
#include <exception>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;

class AddToPlaylistViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    // The tracks to add, when no provider is set (one id for a row).
    Q_PROPERTY(QStringList trackIds READ trackIds WRITE setTrackIds NOTIFY sourceChanged)
    // [{id, name}] in the server's order; a playlist without a name is "Unknown".
    Q_PROPERTY(QVariantList playlists READ playlists NOTIFY playlistsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // An add, or the id fetch for the form, is running.
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // Not a failure: "This song is already in “Road trip”."
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY errorTextChanged)
    Q_PROPERTY(bool showNewPlaylistForm READ showNewPlaylistForm WRITE setShowNewPlaylistForm NOTIFY showNewPlaylistFormChanged)
    Q_PROPERTY(QStringList formTrackIds READ formTrackIds NOTIFY formTrackIdsChanged)

public:
    static constexpr int playlistLimit = 100;
    // The page size of the reads that tell which tracks a playlist holds.
    static constexpr int entryPageSize = 1000;

    explicit AddToPlaylistViewModel(QObject *parent = nullptr);

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);
    QStringList trackIds() const { return m_trackIds; }
    void setTrackIds(const QStringList &ids);
    // `provider` answers TrackIdProvider; its item's tracks are asked for at the pick.
    Q_INVOKABLE void setProvider(QObject *provider, const QString &itemId);

    QVariantList playlists() const { return m_playlists; }
    bool isLoading() const { return m_isLoading; }
    bool isBusy() const { return m_isBusy; }
    QString errorText() const { return m_errorText; }
    QString noticeText() const { return m_noticeText; }
    bool showNewPlaylistForm() const { return m_showNewPlaylistForm; }
    void setShowNewPlaylistForm(bool show);
    QStringList formTrackIds() const { return m_formTrackIds; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void addTo(const QString &playlistId);
    Q_INVOKABLE void newPlaylist();

Q_SIGNALS:
    void userContextChanged();
    void sourceChanged();
    void playlistsChanged();
    void isLoadingChanged();
    void isBusyChanged();
    void errorTextChanged();
    void showNewPlaylistFormChanged();
    void formTrackIdsChanged();
    // The tracks were added: the sheet closes.
    void done();

private:
    QCoro::Task<QStringList> fetchTrackIds();
    static QCoro::Task<void> runLoad(QPointer<AddToPlaylistViewModel> self, quint64 generation);
    static QCoro::Task<void> runAdd(QPointer<AddToPlaylistViewModel> self, QString playlistId);
    static QCoro::Task<void> runNewPlaylist(QPointer<AddToPlaylistViewModel> self);
    void setLoading(bool loading);
    void setBusy(bool busy);
    void setErrorText(const QString &text);
    void setNoticeText(const QString &text);
    QString playlistName(const QString &playlistId) const;
    // An add or the id fetch failed: no longer busy, the error shown.
    void fail(const QString &what, std::exception_ptr error);

    QPointer<UserContext> m_userCtx;
    QStringList m_trackIds;
    QPointer<QObject> m_provider;
    QString m_providerItemId;
    bool m_hasProvider = false;
    QVariantList m_playlists;
    bool m_isLoading = false;
    bool m_isBusy = false;
    QString m_errorText;
    QString m_noticeText;
    bool m_showNewPlaylistForm = false;
    QStringList m_formTrackIds;
    quint64 m_loadGeneration = 0;
};

} // namespace lirra
