#pragma once

// The playlist editor's state and work: the name and the visibility, the playlist's entries
// (the first 500) and the edits made to them, sent only when the user saves.
//
//   load()           the sheet came up: the entries and the visibility, both asked at once.
//                    Saving stays off until both arrived, so a save never sends a visibility
//                    it did not read.
//   moveEntry(f, t)  one dragged row, recorded as one move of its entry to the position it
//                    took in the list.
//   removeAt(row) / removeEntry(entryId)   the row goes and its entry's removal is recorded.
//   save()           reads the playlist once, plans how to bring it to the editor's list
//                    (PlaylistSavePlan: only requests every server carries out as asked), then
//                    sends the name and the visibility, the removals, the additions and the
//                    moves, one request at a time, and reads the playlist back. saved(name) once
//                    the server holds what the editor shows. Where the server cannot hold it (it
//                    cannot tell two copies of a song apart) the editor says so and sends
//                    nothing; where the read-back differs, it says what differs and shows what
//                    the server holds. On a failure the sheet stays with the error and the
//                    edits; the next Save plans again from what the server holds then.
//   deletePlaylist() after the user confirmed; deleted() once the server removed it.
//
// Every entry is a row, addressed by its row: a song the playlist lists twice is two rows, moved
// and removed apart (a server whose entry ids name the song gives both rows one entry id).
// Entries after the first 500 are not shown and keep their order after the shown ones.
// Coroutines check the view model after every wait: the sheet may close while a request runs.

#include "PlaylistEntryListModel.h"
#include "PlaylistSavePlan.h"

#include "model/PlaylistMetadata.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <exception>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;

class EditPlaylistPageViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    // The Route of the playlist (a PlaylistMetadata).
    Q_PROPERTY(QVariant route READ route WRITE setRoute NOTIFY routeChanged)
    // The name the field starts from: the title the playlist page shows now. Setting it sets `name`.
    Q_PROPERTY(QString initialName READ initialName WRITE setInitialName NOTIFY initialNameChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool isPublic READ isPublic WRITE setIsPublic NOTIFY isPublicChanged)
    Q_PROPERTY(lirra::PlaylistEntryListModel *entries READ entries CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY busyChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY busyChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY busyChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY busyChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY busyChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY busyChanged)
    // What went wrong last (loading, saving, deleting); empty when nothing did.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // The server's number of entries, when it holds more than the editor shows.
    Q_PROPERTY(int hiddenEntryCount READ hiddenEntryCount NOTIFY busyChanged)
    Q_PROPERTY(int pendingEditCount READ pendingEditCount NOTIFY pendingEditsChanged)

public:
    static constexpr int entryLimit = 500;
    // The page size of the save's reads of the whole playlist.
    static constexpr int readPageSize = 1000;

    struct PlaylistEdit {
        enum class Kind { move, remove };
        Kind kind = Kind::move;
        QString playlistItemId;
        int toIndex = 0; // moves: the entry's position after the move

        friend bool operator==(const PlaylistEdit &, const PlaylistEdit &) = default;
    };

    explicit EditPlaylistPageViewModel(QObject *parent = nullptr);
    ~EditPlaylistPageViewModel() override;

    UserContext *userContext() const { return m_userCtx; }
    void setUserContext(UserContext *userCtx);
    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);
    QVariant route() const;
    void setRoute(const QVariant &route);
    void setPlaylist(PlaylistMetadata playlist);
    const PlaylistMetadata &playlist() const { return m_playlist; }
    QString initialName() const { return m_initialName; }
    void setInitialName(const QString &name);
    QString name() const { return m_name; }
    void setName(const QString &name);
    bool isPublic() const { return m_isPublic; }
    void setIsPublic(bool value);

    PlaylistEntryListModel *entries() { return &m_entries; }
    const QList<PlaylistEdit> &pendingEdits() const { return m_pendingEdits; }
    int pendingEditCount() const { return int(m_pendingEdits.size()); }
    bool isLoading() const { return m_loading; }
    bool isLoaded() const { return m_loaded; }
    bool isSaving() const { return m_saving; }
    bool isDeleting() const { return m_deleting; }
    bool canSave() const { return m_loaded && !m_loading && !m_saving && !m_deleting; }
    bool canEdit() const { return canSave(); }
    QString errorText() const { return m_errorText; }
    int hiddenEntryCount() const { return m_hiddenEntryCount; }

    // "Are you sure you want to delete '<name>'?", with the field's text as it stands.
    Q_INVOKABLE QString deleteQuestion() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE bool moveEntry(int from, int to);
    Q_INVOKABLE bool removeAt(int row);
    Q_INVOKABLE bool removeEntry(const QString &entryId);
    Q_INVOKABLE void save();
    Q_INVOKABLE void deletePlaylist();

    // Awaitable forms, for tests; they never throw.
    QCoro::Task<void> loadAndWait();
    QCoro::Task<bool> saveAndWait();
    QCoro::Task<bool> deleteAndWait();

Q_SIGNALS:
    void userContextChanged();
    void routeChanged();
    void initialNameChanged();
    void nameChanged();
    void isPublicChanged();
    void busyChanged();
    void errorTextChanged();
    void pendingEditsChanged();
    // Every request of a save succeeded; `name` is the name that was sent.
    void saved(const QString &name);
    // The server deleted the playlist.
    void deleted();

private:
    QCoro::Task<void> runLoad();
    QCoro::Task<bool> runSave();
    QCoro::Task<bool> runDelete();
    void setErrorText(const QString &text);
    void fail(const QString &what, std::exception_ptr error);
    // The name a save sends: the field's, else the one it started from, else "Unknown".
    QString nameToSend() const;
    // The editor's rows become these entries of the server (its first 500), with no edits.
    void showServerEntries(QList<BaseItemDto> entries);
    QList<PlaylistSaveEntry> shownEntries() const;

    QPointer<UserContext> m_userCtx;
    PlaylistMetadata m_playlist;
    QString m_initialName;
    QString m_name;
    bool m_isPublic = false;
    PlaylistEntryListModel m_entries;
    QList<PlaylistSaveEntry> m_loadedEntries; // the server's first entries when last read
    QList<PlaylistEdit> m_pendingEdits;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_saving = false;
    bool m_deleting = false;
    int m_hiddenEntryCount = 0;
    QString m_errorText;
};

} // namespace lirra
