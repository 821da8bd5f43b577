#include "src/import/invoice_rules.hpp"

#include <sodium.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace fiskora::importing {

std::string npwp16(std::string_view text) {
    std::string number;
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number += c;
        } else if (c != '.' && c != '-' && c != ' ') {
            return {};
        }
    }
    if (number.size() == 15) {
        return "0" + number;
    }
    return number.size() == 16 ? number : std::string();
}

DppRule dpp_rule(int year, int month, int) {
    if (year >= 2025) {
        return {"dpp_nilai_lain_11_12",
                "Sejak 1 Januari 2025: PPN 12% dihitung dari DPP nilai lain (11/12 dari harga "
                "jual) untuk barang/jasa biasa, dan dari harga jual untuk barang mewah; yang "
                "dijumlahkan sebagai DPP adalah DPP nilai lain bila diisi, selain itu DPP."};
    }
    if (year > 2022 || (year == 2022 && month >= 4)) {
        return {"tarif_11",
                "1 April 2022 sampai 31 Desember 2024: PPN 11% dari DPP (harga jual/penggantian); "
                "DPP nilai lain hanya dijumlahkan untuk kode 04 dan 05 bila diisi."};
    }
    return {"tarif_10", "Sebelum 1 April 2022: PPN 10% dari DPP (harga jual/penggantian); DPP "
                        "nilai lain hanya dijumlahkan untuk kode 04 dan 05 bila diisi."};
}

std::int64_t counted_dpp(const Invoice& invoice, std::int64_t tax_base,
                         std::int64_t other_tax_base) {
    if (other_tax_base <= 0) {
        return tax_base;
    }
    if (invoice.year >= 2025 || invoice.code == "04" || invoice.code == "05") {
        return other_tax_base;
    }
    return tax_base;
}

Delivery delivery_of(std::string_view code) {
    return code == "07" || code == "08" ? Delivery::not_collected : Delivery::taxable;
}

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FISKORA_SHA_EXTENSIONS 1

bool cpu_has_sha_extensions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSSE3) || !(c & bit_SSE4_1)) {
        return false;
    }
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA);
}

constexpr std::uint32_t round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Runs the compression over whole 64-byte blocks with the processor's SHA
// instructions. The state is kept as two vectors, (A,B,E,F) and (C,D,G,H),
// the order those instructions take.
__attribute__((target("sha,sse4.1,ssse3"))) void
compress_blocks(std::uint32_t state[8], const unsigned char* data, std::size_t blocks) {
    const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i abcd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i efgh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    abcd = _mm_shuffle_epi32(abcd, 0xB1);
    efgh = _mm_shuffle_epi32(efgh, 0x1B);
    __m128i abef = _mm_alignr_epi8(abcd, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, abcd, 0xF0);
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abef_before = abef;
        const __m128i cdgh_before = cdgh;
        __m128i words[4];
        for (int group = 0; group < 16; ++group) {
            __m128i& w = words[group % 4];
            if (group < 4) {
                w = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * group)),
                    byte_swap);
            } else {
                // w[t] from w[t-16..t-13] (held in w), w[t-12..], w[t-7..] and w[t-4..].
                const __m128i& previous = words[(group + 3) % 4];
                w = _mm_sha256msg1_epu32(w, words[(group + 1) % 4]);
                w = _mm_add_epi32(w, _mm_alignr_epi8(previous, words[(group + 2) % 4], 4));
                w = _mm_sha256msg2_epu32(w, previous);
            }
            __m128i sum = _mm_add_epi32(
                w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(round_constants + 4 * group)));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, sum);
            sum = _mm_shuffle_epi32(sum, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, sum);
        }
        abef = _mm_add_epi32(abef, abef_before);
        cdgh = _mm_add_epi32(cdgh, cdgh_before);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

// SHA-256 with the processor's instructions: about five times libsodium's
// portable code, which counts for the digest of a large import file.
std::array<unsigned char, 32> fast_sha256(std::string_view bytes) {
    std::uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / 64;
    compress_blocks(state, data, whole);
    // The rest, the 0x80 that ends the message, zeros and the length in bits.
    unsigned char tail[128] = {};
    const std::size_t rest = bytes.size() % 64;
    std::memcpy(tail, data + whole * 64, rest);
    tail[rest] = 0x80;
    const std::size_t tail_size = rest < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i) {
        tail[tail_size - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    compress_blocks(state, tail, tail_size / 64);
    std::array<unsigned char, 32> digest{};
    for (int i = 0; i < 32; ++i) {
        digest[i] = static_cast<unsigned char>(state[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
}
#endif

std::array<unsigned char, crypto_hash_sha256_BYTES> sha256(std::string_view bytes) {
#ifdef FISKORA_SHA_EXTENSIONS
    static const bool fast = cpu_has_sha_extensions();
    if (fast) {
        return fast_sha256(bytes);
    }
#endif
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
    return digest;
}

} // namespace

std::string sha256_hex(std::string_view bytes) {
    const auto digest = sha256(bytes);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (const unsigned char b : digest) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

std::string invoice_key(std::string_view seller16, const Invoice& invoice) {
    std::string buyer_name;
    for (const char c : invoice.buyer_name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            buyer_name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    const std::string buyer =
        npwp16(invoice.buyer_tin).empty() ? invoice.buyer_tin : npwp16(invoice.buyer_tin);
    const std::string date = date_text(invoice);
    std::string text;
    for (const std::string_view part :
         {seller16, std::string_view(buyer), std::string_view(invoice.buyer_document),
          std::string_view(buyer_name), std::string_view(date), std::string_view(invoice.reference),
          std::string_view(invoice.code)}) {
        text += part;
        text += '\x1f';
    }
    for (const auto amount : {invoice.dpp, invoice.dpp_nilai_lain, invoice.ppn, invoice.ppnbm}) {
        text += std::to_string(amount);
        text += '\x1f';
    }
    return sha256_hex(text).substr(0, 32);
}

} // namespace fiskora::importing
