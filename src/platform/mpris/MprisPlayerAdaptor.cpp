#include "MprisPlayerAdaptor.h"

#include "MprisService.h"

#include <QDBusConnection>
#include <QDBusError>
#include <cmath>

namespace lirra {

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service) : QDBusAbstractAdaptor(service), m_service(service) {}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_service->statusText();
}

void MprisPlayerAdaptor::setRate(double rate)
{
    // Only the normal rate exists; a rate of 0 asks for a pause.
    if (rate == 0.0)
        Q_EMIT m_service->pauseRequested();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_service->metadata();
}

double MprisPlayerAdaptor::volume() const
{
    return m_service->volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    if (!std::isfinite(volume))
        return;
    Q_EMIT m_service->volumeChangeRequested(qMax(0.0, volume));
}

qlonglong MprisPlayerAdaptor::position() const
{
    return m_service->positionMicroseconds();
}

void MprisPlayerAdaptor::Play()
{
    Q_EMIT m_service->playRequested();
}

void MprisPlayerAdaptor::Pause()
{
    Q_EMIT m_service->pauseRequested();
}

void MprisPlayerAdaptor::PlayPause()
{
    Q_EMIT m_service->playPauseRequested();
}

void MprisPlayerAdaptor::Next()
{
    Q_EMIT m_service->nextRequested();
}

void MprisPlayerAdaptor::Previous()
{
    Q_EMIT m_service->previousRequested();
}

void MprisPlayerAdaptor::Stop(const QDBusMessage &message)
{
    notSupported(message, "Stop");
}

void MprisPlayerAdaptor::Seek(qlonglong, const QDBusMessage &message)
{
    notSupported(message, "Seek by offset");
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    m_service->setPositionFromBus(trackId, position);
}

void MprisPlayerAdaptor::OpenUri(const QString &, const QDBusMessage &message)
{
    notSupported(message, "OpenUri");
}

void MprisPlayerAdaptor::notSupported(const QDBusMessage &message, const char *what)
{
    message.setDelayedReply(true);
    m_service->m_connection.send(message.createErrorReply(
        QDBusError::NotSupported, QStringLiteral("%1 is not supported by Lirra Player").arg(QLatin1String(what))));
}

} // namespace lirra
