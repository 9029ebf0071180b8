#include "OutputDevicePickerModel.h"

#include "components/ActionNotices.h"
#include "playback/PlaybackEngine.h"
#include "session/UserContext.h"

#include <QCoreApplication>

namespace lirra {

using platform::audio::AudioOutputDevice;
using platform::audio::QueuePlayer;

namespace {

// The pickers of each player, oldest first: a notice of the player is told once, by the first.
QHash<const QueuePlayer *, QList<QPointer<OutputDevicePickerModel>>> &pickersOf()
{
    static QHash<const QueuePlayer *, QList<QPointer<OutputDevicePickerModel>>> pickers;
    return pickers;
}

} // namespace

OutputDevicePickerModel::OutputDevicePickerModel(QObject *parent) : QAbstractListModel(parent) {}

UserContext *OutputDevicePickerModel::userContextObject() const
{
    return m_userContext;
}

void OutputDevicePickerModel::setUserContextObject(UserContext *context)
{
    auto *ctx = qobject_cast<UserContext *>(context);
    if (ctx == m_userContext)
        return;
    m_userContext = ctx;
    if (ctx && !m_givenEngine)
        setEngine(&ctx->engine());
    Q_EMIT sourceChanged();
}

PlaybackEngine *OutputDevicePickerModel::engineObject() const
{
    return m_engine;
}

void OutputDevicePickerModel::setEngineObject(PlaybackEngine *engine)
{
    // QML sets `userContext` and `engine` in either order: no engine given means the session's,
    // not none.
    m_givenEngine = qobject_cast<PlaybackEngine *>(engine);
    setEngine(m_givenEngine ? m_givenEngine.data() : m_userContext ? &m_userContext->engine() : nullptr);
}

QueuePlayer *OutputDevicePickerModel::player() const
{
    return m_engine ? &m_engine->player() : nullptr;
}

void OutputDevicePickerModel::setEngine(PlaybackEngine *engine)
{
    if (engine == m_engine)
        return;
    if (QueuePlayer *old = player()) {
        old->disconnect(this);
        pickersOf()[old].removeAll(QPointer<OutputDevicePickerModel>(this));
    }
    m_engine = engine;
    if (QueuePlayer *p = player()) {
        pickersOf()[p].append(QPointer<OutputDevicePickerModel>(this));
        connect(p, &QueuePlayer::outputDevicesChanged, this, &OutputDevicePickerModel::reload);
        connect(p, &QueuePlayer::outputDeviceChanged, this, &OutputDevicePickerModel::reload);
        connect(p, &QueuePlayer::audioOutputAvailabilityChanged, this, &OutputDevicePickerModel::selectionChanged);
        connect(p, &QueuePlayer::outputNotice, this, &OutputDevicePickerModel::tellOnce);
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


OutputDevicePickerModel::~OutputDevicePickerModel()
{
    if (const QueuePlayer *p = player())
        pickersOf()[p].removeAll(QPointer<OutputDevicePickerModel>(this));
}

void OutputDevicePickerModel::tell(const QString &message)
{
    // In a session the main page shows it; the mini player shows its own.
    if (ActionNotices *notices = ActionNotices::of(m_userContext))
        notices->post(message);
    Q_EMIT notice(message);
}

void OutputDevicePickerModel::tellOnce(const QString &message)
{
    auto &list = pickersOf()[player()];
    list.removeAll(QPointer<OutputDevicePickerModel>());
    if (!list.isEmpty() && list.first() == this)
        tell(message);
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
        tell(QCoreApplication::translate("DevicePicker", "This output device is no longer available."));
    reload();
    return ok;
}

} // namespace lirra
