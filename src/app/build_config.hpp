#pragma once

#include <string_view>

namespace fiskora::app {

// What one executable was built with (see fiskora_add_app in CMakeLists.txt).
struct BuildConfig {
    std::string_view version;
    bool automation; // honours --automation (WebDriver); test builds only
    std::string_view update_endpoint;
    std::string_view update_public_key;
    std::string_view update_extra_ca_file; // test builds only
};

const BuildConfig& build_config();

} // namespace fiskora::app
