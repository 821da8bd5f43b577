#pragma once

namespace fiskora::app {

// The process entry: set-up, plugins, hooks, window, event loop. Returns the
// process's exit status.
int run(int argc, char** argv);

} // namespace fiskora::app
