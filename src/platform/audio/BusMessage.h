#pragma once

// A bus message on its way from a GStreamer thread to the main thread. A sync handler that
// answers GST_BUS_DROP owns the message it was given and must release it; held this way, the
// message is released with the last copy, also when the queued call that carries it never runs.

#include <memory>

typedef struct _GstMessage GstMessage;

namespace lirra::platform::audio {

using BusMessage = std::shared_ptr<GstMessage>;

// Takes over the caller's reference.
BusMessage adoptBusMessage(GstMessage *message);

} // namespace lirra::platform::audio
