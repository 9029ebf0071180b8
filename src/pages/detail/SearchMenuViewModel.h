#pragma once

// The search panel's state and work: the typed text (TextFieldObserver) and three shelves of
// results, albums, artists and songs, 20 of each, from three requests run one after another
// (albums, artists, songs). With an empty text the shelves hold the default selection: the
// newest albums, the first album artists by name, the most played songs. The shelves change
// only when all three requests of a load succeeded, all three at once.
//
// Only the latest search shows: every load carries a sequence number, and an answer (or a
// failure) older than what is already shown is dropped, so a slow search for "a" never
// replaces the results for "abc". A failure keeps the shelves and says so in `errorText`.
//
// A click on an album or an artist closes the panel and opens its page on the current router;
// a song opens its album (fetched first) at the song. The menus play and queue without closing
// the panel. Coroutines check the view model after every wait: the panel may close meanwhile.

#include "SearchResultListModel.h"
#include "TextFieldObserver.h"

#include "components/MenuEntry.h"
#include "model/AlbumMetadata.h"
#include "model/ArtistMetadata.h"
#include "model/TrackMetadata.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;

class SearchMenuViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(lirra::TextFieldObserver *textObserver READ textObserver CONSTANT)
    Q_PROPERTY(lirra::SearchResultListModel *albums READ albums CONSTANT)
    Q_PROPERTY(lirra::SearchResultListModel *artists READ artists CONSTANT)
    Q_PROPERTY(lirra::SearchResultListModel *songs READ songs CONSTANT)
    // The search for the debounced text found nothing of any kind.
    Q_PROPERTY(bool showsNoResults READ showsNoResults NOTIFY resultsChanged)
    // Why the latest load or a song's album failed; empty when nothing did.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    enum class Kind { Album, Artist, Song };
    Q_ENUM(Kind)

    static constexpr int resultLimit = 20;
    static constexpr int cardArtworkSize = 300;
    static constexpr int artistArtworkSize = 160;

    struct Results {
        QList<AlbumMetadata> albums;
        QList<ArtistMetadata> artists;
        QList<TrackMetadata> songs;
    };

    explicit SearchMenuViewModel(QObject *parent = nullptr);
    // Tests: the debounce on their own clock.
    explicit SearchMenuViewModel(std::unique_ptr<DebounceTimer> timer, QObject *parent = nullptr);
    ~SearchMenuViewModel() override;

    UserContext *userContext() const { return m_userCtx; }
    void setUserContext(UserContext *userCtx);
    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *object);

    TextFieldObserver *textObserver() { return &m_observer; }
    SearchResultListModel *albums() { return &m_albumCards; }
    SearchResultListModel *artists() { return &m_artistCards; }
    SearchResultListModel *songs() { return &m_songCards; }
    const Results &results() const { return m_results; }
    bool showsNoResults() const;
    QString errorText() const { return m_errorText; }

    // The panel came on screen: the default selection.
    Q_INVOKABLE void start();
    // Clicks on a card.
    Q_INVOKABLE void open(lirra::SearchMenuViewModel::Kind kind, int row);
    // The card's menu: albums Play, Shuffle, Play Next, Play Later, Instant Mix; artists Play,
    // Shuffle, Instant Mix; songs Play, Play Next, Play Later, Instant Mix.
    Q_INVOKABLE QVariantList menuEntries(lirra::SearchMenuViewModel::Kind kind) const;
    static QList<MenuEntry> menuFor(Kind kind);
    Q_INVOKABLE void trigger(lirra::SearchMenuViewModel::Kind kind, int row, const QString &action);

    // Awaitable forms, for tests; they never throw.
    QCoro::Task<void> loadDefaultResults();
    QCoro::Task<void> search(QString term);
    QCoro::Task<void> openSongAndWait(int row);

Q_SIGNALS:
    void userContextChanged();
    void resultsChanged();
    void errorTextChanged();

private:
    QCoro::Task<void> load(QString term);
    QCoro::Task<void> openSong(TrackMetadata song);
    void apply(Results results, const QString &term);
    void setErrorText(const QString &text);
    void onDebouncedTextChanged();

    QPointer<UserContext> m_userCtx;
    TextFieldObserver m_observer;
    QString m_lastDebounced;
    Results m_results;
    QString m_resultsTerm; // the term the shown results answer
    bool m_hasResults = false;
    SearchResultListModel m_albumCards;
    SearchResultListModel m_artistCards;
    SearchResultListModel m_songCards;
    quint64 m_issued = 0; // sequence of the last load started
    quint64 m_shown = 0;  // sequence of the load whose outcome is on screen
    QString m_errorText;
};

} // namespace lirra
