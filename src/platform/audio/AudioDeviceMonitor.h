#pragma once

// The audio sinks the sound system offers ("Audio/Sink" devices), kept current as devices come
// and go. Changes are delivered on the main thread.

#include "QueuePlayer.h"

#include <QList>
#include <QObject>

typedef struct _GstDevice GstDevice;
typedef struct _GstDeviceMonitor GstDeviceMonitor;
typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

namespace lirra::platform::audio {

class AudioDeviceMonitor : public QObject
{
    Q_OBJECT
public:
    explicit AudioDeviceMonitor(QObject *parent = nullptr);
    ~AudioDeviceMonitor() override;

    QList<AudioOutputDevice> devices() const;
    bool contains(const QString &id) const;
    // A new sink element for the device (floating reference), or null.
    GstElement *createElement(const QString &id) const;
    // The PulseAudio sink name of the device, when it is one (for a live move of a pulsesink).
    QString pulseSinkName(const QString &id) const;
    QString defaultDeviceId() const;

Q_SIGNALS:
    void devicesChanged();
    void deviceRemoved(const QString &id);

private:
    struct Entry {
        AudioOutputDevice info;
        GstDevice *device = nullptr;
        QString pulseName;
    };
    static Entry describe(GstDevice *device);
    void onMessage(GstMessage *message);
    void add(GstDevice *device);

    GstDeviceMonitor *m_monitor = nullptr;
    QList<Entry> m_entries;
};

} // namespace lirra::platform::audio
