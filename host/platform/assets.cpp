#include "assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace fiskora::host {

const EmbeddedAsset* AssetTable::find(std::string_view path) const {
    const auto it = std::find_if(assets_.begin(), assets_.end(),
                                 [&](const EmbeddedAsset& a) { return a.path == path; });
    return it == assets_.end() ? nullptr : &*it;
}

std::optional<ServedAsset>
AssetTable::serve(std::string_view request_path,
                  const std::function<void(const std::string&)>& on_miss) const {
    std::string path(request_path);
    // "/settings/" and "/settings" are the same route.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    if (path.empty() || path == "/") {
        path = "/index.html";
    } else if (path.front() != '/') {
        path.insert(path.begin(), '/');
    }
    const std::array<std::string, 4> candidates{path, path + ".html", path + "/index.html",
                                                "/index.html"};
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (const auto* asset = find(candidates[i])) {
            auto body = brotli_decompress(asset->brotli);
            if (!body) {
                return std::nullopt;
            }
            return ServedAsset{candidates[i], content_type_for(candidates[i]), std::move(*body)};
        }
        if (i + 1 < candidates.size() && on_miss) {
            on_miss("Asset `" + candidates[i] + "` not found; fallback to " + candidates[i + 1]);
        }
    }
    return std::nullopt;
}

std::string content_type_for(std::string_view path) {
    struct Type {
        std::string_view extension;
        std::string_view mime;
    };
    static constexpr std::array<Type, 15> types{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".jpg", "image/jpeg"},
        {".webp", "image/webp"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain"},
        {".webmanifest", "application/manifest+json"},
    }};
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        const auto extension = path.substr(dot);
        for (const auto& t : types) {
            if (t.extension == extension) {
                return std::string(t.mime);
            }
        }
    }
    return "application/octet-stream";
}

std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> compressed) {
    std::string out;
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr) {
        return std::nullopt;
    }
    const std::uint8_t* next_in = compressed.data();
    std::size_t available_in = compressed.size();
    std::array<std::uint8_t, 64 * 1024> chunk{};
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        std::uint8_t* next_out = chunk.data();
        std::size_t available_out = chunk.size();
        result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                               &next_out, nullptr);
        out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
    }
    BrotliDecoderDestroyInstance(state);
    if (result != BROTLI_DECODER_RESULT_SUCCESS) {
        return std::nullopt;
    }
    return out;
}

} // namespace fiskora::host
