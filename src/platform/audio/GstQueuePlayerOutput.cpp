#include "GstQueuePlayer.h"

#include "AudioDeviceMonitor.h"
#include "PlaybinPipeline.h"

#include <QLoggingCategory>

#include <gst/gst.h>

// The output side of the player: which sink it plays to, the device choice, and recovery when
// the device goes away.

namespace lirra::platform::audio {

Q_DECLARE_LOGGING_CATEGORY(lcPlayer)

QString GstQueuePlayer::noOutputMessage()
{
    return QStringLiteral("No audio output is available, so nothing can be heard. Connect speakers or "
                          "headphones, or check that the sound system is running.");
}

GstElement *GstQueuePlayer::makeSink()
{
    if (m_options.sinkFactory)
        return m_options.sinkFactory();
    if (m_devices && !m_deviceId.isEmpty()) {
        if (GstElement *e = m_devices->createElement(m_deviceId))
            return e;
    }
    // An explicit pulsesink can move its stream between devices while playing.
    if (m_devices && !m_devices->devices().isEmpty() && !m_devices->pulseSinkName(m_devices->devices().first().id).isEmpty()) {
        if (GstElement *e = gst_element_factory_make("pulsesink", nullptr))
            return e;
    }
    return gst_element_factory_make("autoaudiosink", nullptr);
}

void GstQueuePlayer::setSink(GstElement *sink)
{
    if (!sink)
        return;
    m_fakeFallback = false;
    m_pipeline->setSink(sink);
}

bool GstQueuePlayer::usesFakeFallback() const
{
    GstElement *sink = m_pipeline->sink();
    if (!sink || m_options.sinkFactory)
        return false;
    GstElementFactory *f = gst_element_get_factory(sink);
    if (!f || g_strcmp0(GST_OBJECT_NAME(f), "autoaudiosink") != 0)
        return false;
    bool fake = false;
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(sink));
    GValue v = G_VALUE_INIT;
    while (gst_iterator_next(it, &v) == GST_ITERATOR_OK) {
        auto *child = GST_ELEMENT(g_value_get_object(&v));
        GstElementFactory *cf = gst_element_get_factory(child);
        if (cf && g_strcmp0(GST_OBJECT_NAME(cf), "fakesink") == 0)
            fake = true;
        g_value_reset(&v);
    }
    g_value_unset(&v);
    gst_iterator_free(it);
    return fake;
}

bool GstQueuePlayer::hasAudioOutput() const
{
    if (m_options.sinkFactory)
        return true;
    if (m_fakeFallback)
        return false;
    if (m_devices)
        return !m_devices->devices().isEmpty();
    return true;
}

QList<AudioOutputDevice> GstQueuePlayer::outputDevices() const
{
    return m_devices ? m_devices->devices() : QList<AudioOutputDevice>();
}

bool GstQueuePlayer::setOutputDevice(const QString &id)
{
    if (!m_devices)
        return id.isEmpty();
    if (!id.isEmpty() && !m_devices->contains(id))
        return false;
    if (id == m_deviceId)
        return true;
    const QString pulseTarget = id.isEmpty() ? m_devices->pulseSinkName(m_devices->defaultDeviceId())
                                             : m_devices->pulseSinkName(id);
    GstElement *sink = m_pipeline->sink();
    GstElementFactory *f = sink ? gst_element_get_factory(sink) : nullptr;
    const bool livePulse = f && g_strcmp0(GST_OBJECT_NAME(f), "pulsesink") == 0 && (!pulseTarget.isEmpty() || id.isEmpty());
    m_deviceId = id;
    if (livePulse) {
        // pulsesink moves its running stream to the new device.
        g_object_set(sink, "device", pulseTarget.isEmpty() ? nullptr : pulseTarget.toUtf8().constData(), nullptr);
    } else {
        rebuildOutput();
    }
    Q_EMIT outputDeviceChanged(m_deviceId);
    return true;
}

void GstQueuePlayer::rebuildOutput()
{
    // A new sink, and carry on where we were.
    double at = -1;
    if (PlayerItem *loaded = loadedItem()) {
        const auto position = m_pipeline->position();
        at = position && *position > 0 ? *position : loaded->m_currentTime;
    }
    stopPipeline();
    setSink(makeSink());
    if (!m_entries.isEmpty()) {
        m_resumeAt = at > 0 ? at : -1;
        loadCurrent();
    }
}

bool GstQueuePlayer::recoverOutput(const PipelineError &error)
{
    // The output broke (its device went away): not the track's fault. Rebuild on the default
    // output once; a second failure soon after is reported on the item.
    if (m_options.sinkFactory || !error.fromSink
        || (m_lastOutputRecovery.isValid() && m_lastOutputRecovery.elapsed() <= 3000))
        return false;
    m_lastOutputRecovery.start();
    qCInfo(lcPlayer) << "the audio output failed; rebuilding it on the default output";
    const bool hadChoice = !m_deviceId.isEmpty();
    m_deviceId.clear();
    rebuildOutput();
    if (hadChoice) {
        Q_EMIT outputDeviceChanged(m_deviceId);
        Q_EMIT outputNotice(QStringLiteral("The selected output device is no longer available. Playing on the default output."));
    }
    return true;
}

void GstQueuePlayer::onDevicesChanged()
{
    Q_EMIT outputDevicesChanged();
    const bool has = hasAudioOutput();
    if (has != m_lastHasOutput) {
        m_lastHasOutput = has;
        Q_EMIT audioOutputAvailabilityChanged(has);
    }
}

void GstQueuePlayer::onDeviceRemoved(const QString &id)
{
    if (id.isEmpty() || id != m_deviceId)
        return;
    qCInfo(lcPlayer) << "the selected output device went away; using the default output";
    // Its stream may be gone with it, so a live move is not enough: build the output anew.
    m_deviceId.clear();
    rebuildOutput();
    Q_EMIT outputDeviceChanged(m_deviceId);
    Q_EMIT outputNotice(QStringLiteral("The selected output device is no longer available. Playing on the default output."));
}

} // namespace lirra::platform::audio
