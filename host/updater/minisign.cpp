/*
 * Decodes minisign public keys and signature files into fixed-size fields and checks a package
 * against them with libsodium. Both parsers go through lines_of() and decode_exact(), so a field
 * is copied out only once its line is known to have the exact decoded length. verify_signature()
 * then tests the key id, the signature over the package and the signature over the trusted
 * comment, in that order. The parsed trusted comment proves nothing until that call has succeeded.
 */
#include "host/updater/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace fiskora::updater {
namespace {

constexpr std::string_view untrusted_prefix = "untrusted comment:";
constexpr std::string_view trusted_prefix = "trusted comment: ";

// The views point into `text`, which has to outlive them. A final newline adds no empty line:
// "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Decodes a Base64 line that must hold exactly `size` bytes.
std::optional<std::string> decode_exact(std::string_view line, std::size_t size) {
    auto bytes = base64_decode(line);
    if (!bytes || bytes->size() != size) {
        return std::nullopt;
    }
    return bytes;
}

// memcpy() checks no length: `from` must hold at least N bytes. The callers keep this by slicing
// lines whose size decode_exact() has fixed.
template <std::size_t N> void copy_into(std::array<std::uint8_t, N>& out, std::string_view from) {
    std::memcpy(out.data(), from.data(), N);
}

std::string key_id_text(const KeyId& id) {
    // minisign prints key ids as the little-endian number in upper-case hex.
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    // Walking backwards puts the last byte first: an id of bytes 01 02 up to 08 prints as
    // 0807060504030201.
    for (auto it = id.rbegin(); it != id.rend(); ++it) {
        text += digits[*it >> 4];
        text += digits[*it & 0xF];
    }
    return text;
}

} // namespace

std::optional<std::string> base64_decode(std::string_view text) {
    // Room for three bytes per full group of four characters, plus three for a partial group: 10
    // characters give 2 * 3 + 3 = 9 bytes.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Because `end` is passed, libsodium stops at the first character it cannot use and may still
    // report success; comparing `end` with the end of the text is what rejects trailing garbage.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), " \t\r\n", &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    out.resize(length);
    return out;
}

std::string base64_encode(std::string_view bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1); // the terminating NUL
    return out;
}

Result<PublicKey> parse_public_key(std::string_view base64_of_key_file) {
    auto file = base64_decode(base64_of_key_file);
    if (!file) {
        return Error{"invalid update public key: not Base64"};
    }
    // The key line is the first line that is not the untrusted comment.
    std::optional<std::string> key_bytes;
    for (auto line : lines_of(*file)) {
        if (line.empty() || line.starts_with(untrusted_prefix)) {
            continue;
        }
        // 42 bytes are 2 of algorithm, 8 of key id and 32 of key. The loop stops here even when
        // decoding fails, so later lines are not tried.
        key_bytes = decode_exact(line, 42);
        break;
    }
    if (!key_bytes || key_bytes->compare(0, 2, "Ed") != 0) {
        return Error{"invalid update public key: not a minisign public key"};
    }
    PublicKey key;
    copy_into(key.key_id, std::string_view(*key_bytes).substr(2, 8));
    copy_into(key.key, std::string_view(*key_bytes).substr(10, 32));
    return key;
}

Result<Signature> parse_signature(std::string_view file_text) {
    auto lines = lines_of(file_text);
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    if (lines.size() != 4 || !lines[0].starts_with(untrusted_prefix) ||
        !lines[2].starts_with(trusted_prefix)) {
        return Error{"invalid signature: not a minisign signature file"};
    }
    // 74 bytes are 2 + 8 + 64: algorithm, key id and signature. The global signature carries no
    // such header, hence 64.
    auto sig_bytes = decode_exact(lines[1], 74);
    auto global = decode_exact(lines[3], 64);
    if (!sig_bytes || !global) {
        return Error{"invalid signature: malformed signature line"};
    }
    auto algorithm = std::string_view(*sig_bytes).substr(0, 2);
    if (algorithm != "ED" && algorithm != "Ed") {
        return Error{"invalid signature: unsupported algorithm"};
    }
    Signature signature;
    signature.prehashed = algorithm == "ED";
    copy_into(signature.key_id, std::string_view(*sig_bytes).substr(2, 8));
    copy_into(signature.signature, std::string_view(*sig_bytes).substr(10, 64));
    signature.trusted_comment = std::string(lines[2].substr(trusted_prefix.size()));
    copy_into(signature.global_signature, *global);
    return signature;
}

Result<Unit> verify_signature(const PublicKey& key, const Signature& signature,
                              std::string_view data) {
    if (sodium_init() < 0) {
        return Error{"signature check unavailable: libsodium failed to initialise"};
    }
    // A matching id proves nothing by itself; the test gives a clearer message when another key
    // signed the file.
    if (signature.key_id != key.key_id) {
        return Error{"signature key id " + key_id_text(signature.key_id) +
                     " does not match the update public key " + key_id_text(key.key_id)};
    }
    std::string hashed;
    if (signature.prehashed) {
        hashed.resize(crypto_generichash_BYTES_MAX);
        crypto_generichash(reinterpret_cast<unsigned char*>(hashed.data()), hashed.size(),
                           reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                           nullptr, 0);
        // `data` now views `hashed`, which is why that string is declared outside the block.
        data = hashed;
    }
    if (crypto_sign_verify_detached(signature.signature.data(),
                                    reinterpret_cast<const unsigned char*>(data.data()),
                                    data.size(), key.key.data()) != 0) {
        return Error{"signature verification failed: the download is not signed by the update key"};
    }
    // Signing the file signature together with the comment binds the two, so a genuine comment
    // cannot be taken over from another signature file.
    std::string global_message(signature.signature.begin(), signature.signature.end());
    global_message += signature.trusted_comment;
    if (crypto_sign_verify_detached(signature.global_signature.data(),
                                    reinterpret_cast<const unsigned char*>(global_message.data()),
                                    global_message.size(), key.key.data()) != 0) {
        return Error{
            "signature verification failed: the trusted comment is not signed by the update "
            "key"};
    }
    return Unit{};
}

} // namespace fiskora::updater
