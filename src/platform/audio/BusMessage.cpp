#include "BusMessage.h"

#include <gst/gst.h>

namespace lirra::platform::audio {

BusMessage adoptBusMessage(GstMessage *message)
{
    return BusMessage(message, [](GstMessage *m) { gst_message_unref(m); });
}

} // namespace lirra::platform::audio
