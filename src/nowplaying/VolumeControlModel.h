#pragma once

// One volume control of a player: the level it shows, the speaker symbol for it, mute with the
// level remembered before it, and steps of a tenth. Every change goes through the session's one
// path (UserContext::changeVolume: the stored setting, the player's volume times the track's
// loudness factor capped at full, and the session's copy every control follows), so all
// controls, and the desktop's now-playing display, show the same level.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("session/UserContext.h")

namespace lirra {

class UserContext;

class VolumeControlModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lirra::UserContext *userContext READ userContextObject WRITE setUserContextObject NOTIFY userContextChanged)
    Q_PROPERTY(float volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY volumeChanged)

public:
    static constexpr float Step = 0.1f;
    static constexpr float DefaultLevel = 0.5f;

    explicit VolumeControlModel(QObject *parent = nullptr);

    UserContext *userContextObject() const;
    void setUserContextObject(UserContext *context);
    void setUserContext(UserContext *context);
    float volume() const { return m_volume; }
    QString symbol() const { return volumeSymbol(m_volume); }
    std::optional<float> rememberedLevel() const { return m_prevVolume; }

    // "speaker.slash.fill" at 0, ".wave.1" below 0.33, ".wave.2" below 0.66, else ".wave.3".
    static QString volumeSymbol(float volume);

    // The step every change ends in.
    Q_INVOKABLE void commitVolume(float level);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void increaseVolume();
    Q_INVOKABLE void decreaseVolume();
    // The volume rows of PlayerShortcuts: "mute", "volumeUp", "volumeDown".
    Q_INVOKABLE void trigger(const QString &action);

Q_SIGNALS:
    void userContextChanged();
    void volumeChanged();

private:
    void syncFromContext();
    void setShown(float level);

    QPointer<UserContext> m_userContext;
    float m_volume = DefaultLevel;
    std::optional<float> m_prevVolume;
};

} // namespace lirra
