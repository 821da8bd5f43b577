#include "src/import/invoice_rules.hpp"

#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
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
// large import file that is several times a portable implementation.
std::array<unsigned char, 32> sha256(std::string_view bytes) {
    std::array<unsigned char, 32> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
            1 ||
        length != digest.size()) {
        throw std::runtime_error("SHA-256 could not be computed");
    }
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
