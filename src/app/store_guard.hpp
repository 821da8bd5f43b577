#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fiskora::app {

// A question to the user in a native dialog before the window exists.
struct StartupQuestion {
    std::string title;
    std::string text;
    std::vector<std::string> buttons; // the first is the default
};
// Answers the index of the chosen button, or -1 when the dialog was closed.
using AskUser = std::function<int(const StartupQuestion&)>;

// Checks the store in `folder` before it is opened (PRAGMA quick_check on a
// read-only connection). A damaged store is never written: the user is told,
// with the newest automatic backup that passes its check, and may restore it
// (the damaged file is moved aside, never deleted) or quit. Returns the exit
// status when the program must stop, none to go on.
std::optional<int> guard_store_at_start(const std::filesystem::path& folder, const AskUser& ask);

} // namespace fiskora::app
