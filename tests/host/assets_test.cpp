/*
 * Checks how AssetTable turns a request path into a decompressed body and a content type. The
 * fixture compresses small texts with Brotli, builds a table from them and sends requests through
 * serve, which also collects the message for each failed lookup. The tests follow a path through
 * direct hits, the fallback chain down to /index.html, and the cases that serve nothing.
 */
#include "host/platform/assets.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fiskora::host {
namespace {

// Compresses text as one Brotli stream. size goes in as the room in the buffer and comes back as
// the bytes written; the buffer is then cut to that length so no padding follows the stream.
std::vector<std::uint8_t> compress(const std::string& text) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    std::size_t size = out.size();
    EXPECT_TRUE(BrotliEncoderCompress(
        BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
    out.resize(size);
    return out;
}

class AssetTableTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared: the compressed bytes must come
    // before entries, and entries before table.
    std::vector<std::uint8_t> index = compress("<!doctype html>index");
    std::vector<std::uint8_t> about = compress("about page");
    std::vector<std::uint8_t> docs = compress("docs index");
    std::vector<std::uint8_t> font = compress(std::string(100000, '\x01'));
    std::vector<std::uint8_t> broken{1, 2, 3, 4};
    std::vector<EmbeddedAsset> entries{
        {"/index.html", index},     {"/about.html", about},
        {"/docs/index.html", docs}, {"/fonts/Geist-Regular.woff2", font},
        {"/broken.js", broken},
    };
    AssetTable table{entries};
    std::vector<std::string> misses;

    std::optional<ServedAsset> serve(const char* path) {
        // Cleared for each request, so the counts in the tests cover the latest path only.
        misses.clear();
        return table.serve(path, [this](const std::string& m) { misses.push_back(m); });
    }
};

TEST_F(AssetTableTest, RootAndDirectHitsAreDecompressed) {
    auto root = serve("/");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->body, "<!doctype html>index");
    EXPECT_EQ(root->content_type, "text/html; charset=utf-8");
    EXPECT_TRUE(misses.empty());

    auto woff = serve("/fonts/Geist-Regular.woff2");
    ASSERT_TRUE(woff);
    EXPECT_EQ(woff->body, std::string(100000, '\x01')); // larger than one decoder chunk
    EXPECT_EQ(woff->content_type, "font/woff2");
}

TEST_F(AssetTableTest, FallbackChainLogsEachMiss) {
    auto route = serve("/ratio");
    ASSERT_TRUE(route);
    EXPECT_EQ(route->path, "/index.html");
    EXPECT_EQ(misses, (std::vector<std::string>{
                          "Asset `/ratio` not found; fallback to /ratio.html",
                          "Asset `/ratio.html` not found; fallback to /ratio/index.html",
                          "Asset `/ratio/index.html` not found; fallback to /index.html",
                      }));

    // One miss for /about itself, then /about.html answers.
    EXPECT_EQ(serve("/about")->body, "about page");
    EXPECT_EQ(misses.size(), 1u);
    // Two misses come before /docs/index.html is found.
    EXPECT_EQ(serve("/docs/")->body, "docs index");
    EXPECT_EQ(misses.size(), 2u);
    EXPECT_EQ(serve("/settings/ticker")->path, "/index.html");
}

TEST_F(AssetTableTest, CorruptEntryOrMissingIndexServesNothing) {
    // The path exists but its four bytes do not decode. The result is nothing, not a fallback to
    // /index.html.
    EXPECT_FALSE(serve("/broken.js"));
    // Without any entries even the last step of the chain finds nothing.
    AssetTable empty{std::span<const EmbeddedAsset>{}};
    EXPECT_FALSE(empty.serve("/", nullptr));
}

TEST(ContentType, FitsTheFileType) {
    EXPECT_EQ(content_type_for("/assets/index-abc.js"), "text/javascript; charset=utf-8");
    EXPECT_EQ(content_type_for("/assets/index-abc.css"), "text/css; charset=utf-8");
    EXPECT_EQ(content_type_for("/favicon.svg"), "image/svg+xml");
    EXPECT_EQ(content_type_for("/icons/favicon.ico"), "image/x-icon");
    // The dot belongs to the folder a.b, so it must not count as the start of an extension.
    EXPECT_EQ(content_type_for("/a.b/noextension"), "application/octet-stream");
}

} // namespace
} // namespace fiskora::host
