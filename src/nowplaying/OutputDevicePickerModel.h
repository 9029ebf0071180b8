#pragma once

// The output-device picker's menu: "System Default" and every audio sink the sound system
// offers, with the one playback goes to marked. The choice lives in the engine's player, so
// every picker over the same engine shows the same one, and choosing moves playback at once.
// `routedElsewhere` (the picker's accent tint) says playback goes to a device other than the
// default sink. When the chosen device goes away the player falls back to the default and the
// picker passes its notice on.

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "platform/audio/QueuePlayer.h"

Q_MOC_INCLUDE("session/UserContext.h")
Q_MOC_INCLUDE("playback/PlaybackEngine.h")

namespace lirra {

class PlaybackEngine;
class UserContext;

class OutputDevicePickerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY sourceChanged)
    Q_PROPERTY(lirra::PlaybackEngine *engine READ engineObject WRITE setEngineObject NOTIFY sourceChanged)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectionChanged)
    Q_PROPERTY(bool routedElsewhere READ routedElsewhere NOTIFY selectionChanged)
    Q_PROPERTY(bool hasAudioOutput READ hasAudioOutput NOTIFY selectionChanged)

public:
    enum Role { DeviceIdRole = Qt::UserRole + 1, NameRole, IsDefaultRole, IsSelectedRole };
    Q_ENUM(Role)

    explicit OutputDevicePickerModel(QObject *parent = nullptr);
    ~OutputDevicePickerModel() override;

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *context);
    PlaybackEngine *engineObject() const;
    void setEngineObject(PlaybackEngine *engine);
    void setEngine(PlaybackEngine *engine);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Empty: the system default.
    QString selectedId() const;
    QString selectedName() const;
    bool routedElsewhere() const;
    bool hasAudioOutput() const;

    // False when the device cannot be used (it went away meanwhile).
    Q_INVOKABLE bool choose(const QString &deviceId);

Q_SIGNALS:
    void sourceChanged();
    void selectionChanged();
    void notice(const QString &message);

private:
    void reload();
    void tell(const QString &message);
    void tellOnce(const QString &message);
    platform::audio::QueuePlayer *player() const;

    QPointer<UserContext> m_userContext;
    // The engine set through `engine`; without one, the session's.
    QPointer<PlaybackEngine> m_givenEngine;
    QPointer<PlaybackEngine> m_engine;
    QList<platform::audio::AudioOutputDevice> m_devices;
};

} // namespace lirra
