#pragma once

namespace fiskora::host::webkitgtk {

// After a call from the page the main loop stays awake for a moment, polling
// without sleeping: the reply the worker posts, and the page's next call in a
// run, are then taken at once instead of after the thread's wake-up (tens of
// microseconds). A timer due meanwhile still runs on time.

// Makes the main loop of the main thread poll this way; call once, there.
void install_awake_poll();
// Keeps the main loop awake for the next moment. Main thread only.
void stay_awake();

} // namespace fiskora::host::webkitgtk
