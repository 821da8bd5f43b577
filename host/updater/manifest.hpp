#pragma once

#include "host/base/result.hpp"
#include "host/updater/version.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace fiskora::updater {

// The release manifest:
// {"version", "notes", "pub_date", "platforms": {"<platform>": {"url", "signature"}}}
// where "signature" is the whole minisign signature file, Base64-encoded.
struct Release {
    std::string version_text;
    Version version;
    std::optional<std::string> notes;
    std::optional<std::string> pub_date;
    std::string url;
    std::string signature_file; // decoded
};

// The manifest key of the platform this program was built for, e.g. "linux-x86_64".
std::string_view current_platform();

Result<Release> parse_manifest(std::string_view json_text, std::string_view platform);

} // namespace fiskora::updater
