#pragma once

// The lyrics of the track playing now, one row a line. `fetchLyrics` asks the server (when the
// "Jellyfin Server" source is on and the session is online) and falls back to the lyric file of
// a downloaded track; nothing found gives the empty state. Timed lines follow the playback
// position (sampled every 0.1 s while the view is active): `currentIndex` is the line whose start
// was passed last, found by binary search; a missing start reads as the start of the line before
// it, so the starts never go back. With a translation language set, each line gets the local
// engine's translation under it, or the view says why there is none.

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class PlaybackEngine;
class PlaybackObserver;
class UserContext;
struct LyricLine;

namespace platform::translation {
class ApertiumTranslator;
}

class LyricsViewModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    // The view is on screen: the position is sampled.
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString trackId READ trackId NOTIFY lyricsChanged)
    // "loading", "synced", "plain" or "none".
    Q_PROPERTY(QString state READ stateName NOTIFY lyricsChanged)
    Q_PROPERTY(bool isSynced READ isSynced NOTIFY lyricsChanged)
    // The empty state's title and explanation.
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY lyricsChanged)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY lyricsChanged)
    Q_PROPERTY(int count READ count NOTIFY lyricsChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool autoScroll READ autoScroll WRITE setAutoScroll NOTIFY autoScrollChanged)
    // The row the view keeps in the middle: the current line while auto-scroll is on, else -1.
    Q_PROPERTY(int scrollTarget READ scrollTarget NOTIFY scrollTargetChanged)
    Q_PROPERTY(bool translating READ isTranslating NOTIFY translationChanged)
    Q_PROPERTY(bool hasTranslation READ hasTranslation NOTIFY translationChanged)
    // Why the lines have no translation under them (empty while translating or when they have).
    Q_PROPERTY(QString translationMessage READ translationMessage NOTIFY translationChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1, TranslationRole, StartRole, TimedRole };
    enum class State { loading, synced, plain, none };

    explicit LyricsViewModel(QObject *parent = nullptr);
    ~LyricsViewModel() override;

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *context);
    void setUserContext(UserContext *context);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    // Another translator (tests: an engine that is not installed).
    void setTranslator(std::shared_ptr<platform::translation::ApertiumTranslator> translator);

    QString trackId() const { return m_trackId; }
    State state() const { return m_state; }
    QString stateName() const;
    bool isSynced() const { return m_state == State::synced; }
    QString emptyTitle() const;
    QString emptyDetail() const;
    int count() const { return int(m_texts.size()); }
    int currentIndex() const { return m_currentIndex; }
    bool autoScroll() const;
    void setAutoScroll(bool on);
    int scrollTarget() const { return autoScroll() ? m_currentIndex : -1; }
    bool isTranslating() const { return m_translating; }
    bool hasTranslation() const { return !m_translations.isEmpty(); }
    QString translationMessage() const { return m_translationMessage; }
    const QStringList &translations() const { return m_translations; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The line playing at `seconds` in starts that never go back: the last whose start is at or
    // before it; -1 before the first.
    static int lineIndexAt(const QList<double> &starts, double seconds);
    // Line starts in seconds from the lines' ticks (a missing start: the one before it).
    static QList<double> startsOf(const QList<LyricLine> &lines);

    // The position moved (the observer calls it; tests and benches too).
    void setPosition(double seconds);
    // Shows these lines as if fetched for the current track (benches).
    void showLines(const QList<LyricLine> &lines);

    // Loads the lyrics of the current track again.
    Q_INVOKABLE void fetchLyrics();
    Q_INVOKABLE void toggleAutoScroll();
    // A tap on a timed line plays from its start.
    Q_INVOKABLE void seekToLine(int row);

Q_SIGNALS:
    void userContextChanged();
    void activeChanged();
    void lyricsChanged();
    void currentIndexChanged();
    void autoScrollChanged();
    void scrollTargetChanged();
    void translationChanged();
    // A fetch or a translation settled (tests wait on it).
    void settled();

private:
    void onQueueChanged();
    QString currentTrackId() const;
    void onTranslationLanguageChanged();
    void apply(std::optional<QList<LyricLine>> lines, quint64 generation);
    QCoro::Task<void> load(QString trackId, quint64 generation);
    QCoro::Task<void> translate(quint64 generation);
    void setCurrentIndex(int index);
    void updateSampling();
    PlaybackEngine *engine() const;

    QPointer<UserContext> m_userContext;
    QMetaObject::Connection m_queueConnection;
    QMetaObject::Connection m_autoScrollConnection;
    QMetaObject::Connection m_languageConnection;
    std::shared_ptr<platform::translation::ApertiumTranslator> m_translator;
    PlaybackObserver *m_observer = nullptr;
    bool m_active = false;
    QString m_trackId;
    State m_state = State::none;
    bool m_unreadable = false; // the server's answer was no lyrics document
    QStringList m_texts;
    QList<double> m_starts; // synced only
    QStringList m_translations;
    bool m_translating = false;
    QString m_translationMessage;
    int m_currentIndex = -1;
    double m_position = 0;
    quint64 m_generation = 0;
};

} // namespace lirra
