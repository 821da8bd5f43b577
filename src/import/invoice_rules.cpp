#include "src/import/invoice_rules.hpp"

#include "src/import/beside.hpp"

#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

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

// libcrypto picks the processor's SHA instructions where it has them; on a
// large import file that is several times a portable implementation. The
// digest is fetched once and each thread keeps one context: an import hashes
// one short text per invoice, where looking the digest up again each time
// would cost as much as the hashing.
const EVP_MD* sha256_digest() {
    static EVP_MD* const digest = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (!digest) {
        throw std::runtime_error("SHA-256 is not available");
    }
    return digest;
}

std::array<unsigned char, 32> sha256(std::string_view bytes) {
    struct ContextFree {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    thread_local const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    std::array<unsigned char, 32> digest{};
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex2(context.get(), sha256_digest(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size()) {
        throw std::runtime_error("SHA-256 could not be computed");
    }
    return digest;
}

std::string hex_of(const unsigned char* bytes, std::size_t count) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text(count * 2, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        text[2 * i] = hex[bytes[i] >> 4];
        text[2 * i + 1] = hex[bytes[i] & 15];
    }
    return text;
}

void append_number(std::string& text, std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

} // namespace

std::string sha256_hex(std::string_view bytes) {
    const auto digest = sha256(bytes);
    return hex_of(digest.data(), digest.size());
}

// The fields each followed by a unit separator, in one buffer; the key is the
// first half of the text's SHA-256, in hex.
std::string invoice_key(std::string_view seller16, const Invoice& invoice) {
    std::string text;
    text.reserve(seller16.size() + invoice.buyer_tin.size() + invoice.buyer_document.size() +
                 invoice.buyer_name.size() + invoice.reference.size() + invoice.code.size() + 128);
    const auto append = [&text](std::string_view part) {
        text += part;
        text += '\x1f';
    };
    append(seller16);
    const std::string buyer16 = npwp16(invoice.buyer_tin);
    append(buyer16.empty() ? std::string_view(invoice.buyer_tin) : std::string_view(buyer16));
    append(invoice.buyer_document);
    for (const char c : invoice.buyer_name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    text += '\x1f';
    append(date_text(invoice));
    append(invoice.reference);
    append(invoice.code);
    for (const auto amount : {invoice.dpp, invoice.dpp_nilai_lain, invoice.ppn, invoice.ppnbm}) {
        append_number(text, amount);
        text += '\x1f';
    }
    const auto digest = sha256(text);
    return hex_of(digest.data(), 16);
}

std::vector<std::string> invoice_keys(std::string_view seller16,
                                      const std::vector<Invoice>& invoices) {
    constexpr std::size_t keys_worth_a_thread = 2048;
    std::vector<std::string> keys(invoices.size());
    run_in_parts(invoices.size(), parts_for(invoices.size(), keys_worth_a_thread),
                 [&](std::size_t, std::size_t from, std::size_t to) {
                     for (std::size_t i = from; i < to; ++i) {
                         keys[i] = invoice_key(seller16, invoices[i]);
                     }
                 });
    return keys;
}

} // namespace fiskora::importing
