#pragma once

// The time line of a player view: the sampled playback time, the duration, the seek bar's
// value and fill, the elapsed, total and remaining texts, and the drag of the seek bar. While
// the user drags, the bar and the elapsed text show the dragged time and the player is left
// alone; the release seeks once, and only when the entry that was current at the start of the
// drag still is. A change of the current entry, or a cancelled gesture, ends the drag without a
// seek. The audio-format line of the vertical layout comes with it.

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("session/UserContext.h")
Q_MOC_INCLUDE("playback/PlaybackEngine.h")

namespace lirra {

class PlaybackEngine;
class PlaybackObserver;
class UserContext;

class SeekDragModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY sourceChanged)
    Q_PROPERTY(lirra::PlaybackEngine *engine READ engineObject WRITE setEngineObject NOTIFY sourceChanged)
    // The view is on screen: the playback time is sampled (every `interval` seconds).
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(double interval READ interval WRITE setInterval NOTIFY sourceChanged)

    Q_PROPERTY(double currentTime READ currentTime NOTIFY timeChanged)
    Q_PROPERTY(double duration READ duration NOTIFY timeChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY timeChanged)
    Q_PROPERTY(double draggedTime READ draggedTime NOTIFY timeChanged)
    Q_PROPERTY(double shownTime READ shownTime NOTIFY timeChanged)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY timeChanged)
    Q_PROPERTY(double upperBound READ upperBound NOTIFY timeChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY timeChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY timeChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY timeChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY timeChanged)
    // "−" and the time left (the mini player).
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY timeChanged)
    // Empty when there is nothing to say or "Stats for Nerds" is off.
    Q_PROPERTY(QString audioFormatLine READ audioFormatLine NOTIFY audioFormatLineChanged)

public:
    explicit SeekDragModel(QObject *parent = nullptr);
    ~SeekDragModel() override;

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *context);
    void setUserContext(UserContext *context);
    PlaybackEngine *engineObject() const;
    void setEngineObject(PlaybackEngine *engine);
    void setEngine(PlaybackEngine *engine);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    double interval() const { return m_interval; }
    void setInterval(double seconds);

    double currentTime() const; // NaN until known
    double duration() const;    // NaN while the player has none
    bool isDragging() const { return m_dragging; }
    double draggedTime() const { return m_draggedTime; }
    double shownTime() const;
    double sliderValue() const;
    double upperBound() const;
    double fraction() const;
    bool isEnabled() const;
    QString elapsedText() const;
    QString totalText() const;
    double remainingTime() const;
    QString remainingText() const;
    QString audioFormatLine() const;

    // A value from the seek bar (a press counts): the drag starts or moves on.
    Q_INVOKABLE void dragTo(double seconds);
    // The same from a share of the bar's width (0..1).
    Q_INVOKABLE void dragToFraction(double share);
    // The end of the drag: one seek to the dragged time, when the drag's entry is still current.
    Q_INVOKABLE void release();
    // The gesture was cancelled: no seek.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void sourceChanged();
    void activeChanged();
    void timeChanged();
    void audioFormatLineChanged();

private:
    void rebuildObserver();
    void onQueueChanged();
    QUuid currentEntry() const;
    void endDrag();

    QPointer<UserContext> m_userContext;
    QPointer<PlaybackEngine> m_engine;
    std::unique_ptr<PlaybackObserver> m_observer;
    bool m_active = false;
    double m_interval = 0.5;
    bool m_dragging = false;
    double m_draggedTime = 0;
    QUuid m_dragEntry;
    QUuid m_shownEntry;
};

} // namespace lirra
