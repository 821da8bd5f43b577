#pragma once

#include "src/import/invoice_file.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The fields of the monthly VAT return that imported invoices fill, and what
// each invoice adds to them.
namespace fiskora::importing {

struct Field {
    const char* path; // below data_keuangan.penyerahan_barang_jasa
    const char* label;
};

// The parts of the taxable deliveries ("of which": to collectors, not
// collected or exempt) are counted in the total as well.
inline constexpr std::array<Field, 10> fields = {{
    {"penyerapan_terutang.dpp", "Penyerahan Terutang - DPP"},
    {"penyerapan_terutang.ppn", "Penyerahan Terutang - PPN"},
    {"penyerapan_terutang.ppnbm", "Penyerahan Terutang - PPnBM"},
    {"penyerahaan_tidak_terutang", "Penyerahan Tidak Terutang"},
    {"dipungut_pemungut.dpp", "Dipungut oleh Pemungut - DPP"},
    {"dipungut_pemungut.ppn", "Dipungut oleh Pemungut - PPN"},
    {"dipungut_pemungut.ppnbm", "Dipungut oleh Pemungut - PPnBM"},
    {"tidak_dipungut.dpp", "Tidak Dipungut/Dibebaskan - DPP"},
    {"tidak_dipungut.ppn", "Tidak Dipungut/Dibebaskan - PPN"},
    {"tidak_dipungut.ppnbm", "Tidak Dipungut/Dibebaskan - PPnBM"},
}};

// Whether the monthly return keeps the deliveries to collectors and those not
// collected or exempt apart. Until it does, codes 07 and 08 count as
// non-taxable deliveries and 02 and 03 only in the taxable total.
inline constexpr bool return_keeps_parts_apart = false;
inline constexpr std::size_t used_fields = return_keeps_parts_apart ? fields.size() : 4;

// The field's dotted path in the month's document.
std::string field_path(const Field& field);

// What invoices add to a month, field by field (hundredths of a rupiah).
struct Contribution {
    std::array<std::int64_t, fields.size()> amounts{};
    Contribution& operator+=(const Contribution& other);
};

Contribution contribution_of(const Invoice& invoice);

// Where a code's invoices go, as the preview names it.
const char* destination_of(std::string_view code);

double rupiah(std::int64_t cents);
std::int64_t cents(double rupiah_value);

// The stored record of an import names the columns of its invoice rows once:
// the key, the month, the code, then each field's hundredths of a rupiah.
nlohmann::json invoice_columns();

} // namespace fiskora::importing
