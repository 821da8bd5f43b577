/*
 * Tests reading minisign keys and signature files and verifying a download against them.
 * Verification has three parts that fail with their own messages: the key id must match, the file
 * must be signed by the key, and the trusted comment must be signed too. The tests take real
 * fixture files, alter one part and expect the matching message. Parsing comes first and rejects
 * malformed files before any key is involved.
 */
#include "host/updater/minisign.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace fiskora::updater {
namespace {

using testing::fixture;
using testing::public_key_setting;
using testing::read_file;

// On a parse failure the test is marked failed and an empty key is returned, so it runs on without
// reading a value that is not there.
PublicKey key_of(const std::string& pub_file) {
    auto key = parse_public_key(public_key_setting(pub_file));
    EXPECT_TRUE(key) << key.error();
    return key ? key.value() : PublicKey{};
}

Signature signature_of(const std::string& text) {
    auto signature = parse_signature(text);
    EXPECT_TRUE(signature) << signature.error();
    return signature ? signature.value() : Signature{};
}

// Splits at each newline and drops the newline itself. Text after the last newline is not
// returned: "a\nb" gives only "a".
std::vector<std::string> lines_of(const std::string& file) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = file.find('\n'); end != std::string::npos; end = file.find('\n', start)) {
        lines.push_back(file.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// An index past the end throws, which fails the test instead of reading outside the list.
std::string line_of(const std::string& file, std::size_t index) {
    return lines_of(file).at(index);
}

// Replaces line `index` (0-based) of a signature file.
std::string with_line(const std::string& file, std::size_t index, const std::string& line) {
    // Every line is written back with a newline, so a file that ended in one keeps its form and
    // only the chosen line differs.
    auto lines = lines_of(file);
    lines.at(index) = line;
    std::string out;
    for (const auto& l : lines) {
        out += l + "\n";
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so the files are read again and a change in one
// test cannot reach another.
class Minisign : public ::testing::Test {
protected:
    std::string payload = read_file(fixture("payload.bin"));
    std::string prehashed = read_file(fixture("payload.minisig"));
    std::string legacy = read_file(fixture("payload.legacy.minisig"));
    PublicKey release_key = key_of("release.pub");
};

TEST_F(Minisign, AcceptsBothAlgorithmsFromTheReleaseKey) {
    auto hashed = signature_of(prehashed);
    auto plain = signature_of(legacy);
    // Which algorithm was used is read from the signature file, so the caller does not have to say
    // it.
    EXPECT_TRUE(hashed.prehashed);
    EXPECT_FALSE(plain.prehashed);
    EXPECT_EQ(hashed.trusted_comment, "fiskora 0.0.2 linux-x86_64");
    for (const auto* signature : {&hashed, &plain}) {
        auto verified = verify_signature(release_key, *signature, payload);
        EXPECT_TRUE(verified) << verified.error();
    }
}

TEST_F(Minisign, RejectsATamperedFileInBothAlgorithms) {
    // One byte added at the end, the last byte removed, and the byte at offset 20 replaced, which
    // needs a payload longer than that.
    for (auto tampered : {payload + "x", payload.substr(0, payload.size() - 1),
                          std::string(payload).replace(20, 1, "Z")}) {
        for (const auto* file : {&prehashed, &legacy}) {
            auto verified = verify_signature(release_key, signature_of(*file), tampered);
            ASSERT_FALSE(verified);
            EXPECT_EQ(verified.error(),
                      "signature verification failed: the download is not signed by the update "
                      "key");
        }
    }
}

TEST_F(Minisign, RejectsASignatureOfAnotherKey) {
    // This signature is well formed but names another key id, so it is refused with a message
    // about the key, not about the download.
    auto other = signature_of(read_file(fixture("payload.other.minisig")));
    auto verified = verify_signature(release_key, other, payload);
    ASSERT_FALSE(verified);
    EXPECT_NE(verified.error().find("does not match the update public key"), std::string::npos)
        << verified.error();

    // The same key id on another key still fails on the signature itself.
    auto impostor = key_of("other.pub");
    // With the id copied, the key id check passes and the signature itself has to reveal the wrong
    // key. An id is only a label and proves nothing.
    impostor.key_id = release_key.key_id;
    verified = verify_signature(impostor, signature_of(prehashed), payload);
    ASSERT_FALSE(verified);
    EXPECT_EQ(verified.error(),
              "signature verification failed: the download is not signed by the update key");
}

TEST_F(Minisign, RejectsAnAlteredTrustedComment) {
    for (const auto* file : {&prehashed, &legacy}) {
        // Index 2 is the trusted comment. The signature over the download is untouched and still
        // valid, so only the second signature, on the last line, can show this change.
        auto altered = with_line(*file, 2, "trusted comment: fiskora 9.9.9");
        auto verified = verify_signature(release_key, signature_of(altered), payload);
        ASSERT_FALSE(verified);
        EXPECT_EQ(verified.error(), "signature verification failed: the trusted comment is not "
                                    "signed by the update key");
    }
}

TEST_F(Minisign, RejectsMalformedSignatureFiles) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Decoded so that the algorithm name, its first two bytes, can be swapped while the rest stays
    // intact.
    auto signature_line = base64_decode(line_of(prehashed, 1)).value();
    const Case cases[] = {
        {"", "invalid signature: not a minisign signature file"},
        {prehashed.substr(0, prehashed.find("trusted")),
         "invalid signature: not a minisign signature file"},
        {with_line(prehashed, 0, "comment: x"), "invalid signature: not a minisign signature file"},
        {with_line(prehashed, 1, "RUQ="), "invalid signature: malformed signature line"},
        {with_line(prehashed, 3, "AAAA"), "invalid signature: malformed signature line"},
        // "Ex" in place of the algorithm name, the rest unchanged.
        {with_line(prehashed, 1, base64_encode("Ex" + signature_line.substr(2))),
         "invalid signature: unsupported algorithm"},
    };
    for (const auto& c : cases) {
        // These cases must fail while parsing; no key or payload is used.
        auto signature = parse_signature(c.text);
        ASSERT_FALSE(signature) << c.text;
        EXPECT_EQ(signature.error(), c.error) << c.text;
    }
}

TEST(MinisignKey, ReadsTheConfiguredKeyForm) {
    auto file = read_file(fixture("release.pub"));
    // The comment line names the key id in hex; the parsed id must agree.
    auto key = parse_public_key(base64_encode(file));
    ASSERT_TRUE(key) << key.error();
    std::string hex;
    // The id is stored with its lowest byte first, so it is walked backwards to print it as a
    // number. An id printed as 43D2526CCB13D2C is stored as 2C 3D B1 CC 26 25 3D 04; reversed, it
    // reads 043D2526CCB13D2C, and the leading zero is then dropped.
    for (auto it = key.value().key_id.rbegin(); it != key.value().key_id.rend(); ++it) {
        // Two hex digits and the terminating zero.
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02X", *it);
        hex += byte;
    }
    // minisign writes the id as a number, without leading zeros ("43D2526CCB13D2C").
    hex.erase(0, std::min(hex.find_first_not_of('0'), hex.size() - 1));
    // The newline in the search makes the id match up to the end of the line, not just its
    // beginning.
    EXPECT_NE(file.find("public key " + hex + "\n"), std::string::npos) << file;

    // Each fails at a different point: no text, text that is not Base64, a decoded file that is
    // not a key, and a comment line with no key after it.
    for (const auto& bad : {std::string(""), std::string("not base64"), base64_encode("hello\n"),
                            base64_encode("untrusted comment: only a comment\n")}) {
        auto parsed = parse_public_key(bad);
        EXPECT_FALSE(parsed) << bad;
    }
}

} // namespace
} // namespace fiskora::updater
