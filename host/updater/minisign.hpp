#pragma once

#include "host/base/result.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fiskora::updater {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
    KeyId key_id{};
    std::array<std::uint8_t, 32> key{};
};

struct Signature {
    bool prehashed = false; // "ED": the signature covers the BLAKE2b-512 hash of the file
    KeyId key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;
    std::array<std::uint8_t, 64> global_signature{}; // over signature || trusted comment
};

// Standard Base64 with padding; white space (a wrapped encoding) is skipped.
std::optional<std::string> base64_decode(std::string_view text);
std::string base64_encode(std::string_view bytes);

// The configured key: the Base64 of a whole minisign public-key file.
Result<PublicKey> parse_public_key(std::string_view base64_of_key_file);

// The text of a minisign signature file (four lines).
Result<Signature> parse_signature(std::string_view file_text);

// Checks the key id, the file signature and the trusted-comment signature.
// Fails with the reason when one does not hold.
Result<Unit> verify_signature(const PublicKey& key, const Signature& signature,
                              std::string_view data);

} // namespace fiskora::updater
