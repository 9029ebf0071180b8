#include "AudioDeviceMonitor.h"
#include "GstInit.h"

#include "BusMessage.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <gst/gst.h>

namespace lirra::platform::audio {

Q_LOGGING_CATEGORY(lcDevices, "lirra.audio.devices")

AudioDeviceMonitor::AudioDeviceMonitor(QObject *parent) : QObject(parent)
{
    initGStreamer();
    m_monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(m_monitor, "Audio/Sink", nullptr);
    GstBus *bus = gst_device_monitor_get_bus(m_monitor);
    // Messages come from the providers' threads: hand them to the main thread.
    gst_bus_set_sync_handler(
        bus,
        [](GstBus *, GstMessage *message, gpointer data) -> GstBusSyncReply {
            // Answering GST_BUS_DROP, this handler owns the message.
            BusMessage held = adoptBusMessage(message);
            auto *self = static_cast<AudioDeviceMonitor *>(data);
            const auto type = GST_MESSAGE_TYPE(message);
            if (type == GST_MESSAGE_DEVICE_ADDED || type == GST_MESSAGE_DEVICE_REMOVED
                || type == GST_MESSAGE_DEVICE_CHANGED) {
                QMetaObject::invokeMethod(
                    self, [self, held] { self->onMessage(held.get()); }, Qt::QueuedConnection);
            }
            return GST_BUS_DROP;
        },
        this, nullptr);
    gst_object_unref(bus);
    if (!gst_device_monitor_start(m_monitor))
        qCInfo(lcDevices) << "no audio device provider could be started";
    GList *list = gst_device_monitor_get_devices(m_monitor);
    for (GList *l = list; l; l = l->next) {
        add(GST_DEVICE(l->data));
        gst_object_unref(l->data);
    }
    g_list_free(list);
}

AudioDeviceMonitor::~AudioDeviceMonitor()
{
    gst_device_monitor_stop(m_monitor);
    GstBus *bus = gst_device_monitor_get_bus(m_monitor);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_monitor);
    for (const Entry &e : std::as_const(m_entries))
        gst_object_unref(e.device);
}

AudioDeviceMonitor::Entry AudioDeviceMonitor::describe(GstDevice *device)
{
    Entry e;
    e.device = device;
    gchar *name = gst_device_get_display_name(device);
    e.info.displayName = QString::fromUtf8(name ? name : "");
    g_free(name);
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(device), "internal-name")) {
        gchar *internal = nullptr;
        g_object_get(device, "internal-name", &internal, nullptr);
        e.pulseName = QString::fromUtf8(internal ? internal : "");
        g_free(internal);
    }
    if (GstStructure *props = gst_device_get_properties(device)) {
        gboolean isDefault = FALSE;
        if (gst_structure_get_boolean(props, "is-default", &isDefault))
            e.info.isDefault = isDefault;
        if (e.pulseName.isEmpty()) {
            for (const char *key : {"node.name", "alsa.card_name", "api.alsa.path"}) {
                if (const gchar *v = gst_structure_get_string(props, key)) {
                    e.pulseName.clear();
                    e.info.id = QString::fromUtf8(key) + QLatin1Char(':') + QString::fromUtf8(v);
                    break;
                }
            }
        }
        gst_structure_free(props);
    }
    if (!e.pulseName.isEmpty())
        e.info.id = QStringLiteral("pulse:") + e.pulseName;
    if (e.info.id.isEmpty())
        e.info.id = QStringLiteral("device:") + e.info.displayName;
    return e;
}

void AudioDeviceMonitor::add(GstDevice *device)
{
    Entry e = describe(GST_DEVICE(gst_object_ref(device)));
    for (Entry &existing : m_entries) {
        if (existing.info.id == e.info.id) {
            gst_object_unref(existing.device);
            existing = e;
            return;
        }
    }
    m_entries.append(e);
}

void AudioDeviceMonitor::onMessage(GstMessage *message)
{
    GstDevice *device = nullptr;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_DEVICE_ADDED:
        gst_message_parse_device_added(message, &device);
        add(device);
        gst_object_unref(device);
        Q_EMIT devicesChanged();
        break;
    case GST_MESSAGE_DEVICE_CHANGED: {
        GstDevice *changed = nullptr;
        gst_message_parse_device_changed(message, &device, &changed);
        if (changed) {
            for (qsizetype i = 0; i < m_entries.size(); ++i) {
                if (m_entries[i].device == changed) {
                    gst_object_unref(m_entries[i].device);
                    m_entries.removeAt(i);
                    break;
                }
            }
            gst_object_unref(changed);
        }
        add(device);
        gst_object_unref(device);
        Q_EMIT devicesChanged();
        break;
    }
    case GST_MESSAGE_DEVICE_REMOVED: {
        gst_message_parse_device_removed(message, &device);
        const QString id = describe(device).info.id;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].device == device || m_entries[i].info.id == id) {
                gst_object_unref(m_entries[i].device);
                m_entries.removeAt(i);
                break;
            }
        }
        gst_object_unref(device);
        Q_EMIT devicesChanged();
        Q_EMIT deviceRemoved(id);
        break;
    }
    default:
        break;
    }
}

QList<AudioOutputDevice> AudioDeviceMonitor::devices() const
{
    QList<AudioOutputDevice> out;
    for (const Entry &e : m_entries)
        out.append(e.info);
    return out;
}

bool AudioDeviceMonitor::contains(const QString &id) const
{
    for (const Entry &e : m_entries) {
        if (e.info.id == id)
            return true;
    }
    return false;
}

GstElement *AudioDeviceMonitor::createElement(const QString &id) const
{
    for (const Entry &e : m_entries) {
        if (e.info.id == id)
            return gst_device_create_element(e.device, nullptr);
    }
    return nullptr;
}

QString AudioDeviceMonitor::pulseSinkName(const QString &id) const
{
    for (const Entry &e : m_entries) {
        if (e.info.id == id)
            return e.pulseName;
    }
    return {};
}

QString AudioDeviceMonitor::defaultDeviceId() const
{
    for (const Entry &e : m_entries) {
        if (e.info.isDefault)
            return e.info.id;
    }
    return {};
}

} // namespace lirra::platform::audio
