#pragma once

#include <string>
#include <vector>

namespace fiskora::host::webkitgtk {

// A modal question in a native dialog, before (or without) the main window:
// the index of the chosen button (the first is the default), or -1 when the
// dialog was closed or no display can be opened (the text then goes to
// standard error).
int ask_question(const std::string& title, const std::string& text,
                 const std::vector<std::string>& buttons);

} // namespace fiskora::host::webkitgtk
