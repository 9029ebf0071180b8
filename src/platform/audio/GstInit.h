#pragma once

namespace lirra::platform::audio {

// Initialises GStreamer once for the process, from any thread. Every place that makes elements
// goes through here, so the HTTP source's library choice below is made before the first one.
void initGStreamer();

} // namespace lirra::platform::audio
