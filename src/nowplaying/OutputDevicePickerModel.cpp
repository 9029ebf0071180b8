#include "OutputDevicePickerModel.h"

#include "playback/PlaybackEngine.h"
#include "session/UserContext.h"

#include <QCoreApplication>

namespace lirra {

using platform::audio::AudioOutputDevice;
using platform::audio::QueuePlayer;

OutputDevicePickerModel::OutputDevicePickerModel(QObject *parent) : QAbstractListModel(parent) {}

QObject *OutputDevicePickerModel::userContextObject() const
{
    return m_userContext;
}

void OutputDevicePickerModel::setUserContextObject(QObject *context)
{
    auto *ctx = qobject_cast<UserContext *>(context);
    if (ctx == m_userContext)
        return;
    m_userContext = ctx;
    if (ctx)
        setEngine(&ctx->engine());
    Q_EMIT sourceChanged();
}

QObject *OutputDevicePickerModel::engineObject() const
{
    return m_engine;
}

void OutputDevicePickerModel::setEngineObject(QObject *engine)
{
    setEngine(qobject_cast<PlaybackEngine *>(engine));
}

QueuePlayer *OutputDevicePickerModel::player() const
{
    return m_engine ? &m_engine->player() : nullptr;
}

void OutputDevicePickerModel::setEngine(PlaybackEngine *engine)
{
    if (engine == m_engine)
        return;
    if (QueuePlayer *old = player())
        old->disconnect(this);
    m_engine = engine;
    if (QueuePlayer *p = player()) {
        connect(p, &QueuePlayer::outputDevicesChanged, this, &OutputDevicePickerModel::reload);
        connect(p, &QueuePlayer::outputDeviceChanged, this, &OutputDevicePickerModel::reload);
        connect(p, &QueuePlayer::audioOutputAvailabilityChanged, this, &OutputDevicePickerModel::selectionChanged);
        connect(p, &QueuePlayer::outputNotice, this, &OutputDevicePickerModel::notice);
    }
    reload();
    Q_EMIT sourceChanged();
}

void OutputDevicePickerModel::reload()
{
    // At most a handful of devices: one reset says it all.
    beginResetModel();
    m_devices = player() ? player()->outputDevices() : QList<AudioOutputDevice>();
    endResetModel();
    Q_EMIT selectionChanged();
}

int OutputDevicePickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_devices.size()) + 1;
}

QVariant OutputDevicePickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() > m_devices.size())
        return {};
    if (index.row() == 0) {
        switch (role) {
        case Qt::DisplayRole:
        case NameRole:
            return QCoreApplication::translate("DevicePicker", "System Default");
        case DeviceIdRole:
            return QString();
        case IsDefaultRole:
            return true;
        case IsSelectedRole:
            return selectedId().isEmpty();
        default:
            return {};
        }
    }
    const AudioOutputDevice &device = m_devices.at(index.row() - 1);
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return device.displayName;
    case DeviceIdRole:
        return device.id;
    case IsDefaultRole:
        return device.isDefault;
    case IsSelectedRole:
        return !selectedId().isEmpty() && device.id == selectedId();
    default:
        return {};
    }
}

QHash<int, QByteArray> OutputDevicePickerModel::roleNames() const
{
    return {{DeviceIdRole, "deviceId"}, {NameRole, "name"}, {IsDefaultRole, "isDefault"}, {IsSelectedRole, "isSelected"}};
}

QString OutputDevicePickerModel::selectedId() const
{
    return player() ? player()->outputDeviceId() : QString();
}

QString OutputDevicePickerModel::selectedName() const
{
    const QString id = selectedId();
    for (const AudioOutputDevice &d : m_devices) {
        if (d.id == id && !id.isEmpty())
            return d.displayName;
    }
    return QCoreApplication::translate("DevicePicker", "System Default");
}

bool OutputDevicePickerModel::routedElsewhere() const
{
    const QString id = selectedId();
    if (id.isEmpty())
        return false;
    for (const AudioOutputDevice &d : m_devices) {
        if (d.id == id)
            return !d.isDefault;
    }
    return true;
}

bool OutputDevicePickerModel::hasAudioOutput() const
{
    return player() && player()->hasAudioOutput();
}

bool OutputDevicePickerModel::choose(const QString &deviceId)
{
    QueuePlayer *p = player();
    if (!p)
        return false;
    if (deviceId == p->outputDeviceId())
        return true;
    const bool ok = p->setOutputDevice(deviceId);
    if (!ok)
        Q_EMIT notice(QCoreApplication::translate("DevicePicker", "This output device is no longer available."));
    reload();
    return ok;
}

} // namespace lirra
