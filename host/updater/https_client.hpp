#pragma once

#include "host/base/result.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace fiskora::updater {

struct FetchOptions {
    // Trusted in addition to the system's authorities (test builds only).
    std::filesystem::path extra_ca_file;
    // A body larger than this, announced or received, is refused.
    std::uint64_t max_bytes = 1024 * 1024;
    // Called once when the body starts, with its announced length if any.
    std::function<void(std::optional<std::uint64_t> content_length)> on_start;
    // Called for each piece of the body as it arrives.
    std::function<void(std::size_t length)> on_data;
    // Names the program and its version to the release host.
    std::string user_agent = "fiskora-updater";
    // Checked while the transfer runs; set it to abort.
    const std::atomic<bool>* cancel = nullptr;
};

// GET over HTTPS only, certificate and host name verified. Any status other
// than 200, a short body or a body over the limit is an error.
Result<std::string> https_get(const std::string& url, const FetchOptions& options);

// Fails unless `url` is an https address.
Result<Unit> require_https(const std::string& url);

} // namespace fiskora::updater
