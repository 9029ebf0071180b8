#include "SeekDragModel.h"

#include "AudioFormatLine.h"
#include "SliderMath.h"

#include "model/Format.h"
#include "playback/PlaybackEngine.h"
#include "session/PlaybackObserver.h"
#include "session/UserContext.h"

#include <cmath>
#include <limits>

namespace lirra {

SeekDragModel::SeekDragModel(QObject *parent) : QObject(parent) {}

SeekDragModel::~SeekDragModel() = default;

UserContext *SeekDragModel::userContextObject() const
{
    return m_userContext;
}

void SeekDragModel::setUserContextObject(UserContext *context)
{
    setUserContext(qobject_cast<UserContext *>(context));
}

void SeekDragModel::setUserContext(UserContext *context)
{
    if (context == m_userContext)
        return;
    if (m_userContext)
        m_userContext->settings()->disconnect(this);
    m_userContext = context;
    if (context) {
        connect(context->settings(), &StoredSettings::statsForNerdsChanged, this, &SeekDragModel::audioFormatLineChanged);
        setEngine(&context->engine());
    }
    Q_EMIT sourceChanged();
    Q_EMIT audioFormatLineChanged();
}

PlaybackEngine *SeekDragModel::engineObject() const
{
    return m_engine;
}

void SeekDragModel::setEngineObject(PlaybackEngine *engine)
{
    setEngine(qobject_cast<PlaybackEngine *>(engine));
}

void SeekDragModel::setEngine(PlaybackEngine *engine)
{
    if (engine == m_engine)
        return;
    if (m_engine)
        m_engine->disconnect(this);
    m_engine = engine;
    if (m_engine) {
        connect(m_engine, &PlaybackEngine::playlistChanged, this, &SeekDragModel::onQueueChanged);
        connect(m_engine, &PlaybackEngine::durationChanged, this, &SeekDragModel::timeChanged);
        connect(m_engine, &PlaybackEngine::isCurrentTrackLocalChanged, this, &SeekDragModel::audioFormatLineChanged);
    }
    m_shownEntry = currentEntry();
    endDrag();
    rebuildObserver();
    Q_EMIT sourceChanged();
    Q_EMIT audioFormatLineChanged();
}

void SeekDragModel::setInterval(double seconds)
{
    if (seconds == m_interval || !(seconds > 0))
        return;
    m_interval = seconds;
    rebuildObserver();
    Q_EMIT sourceChanged();
}

void SeekDragModel::rebuildObserver()
{
    m_observer.reset();
    if (m_engine) {
        m_observer = std::make_unique<PlaybackObserver>(m_interval, m_engine);
        connect(m_observer.get(), &PlaybackObserver::currentTimeChanged, this, &SeekDragModel::timeChanged);
        if (m_active)
            m_observer->start();
    }
    Q_EMIT timeChanged();
}

void SeekDragModel::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (m_observer) {
        if (active)
            m_observer->start();
        else
            m_observer->stop();
    }
    Q_EMIT activeChanged();
}

QUuid SeekDragModel::currentEntry() const
{
    if (!m_engine || !m_engine->playlist())
        return QUuid();
    const Playlist::Entry *entry = m_engine->playlist()->current();
    return entry ? entry->id : QUuid();
}

void SeekDragModel::onQueueChanged()
{
    const QUuid entry = currentEntry();
    if (entry != m_shownEntry) {
        // The queue is gone: the last position goes with it, and a later queue starts afresh.
        const bool ended = entry.isNull();
        m_shownEntry = entry;
        if (ended)
            rebuildObserver();
        // The drag was about the entry that is gone.
        if (m_dragging)
            endDrag();
        Q_EMIT audioFormatLineChanged();
    }
    Q_EMIT timeChanged();
}

double SeekDragModel::currentTime() const
{
    // Without a current entry there is no time to show, whatever the player still reports.
    if (!m_observer || currentEntry().isNull())
        return std::numeric_limits<double>::quiet_NaN();
    return m_observer->currentTime();
}

double SeekDragModel::duration() const
{
    return m_engine ? m_engine->duration() : std::numeric_limits<double>::quiet_NaN();
}

double SeekDragModel::shownTime() const
{
    return m_dragging ? m_draggedTime : currentTime();
}

double SeekDragModel::sliderValue() const
{
    if (m_dragging)
        return m_draggedTime;
    const double t = currentTime();
    return std::isnan(t) ? 0 : t;
}

double SeekDragModel::upperBound() const
{
    const double d = duration();
    return std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
}

double SeekDragModel::fraction() const
{
    return SliderMath::fraction(sliderValue(), 0, upperBound());
}

bool SeekDragModel::isEnabled() const
{
    return !std::isnan(currentTime()) && !std::isnan(duration());
}

QString SeekDragModel::elapsedText() const
{
    return formatTime(shownTime());
}

QString SeekDragModel::totalText() const
{
    return formatTime(duration());
}

double SeekDragModel::remainingTime() const
{
    const double d = duration();
    if (std::isnan(d))
        return 0;
    const double left = d - sliderValue();
    return left > 0 ? left : 0;
}

QString SeekDragModel::remainingText() const
{
    return QStringLiteral("\u2212") + formatTime(remainingTime());
}

QString SeekDragModel::audioFormatLine() const
{
    if (!m_engine)
        return QString();
    if (m_userContext && !m_userContext->settings()->statsForNerds())
        return QString();
    return lirra::audioFormatLine(*m_engine).value_or(QString());
}

void SeekDragModel::dragTo(double seconds)
{
    if (!isEnabled() || std::isnan(seconds))
        return;
    if (!m_dragging) {
        m_dragging = true;
        m_dragEntry = currentEntry();
    }
    m_draggedTime = seconds;
    Q_EMIT timeChanged();
}

void SeekDragModel::dragToFraction(double share)
{
    const double d = duration();
    if (std::isnan(share) || !std::isfinite(d))
        return;
    dragTo(std::clamp(share, 0.0, 1.0) * d);
}

void SeekDragModel::release()
{
    if (!m_dragging)
        return;
    const QUuid entry = m_dragEntry;
    const double target = m_draggedTime;
    endDrag();
    if (m_engine && !entry.isNull() && entry == currentEntry())
        m_engine->seek(target);
}

void SeekDragModel::cancel()
{
    if (m_dragging)
        endDrag();
}

void SeekDragModel::endDrag()
{
    const bool was = m_dragging;
    m_dragging = false;
    m_dragEntry = QUuid();
    if (was)
        Q_EMIT timeChanged();
}

} // namespace lirra
