/*
 * Tests turning the update manifest, a JSON text, into the release for one platform. The tests
 * start from a valid manifest, change one thing and compare the result or the exact error text.
 * Parsing only reads the fields and unwraps the signature from Base64; checking the signature
 * against a key is separate.
 */
#include "host/updater/manifest.hpp"

#include "host/updater/minisign.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace fiskora::updater {
namespace {

// Has the four-line shape of a signature file but no usable signature. That is enough here,
// because parse_manifest hands the text on without parsing it.
const std::string signature_text = "untrusted comment: x\nRUQ=\ntrusted comment: y\nAA==\n";

// Returns a new object on each call, so a test can change its copy freely. Two platforms are
// listed, so the right entry has to be found by name.
nlohmann::json good_manifest() {
    return {{"version", "0.0.2"},
            {"notes", "Perbaikan"},
            {"pub_date", "2026-12-01T00:00:00Z"},
            {"platforms",
             {{"linux-x86_64",
               {{"url", "https://updates.example/fiskora-0.0.2"},
                {"signature", base64_encode(signature_text)}}},
              {"windows-x86_64", {{"url", "https://updates.example/x.exe"}, {"signature", ""}}}}}};
}

TEST(Manifest, ReadsTheEntryOfThisPlatform) {
    auto release = parse_manifest(good_manifest().dump(), "linux-x86_64");
    ASSERT_TRUE(release) << release.error();
    EXPECT_EQ(release.value().version_text, "0.0.2");
    EXPECT_EQ(release.value().version.patch, 2u);
    EXPECT_EQ(release.value().notes, "Perbaikan");
    EXPECT_EQ(release.value().pub_date, "2026-12-01T00:00:00Z");
    EXPECT_EQ(release.value().url, "https://updates.example/fiskora-0.0.2");
    // The manifest holds this in Base64; the release carries the decoded text.
    EXPECT_EQ(release.value().signature_file, signature_text);
}

TEST(Manifest, NotesAndDateAreOptional) {
    auto manifest = good_manifest();
    // Covers both ways to leave a field out: the key is absent, or its value is null.
    manifest.erase("pub_date");
    manifest["notes"] = nullptr;
    auto release = parse_manifest(manifest.dump(), "linux-x86_64");
    ASSERT_TRUE(release) << release.error();
    EXPECT_FALSE(release.value().notes);
    EXPECT_FALSE(release.value().pub_date);
}

TEST(Manifest, MissingPlatformIsAnError) {
    auto release = parse_manifest(good_manifest().dump(), "linux-aarch64");
    ASSERT_FALSE(release);
    // The manifest itself is valid here, so the error lacks the "invalid update manifest: " prefix
    // of the malformed ones.
    EXPECT_EQ(release.error(), "the update manifest has no release for platform linux-aarch64");
}

TEST(Manifest, MalformedManifestsAreErrors) {
    // Applies one change to a fresh valid manifest and returns it as text, so that each case has a
    // single fault.
    auto with = [](const std::function<void(nlohmann::json&)>& change) {
        auto manifest = good_manifest();
        change(manifest);
        return manifest.dump();
    };
    // The reference return type is needed: without it the lambda would return a copy, and the
    // changes would never reach the manifest.
    auto entry = [](nlohmann::json& m) -> nlohmann::json& {
        return m["platforms"]["linux-x86_64"];
    };
    struct Case {
        std::string text;
        std::string error;
    };
    // A value of the wrong type is often reported like an absent one: version 2 as a number is
    // "missing", while "2" as text gets as far as the version parser and fails there.
    const Case cases[] = {
        {"", "not JSON"},
        {"{\"version\": \"0.0.2\",", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {with([](auto& m) { m.erase("version"); }), "\"version\" is missing"},
        {with([](auto& m) { m["version"] = 2; }), "\"version\" is missing"},
        {with([](auto& m) { m["version"] = "2"; }), "\"version\" is not a semantic version: 2"},
        {with([](auto& m) { m["notes"] = 5; }), "\"notes\" is not text"},
        {with([](auto& m) { m["pub_date"] = {1}; }), "\"pub_date\" is not text"},
        {with([](auto& m) { m.erase("platforms"); }), "\"platforms\" is missing"},
        {with([](auto& m) { m["platforms"] = "linux-x86_64"; }), "\"platforms\" is missing"},
        {with([](auto& m) { m["platforms"]["linux-x86_64"] = "https://x"; }),
         "the entry for linux-x86_64 is not an object"},
        {with([&](auto& m) { entry(m).erase("url"); }),
         "the entry for linux-x86_64 has no \"url\""},
        {with([&](auto& m) { entry(m)["url"] = ""; }), "the entry for linux-x86_64 has no \"url\""},
        {with([&](auto& m) { entry(m).erase("signature"); }),
         "the entry for linux-x86_64 has no \"signature\""},
        {with([&](auto& m) { entry(m)["signature"] = "not base64!"; }),
         "\"signature\" is not Base64"},
    };
    for (const auto& c : cases) {
        auto release = parse_manifest(c.text, "linux-x86_64");
        ASSERT_FALSE(release) << c.text;
        // The table leaves out the common prefix. The case with version "2" expects: invalid
        // update manifest: "version" is not a semantic version: 2.
        EXPECT_EQ(release.error(), "invalid update manifest: " + c.error) << c.text;
    }
}

} // namespace
} // namespace fiskora::updater
