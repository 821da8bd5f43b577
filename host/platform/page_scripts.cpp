#include "page_scripts.hpp"

#include "host_config.hpp"
#include "page_sources.hpp"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace fiskora::host {

void fill_in(std::string& script, std::string_view name, std::string_view value) {
    const auto at = script.find(name);
    if (at == std::string::npos || script.find(name, at + name.size()) != std::string::npos) {
        throw std::logic_error("page script: " + std::string(name) + " is not named once");
    }
    script.replace(at, name.size(), value);
}

std::string bridge_script(std::string_view channel_script) {
    std::string script(page_sources::bridge_script);
    fill_in(script, "PAGE_PROTOCOL", nlohmann::json(std::string(page_scheme) + ":").dump());
    fill_in(script, "HOST_CHANNEL", channel_script);
    return script;
}

std::string_view link_click_script() {
    return page_sources::link_click_script;
}

} // namespace fiskora::host
