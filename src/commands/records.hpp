#pragma once

#include "host/base/args.hpp"

#include <array>

// The argument records of the commands, member by member, in their order.
namespace fiskora::commands::records {

using host::FieldKind;
using host::FieldShape;
using host::RecordShape;

inline constexpr std::array create_entity_input_fields = {
    FieldShape{"entity_type", FieldKind::text, true},
    FieldShape{"parent_id", FieldKind::text, false},
    FieldShape{"data", FieldKind::any, true},
};
inline constexpr RecordShape create_entity_input{"CreateEntityInput", create_entity_input_fields};

inline constexpr std::array update_entity_input_fields = {
    FieldShape{"data", FieldKind::any, false},
    FieldShape{"metadata", FieldKind::any, false},
};
inline constexpr RecordShape update_entity_input{"UpdateEntityInput", update_entity_input_fields};

// One item of save_entities' `changes`; `input` is converted by whether `id` is given.
// `updated_at`, with an id, is the version the change was made from.
inline constexpr std::array entity_change_fields = {
    FieldShape{"id", FieldKind::text, false},
    FieldShape{"input", FieldKind::any, true},
    FieldShape{"updated_at", FieldKind::text, false},
};
inline constexpr RecordShape entity_change{"EntityChange", entity_change_fields};

inline constexpr std::array query_entities_input_fields = {
    FieldShape{"entity_type", FieldKind::text, false},
    FieldShape{"parent_id", FieldKind::text, false},
    FieldShape{"entity_status", FieldKind::text, false},
};
inline constexpr RecordShape query_entities_input{"QueryEntitiesInput",
                                                  query_entities_input_fields};

inline constexpr std::array ticker_fields = {
    FieldShape{"user_id", FieldKind::text, false},
    FieldShape{"nama_perusahaan", FieldKind::text, true},
    FieldShape{"ticker", FieldKind::text, true},
    FieldShape{"klu", FieldKind::text, false},
    FieldShape{"npwp", FieldKind::text, false},
    FieldShape{"status_pkp", FieldKind::text, true},
    FieldShape{"alamat", FieldKind::text, false},
    FieldShape{"telepon", FieldKind::text, false},
};
inline constexpr RecordShape ticker_data{"TickerData", ticker_fields};

inline constexpr std::array spt_tahunan_fields = {
    FieldShape{"tahun_pajak", FieldKind::integer, true},
    FieldShape{"pendapatan_usaha", FieldKind::number, true},
    FieldShape{"harga_pokok_penjualan", FieldKind::number, true},
    FieldShape{"laba_kotor", FieldKind::number, true},
    FieldShape{"beban_operasional", FieldKind::number, true},
    FieldShape{"laba_sebelum_pajak", FieldKind::number, true},
    FieldShape{"beban_pajak", FieldKind::number, true},
    FieldShape{"laba_bersih", FieldKind::number, true},
    FieldShape{"status", FieldKind::text, true},
};
inline constexpr RecordShape spt_tahunan_data{"SptTahunanData", spt_tahunan_fields};

inline constexpr std::array spt_ppn_fields = {
    FieldShape{"bulan", FieldKind::integer, true},
    FieldShape{"tahun", FieldKind::integer, true},
    FieldShape{"ppn_keluaran", FieldKind::number, true},
    FieldShape{"ppn_masukan", FieldKind::number, true},
    FieldShape{"ppn_yang_harus_dibayar", FieldKind::number, true},
    FieldShape{"status", FieldKind::text, true},
};
inline constexpr RecordShape spt_ppn_data{"SptPpnData", spt_ppn_fields};

inline constexpr std::array pembayaran_fields = {
    FieldShape{"jenis_pajak", FieldKind::text, true},
    FieldShape{"masa_pajak", FieldKind::text, true},
    FieldShape{"nop_nkp", FieldKind::text, false},
    FieldShape{"jumlah_pajak", FieldKind::number, true},
    FieldShape{"tanggal_jatuh_tempo", FieldKind::text, false},
    FieldShape{"tanggal_bayar", FieldKind::text, false},
    FieldShape{"status", FieldKind::text, true},
};
inline constexpr RecordShape pembayaran_data{"PembayaranData", pembayaran_fields};

inline constexpr std::array analysis_fields = {
    FieldShape{"tahun", FieldKind::integer, true},
    FieldShape{"cttor_value", FieldKind::number, false},
    FieldShape{"cttor_status", FieldKind::text, false},
    FieldShape{"cttor_recommendation", FieldKind::text, false},
    FieldShape{"npm_value", FieldKind::number, false},
    FieldShape{"npm_status", FieldKind::text, false},
    FieldShape{"npm_recommendation", FieldKind::text, false},
    FieldShape{"gpm_value", FieldKind::number, false},
    FieldShape{"gpm_status", FieldKind::text, false},
    FieldShape{"gpm_recommendation", FieldKind::text, false},
    FieldShape{"inventory_turnover", FieldKind::number, false},
    FieldShape{"inventory_status", FieldKind::text, false},
    FieldShape{"inventory_recommendation", FieldKind::text, false},
    FieldShape{"omzet_gap", FieldKind::number, false},
    FieldShape{"omzet_gap_percent", FieldKind::number, false},
    FieldShape{"omzet_status", FieldKind::text, false},
    FieldShape{"omzet_recommendation", FieldKind::text, false},
    FieldShape{"risk_level", FieldKind::text, true},
    FieldShape{"total_warnings", FieldKind::integer, true},
    FieldShape{"total_errors", FieldKind::integer, true},
};
inline constexpr RecordShape analysis_data{"AnalysisData", analysis_fields};

} // namespace fiskora::commands::records
