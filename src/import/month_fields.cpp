#include "src/import/month_fields.hpp"

#include "src/import/invoice_rules.hpp"

#include <cmath>

namespace fiskora::importing {
namespace {

constexpr const char* deliveries = "data_keuangan.penyerahan_barang_jasa.";

enum FieldIndex : std::size_t {
    taxable_dpp,
    taxable_ppn,
    taxable_ppnbm,
    non_taxable,
    collector_dpp,
    not_collected_dpp = collector_dpp + 3,
};

} // namespace

std::string field_path(const Field& field) {
    return std::string(deliveries) + field.path;
}

Contribution& Contribution::operator+=(const Contribution& other) {
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        amounts[i] += other.amounts[i];
    }
    return *this;
}

Contribution contribution_of(const Invoice& invoice) {
    Contribution c;
    const bool not_collected = delivery_of(invoice.code) == Delivery::not_collected;
    if (not_collected && !return_keeps_parts_apart) {
        c.amounts[non_taxable] = invoice.dpp_counted;
        return c;
    }
    const std::array<std::int64_t, 3> amounts = {invoice.dpp_counted, invoice.ppn, invoice.ppnbm};
    for (std::size_t i = 0; i < 3; ++i) {
        c.amounts[taxable_dpp + i] = amounts[i];
        if (return_keeps_parts_apart && not_collected) {
            c.amounts[not_collected_dpp + i] = amounts[i];
        } else if (return_keeps_parts_apart && (invoice.code == "02" || invoice.code == "03")) {
            c.amounts[collector_dpp + i] = amounts[i];
        }
    }
    return c;
}

const char* destination_of(std::string_view code) {
    if (delivery_of(code) == Delivery::not_collected) {
        return return_keeps_parts_apart ? "Penyerahan Terutang: tidak dipungut/dibebaskan"
                                        : "Penyerahan Tidak Terutang";
    }
    if (return_keeps_parts_apart && (code == "02" || code == "03")) {
        return "Penyerahan Terutang: dipungut oleh pemungut";
    }
    return "Penyerahan Terutang";
}

double rupiah(std::int64_t cents) {
    return static_cast<double>(cents) / 100.0;
}

std::int64_t cents(double rupiah_value) {
    return std::llround(rupiah_value * 100.0);
}

nlohmann::json invoice_columns() {
    nlohmann::json columns = {"key", "masa_pajak", "code"};
    for (std::size_t i = 0; i < used_fields; ++i) {
        columns.push_back(field_path(fields[i]));
    }
    return columns;
}

} // namespace fiskora::importing
