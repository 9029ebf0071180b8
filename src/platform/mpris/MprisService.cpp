#include "MprisService.h"

#include "MprisPlayerAdaptor.h"
#include "MprisRootAdaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLoggingCategory>
#include <cmath>

Q_LOGGING_CATEGORY(lcMpris, "lirra.platform.MprisService")

namespace lirra {

QString MprisService::baseServiceName()
{
    return QStringLiteral("org.mpris.MediaPlayer2.lirra");
}

QString MprisService::objectPath()
{
    return QStringLiteral("/org/mpris/MediaPlayer2");
}

MprisService::MprisService(QObject *parent) : MprisService(QDBusConnection::sessionBus(), parent) {}

MprisService::MprisService(const QDBusConnection &connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_root(new MprisRootAdaptor(this)), m_player(new MprisPlayerAdaptor(this))
{
}

MprisService::~MprisService()
{
    if (!m_serviceName.isEmpty())
        m_connection.unregisterService(m_serviceName);
    if (m_objectRegistered)
        m_connection.unregisterObject(objectPath());
}

bool MprisService::start()
{
    if (isRegistered())
        return true;
    if (!m_connection.isConnected()) {
        qCWarning(lcMpris).noquote() << "no session bus, running without the now-playing display:"
                                     << m_connection.lastError().message();
        return false;
    }
    if (!m_objectRegistered) {
        m_objectRegistered = m_connection.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors);
        if (!m_objectRegistered) {
            qCWarning(lcMpris).noquote() << "cannot export" << objectPath()
                                         << "on the session bus, running without the now-playing display";
            return false;
        }
    }

    QDBusConnectionInterface *bus = m_connection.interface();
    auto take = [bus](const QString &name) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            bus->registerService(name, QDBusConnectionInterface::DontQueueService,
                                 QDBusConnectionInterface::DontAllowReplacement);
        return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    };
    const QString base = baseServiceName();
    if (bus && take(base)) {
        m_serviceName = base;
    } else {
        const QString instance = base + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
        if (bus && take(instance)) {
            qCInfo(lcMpris).noquote() << "bus name" << base << "is owned by another player, using" << instance;
            m_serviceName = instance;
        } else {
            qCWarning(lcMpris).noquote() << "cannot own" << base << "or" << instance
                                         << "on the session bus, running without the now-playing display";
            return false;
        }
    }
    qCDebug(lcMpris).noquote() << "now-playing display on" << m_serviceName;
    return true;
}

void MprisService::setTrack(const MprisTrack &track)
{
    const bool jumpReset = !m_track || m_track->id != track.id;
    m_track = track;
    if (!m_track->artUrl.isEmpty() && !m_track->artUrl.isLocalFile()) {
        qCWarning(lcMpris) << "artwork that is not a local file is not published";
        m_track->artUrl.clear();
    }
    if (jumpReset)
        m_lastPosition = 0;
    propertiesChanged(MprisPlayerAdaptor::interfaceName(), {{QStringLiteral("Metadata"), metadata()}});
}

void MprisService::clearTrack()
{
    if (!m_track)
        return;
    m_track.reset();
    m_lastPosition = 0;
    propertiesChanged(MprisPlayerAdaptor::interfaceName(), {{QStringLiteral("Metadata"), metadata()}});
}

bool MprisService::setArtUrl(const QString &trackId, const QUrl &fileUrl)
{
    if (!m_track || m_track->id != trackId)
        return false;
    if (!fileUrl.isLocalFile()) {
        qCWarning(lcMpris) << "artwork that is not a local file is not published";
        return false;
    }
    if (m_track->artUrl == fileUrl)
        return true;
    m_track->artUrl = fileUrl;
    propertiesChanged(MprisPlayerAdaptor::interfaceName(), {{QStringLiteral("Metadata"), metadata()}});
    return true;
}

void MprisService::setPlaybackStatus(PlaybackStatus status)
{
    if (m_status == status)
        return;
    m_status = status;
    propertiesChanged(MprisPlayerAdaptor::interfaceName(), {{QStringLiteral("PlaybackStatus"), statusText()}});
}

void MprisService::setVolume(double volume)
{
    if (!std::isfinite(volume))
        return;
    volume = qMax(0.0, volume);
    if (qFuzzyCompare(m_volume + 1.0, volume + 1.0))
        return;
    m_volume = volume;
    propertiesChanged(MprisPlayerAdaptor::interfaceName(), {{QStringLiteral("Volume"), m_volume}});
}

void MprisService::setPositionSource(std::function<double()> seconds)
{
    m_positionSource = std::move(seconds);
}

static qint64 toMicroseconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return static_cast<qint64>(std::llround(seconds * 1e6));
}

qint64 MprisService::positionMicroseconds() const
{
    return toMicroseconds(m_positionSource ? m_positionSource() : m_lastPosition);
}

void MprisService::notifySeeked(double seconds)
{
    m_lastPosition = std::isfinite(seconds) ? qMax(0.0, seconds) : 0.0;
    if (isRegistered())
        Q_EMIT m_player->Seeked(toMicroseconds(m_lastPosition));
}

void MprisService::setRaiseHandler(std::function<void()> handler)
{
    const bool before = canRaise();
    m_raise = std::move(handler);
    if (before != canRaise())
        propertiesChanged(MprisRootAdaptor::interfaceName(), {{QStringLiteral("CanRaise"), canRaise()}});
}

QVariantMap MprisService::metadata() const
{
    if (!m_track)
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(MprisTrack::noTrackPath())}};
    return m_track->metadata();
}

QString MprisService::statusText() const
{
    switch (m_status) {
    case PlaybackStatus::Playing:
        return QStringLiteral("Playing");
    case PlaybackStatus::Paused:
        return QStringLiteral("Paused");
    case PlaybackStatus::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

void MprisService::raiseFromBus()
{
    if (m_raise)
        m_raise();
}

void MprisService::setPositionFromBus(const QDBusObjectPath &trackId, qlonglong positionUs)
{
    if (!m_track || trackId != MprisTrack::objectPath(m_track->id)) {
        qCDebug(lcMpris) << "SetPosition for a track that is no longer current: ignored";
        return;
    }
    if (positionUs < 0 || (m_track->lengthMicroseconds > 0 && positionUs > m_track->lengthMicroseconds)) {
        qCDebug(lcMpris) << "SetPosition outside the track: ignored";
        return;
    }
    Q_EMIT setPositionRequested(static_cast<double>(positionUs) / 1e6);
}

void MprisService::propertiesChanged(const QString &interface, const QVariantMap &changed)
{
    if (!isRegistered())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(objectPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << interface << changed << QStringList();
    m_connection.send(signal);
}

} // namespace lirra
