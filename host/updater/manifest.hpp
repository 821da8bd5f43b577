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

// The signed trusted comment of a release: exactly "fiskora <version> <platform>",
// for example "fiskora 0.0.2 linux-x86_64".
std::string release_comment(std::string_view version, std::string_view platform);

// The manifest is not signed; the signed comment is what says which release a
// package is. It must read "fiskora <version> <platform>" for this platform,
// with the offered version, and that version must be newer than the running
// one. The reason when one does not hold.
Result<Unit> check_signed_release(std::string_view trusted_comment, const Version& offered,
                                  std::string_view running_version, std::string_view platform);

} // namespace fiskora::updater
