/*
 * Reads the release manifest into a Release for one platform and later ties a downloaded package
 * back to that release. parse_manifest() checks members one after another and returns at the first
 * that is missing or of the wrong type; members it does not ask for are ignored. Its result is
 * only an offer: check_signed_release() compares that offer with the trusted comment, which means
 * something only after verify_signature() has accepted the comment. release_comment() writes the
 * form that check_signed_release() splits.
 */
#include "host/updater/manifest.hpp"

#include "host/updater/minisign.hpp"

#include <nlohmann/json.hpp>

#include <vector>

namespace fiskora::updater {
namespace {

Result<Release> invalid(const std::string& why) {
    return Error{"invalid update manifest: " + why};
}

// An optional text member: absent and null both mean none.
bool read_optional_text(const nlohmann::json& object, const char* key,
                        std::optional<std::string>& out) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if (!it->is_string()) {
        return false;
    }
    out = it->get<std::string>();
    return true;
}

} // namespace

std::string_view current_platform() {
#if defined(__linux__) && defined(__x86_64__)
    return "linux-x86_64";
#elif defined(__linux__) && defined(__aarch64__)
    return "linux-aarch64";
#else
#error "no update platform name for this target"
#endif
}

Result<Release> parse_manifest(std::string_view json_text, std::string_view platform) {
    // With exceptions turned off, malformed text gives a discarded value instead of a throw, so
    // that has to be tested before any other use.
    auto manifest = nlohmann::json::parse(json_text, nullptr, false);
    if (manifest.is_discarded()) {
        return invalid("not JSON");
    }
    if (!manifest.is_object()) {
        return invalid("not a JSON object");
    }
    Release release;
    auto version = manifest.find("version");
    if (version == manifest.end() || !version->is_string()) {
        return invalid("\"version\" is missing");
    }
    release.version_text = version->get<std::string>();
    auto parsed = parse_version(release.version_text);
    if (!parsed) {
        return invalid("\"version\" is not a semantic version: " + release.version_text);
    }
    release.version = *parsed;
    if (!read_optional_text(manifest, "notes", release.notes)) {
        return invalid("\"notes\" is not text");
    }
    if (!read_optional_text(manifest, "pub_date", release.pub_date)) {
        return invalid("\"pub_date\" is not text");
    }
    auto platforms = manifest.find("platforms");
    if (platforms == manifest.end() || !platforms->is_object()) {
        return invalid("\"platforms\" is missing");
    }
    auto entry = platforms->find(platform);
    // A well-formed manifest may leave this platform out, so the message does not call the
    // manifest invalid.
    if (entry == platforms->end()) {
        return Error{"the update manifest has no release for platform " + std::string(platform)};
    }
    if (!entry->is_object()) {
        return invalid("the entry for " + std::string(platform) + " is not an object");
    }
    auto url = entry->find("url");
    auto signature = entry->find("signature");
    // The order matters: get_ref() throws on a value that is not a string, so the type test has to
    // come before the test for empty text.
    if (url == entry->end() || !url->is_string() || url->get_ref<const std::string&>().empty()) {
        return invalid("the entry for " + std::string(platform) + " has no \"url\"");
    }
    if (signature == entry->end() || !signature->is_string()) {
        return invalid("the entry for " + std::string(platform) + " has no \"signature\"");
    }
    // This removes only the outer Base64 layer. The layout of the signature file inside is judged
    // by parse_signature() when a download starts.
    auto signature_file = base64_decode(signature->get<std::string>());
    if (!signature_file) {
        return invalid("\"signature\" is not Base64");
    }
    release.url = url->get<std::string>();
    release.signature_file = std::move(*signature_file);
    return release;
}

} // namespace fiskora::updater

namespace fiskora::updater {

std::string release_comment(std::string_view version, std::string_view platform) {
    return "fiskora " + std::string(version) + " " + std::string(platform);
}

Result<Unit> check_signed_release(std::string_view trusted_comment, const Version& offered,
                                  std::string_view running_version, std::string_view platform) {
    // Three words, one space apart: "fiskora", the version and the platform.
    std::vector<std::string_view> words;
    for (std::size_t start = 0;;) {
        const auto space = trusted_comment.find(' ', start);
        // At the last word `space` is npos; the subtraction then still gives a count past the end,
        // which substr() cuts to the rest of the text. Two spaces in a row give an empty word, so
        // the count is no longer three.
        words.push_back(trusted_comment.substr(start, space - start));
        if (space == std::string_view::npos) {
            break;
        }
        start = space + 1;
    }
    const auto version = words.size() == 3 ? parse_version(words[1]) : std::nullopt;
    if (words.size() != 3 || words[0] != "fiskora" || !version || words[2].empty()) {
        return Error{"the signature does not say which release the package is: " +
                     nlohmann::json(std::string(trusted_comment)).dump()};
    }
    const auto version_text = words[1];
    const auto signed_platform = words[2];
    if (signed_platform != platform) {
        return Error{"the package is signed for " + std::string(signed_platform) + ", not for " +
                     std::string(platform)};
    }
    // Compared by precedence, not by text, so 1.2.0+a and 1.2.0 count as the same release.
    if (compare_versions(*version, offered) != 0) {
        return Error{"the package is signed as version " + std::string(version_text) +
                     ", not the offered version"};
    }
    const auto running = parse_version(running_version);
    // A running version that cannot be parsed refuses the package, since nothing then shows it to
    // be newer. Equal versions are refused too: with 0.0.2 installed, 0.0.2 fails and 0.0.3
    // passes.
    if (!running || compare_versions(*version, *running) <= 0) {
        return Error{"the package is signed as version " + std::string(version_text) +
                     ", which is not newer than the installed " + std::string(running_version)};
    }
    return Unit{};
}

} // namespace fiskora::updater
