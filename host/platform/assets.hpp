#pragma once

#include "host/backend/window_setup.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fiskora::host {

struct ServedAsset {
    std::string path; // the table entry that answered
    std::string content_type;
    std::string body; // decompressed
};

// Read-only view over the generated asset table.
class AssetTable {
public:
    explicit AssetTable(std::span<const EmbeddedAsset> assets) : assets_(assets) {}

    const EmbeddedAsset* find(std::string_view path) const;

    // The root serves index.html; a missing path falls back to path + ".html",
    // path + "/index.html", then index.html. Each miss is reported through
    // `on_miss` as "Asset `PATH` not found; fallback to NEXT". Nothing when
    // even index.html is missing or an entry cannot be decompressed.
    std::optional<ServedAsset> serve(std::string_view request_path,
                                     const std::function<void(const std::string&)>& on_miss) const;

    std::span<const EmbeddedAsset> entries() const { return assets_; }

private:
    std::span<const EmbeddedAsset> assets_;
};

std::string content_type_for(std::string_view path);

std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> compressed);

} // namespace fiskora::host
