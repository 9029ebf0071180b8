#include "VolumeControlModel.h"

#include "session/UserContext.h"

#include <algorithm>
#include <cmath>

namespace lirra {

VolumeControlModel::VolumeControlModel(QObject *parent) : QObject(parent) {}

UserContext *VolumeControlModel::userContextObject() const
{
    return m_userContext;
}

void VolumeControlModel::setUserContextObject(UserContext *context)
{
    setUserContext(qobject_cast<UserContext *>(context));
}

void VolumeControlModel::setUserContext(UserContext *context)
{
    if (context == m_userContext)
        return;
    if (m_userContext)
        m_userContext->disconnect(this);
    m_userContext = context;
    if (context) {
        connect(context, &UserContext::playbackVolumeChanged, this, &VolumeControlModel::syncFromContext);
        syncFromContext();
    }
    Q_EMIT userContextChanged();
}

QString VolumeControlModel::volumeSymbol(float volume)
{
    if (volume == 0.0f)
        return QStringLiteral("speaker.slash.fill");
    if (volume < 0.33f)
        return QStringLiteral("speaker.wave.1.fill");
    if (volume < 0.66f)
        return QStringLiteral("speaker.wave.2.fill");
    return QStringLiteral("speaker.wave.3.fill");
}

void VolumeControlModel::setShown(float level)
{
    if (level == m_volume)
        return;
    m_volume = level;
    Q_EMIT volumeChanged();
}

void VolumeControlModel::syncFromContext()
{
    if (m_userContext)
        setShown(m_userContext->playbackVolume());
}

void VolumeControlModel::commitVolume(float level)
{
    if (!std::isfinite(level))
        return;
    level = std::clamp(level, 0.0f, 1.0f);
    setShown(level);
    if (m_userContext)
        m_userContext->changeVolume(level);
}

void VolumeControlModel::toggleMute()
{
    if (m_volume > 0) {
        m_prevVolume = m_volume;
        commitVolume(0);
    } else {
        commitVolume(m_prevVolume.value_or(DefaultLevel));
    }
}

void VolumeControlModel::increaseVolume()
{
    commitVolume(std::min(m_volume + Step, 1.0f));
}

void VolumeControlModel::decreaseVolume()
{
    commitVolume(std::max(m_volume - Step, 0.0f));
}

void VolumeControlModel::trigger(const QString &action)
{
    if (action == QLatin1String("mute"))
        toggleMute();
    else if (action == QLatin1String("volumeUp"))
        increaseVolume();
    else if (action == QLatin1String("volumeDown"))
        decreaseVolume();
}

} // namespace lirra
