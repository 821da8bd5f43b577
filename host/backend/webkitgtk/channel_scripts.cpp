#include "channel_scripts.hpp"

#include "host/platform/host_config.hpp"
#include "host/platform/page_scripts.hpp"

#include <nlohmann/json.hpp>

namespace fiskora::host::webkitgtk {
namespace {

std::string with_origin(std::string_view source) {
    std::string script(source);
    fill_in(script, "APP_ORIGIN", nlohmann::json(page_origin()).dump());
    return script;
}

} // namespace

std::string page_channel_script() {
    return with_origin(sources::page_channel_script);
}

std::string bridge_world_script() {
    return with_origin(sources::bridge_world_script);
}

} // namespace fiskora::host::webkitgtk
