#pragma once

#include "host/base/args.hpp"

#include <array>

// The argument records of the commands, member by member, in their order.
namespace fiskora::commands::records {

using host::FieldKind;
using host::FieldSpec;
using host::RecordSpec;

inline constexpr std::array create_entity_input_fields = {
    FieldSpec{"entity_type", FieldKind::text, true},
    FieldSpec{"parent_id", FieldKind::text, false},
    FieldSpec{"data", FieldKind::any, true},
};
inline constexpr RecordSpec create_entity_input{"CreateEntityInput", create_entity_input_fields};

inline constexpr std::array update_entity_input_fields = {
    FieldSpec{"data", FieldKind::any, false},
    FieldSpec{"metadata", FieldKind::any, false},
};
inline constexpr RecordSpec update_entity_input{"UpdateEntityInput", update_entity_input_fields};

// One item of save_entities' `changes`; `input` is converted by whether `id` is given.
inline constexpr std::array entity_change_fields = {
    FieldSpec{"id", FieldKind::text, false},
    FieldSpec{"input", FieldKind::any, true},
};
inline constexpr RecordSpec entity_change{"EntityChange", entity_change_fields};

inline constexpr std::array query_entities_input_fields = {
    FieldSpec{"entity_type", FieldKind::text, false},
    FieldSpec{"parent_id", FieldKind::text, false},
    FieldSpec{"entity_status", FieldKind::text, false},
};
inline constexpr RecordSpec query_entities_input{"QueryEntitiesInput", query_entities_input_fields};

inline constexpr std::array ticker_fields = {
    FieldSpec{"user_id", FieldKind::text, false},
    FieldSpec{"nama_perusahaan", FieldKind::text, true},
    FieldSpec{"ticker", FieldKind::text, true},
    FieldSpec{"klu", FieldKind::text, false},
    FieldSpec{"npwp", FieldKind::text, false},
    FieldSpec{"status_pkp", FieldKind::text, true},
    FieldSpec{"alamat", FieldKind::text, false},
    FieldSpec{"telepon", FieldKind::text, false},
};
inline constexpr RecordSpec ticker_data{"TickerData", ticker_fields};

inline constexpr std::array spt_tahunan_fields = {
    FieldSpec{"tahun_pajak", FieldKind::integer, true},
    FieldSpec{"pendapatan_usaha", FieldKind::number, true},
    FieldSpec{"harga_pokok_penjualan", FieldKind::number, true},
    FieldSpec{"laba_kotor", FieldKind::number, true},
    FieldSpec{"beban_operasional", FieldKind::number, true},
    FieldSpec{"laba_sebelum_pajak", FieldKind::number, true},
    FieldSpec{"beban_pajak", FieldKind::number, true},
    FieldSpec{"laba_bersih", FieldKind::number, true},
    FieldSpec{"status", FieldKind::text, true},
};
inline constexpr RecordSpec spt_tahunan_data{"SptTahunanData", spt_tahunan_fields};

inline constexpr std::array spt_ppn_fields = {
    FieldSpec{"bulan", FieldKind::integer, true},
    FieldSpec{"tahun", FieldKind::integer, true},
    FieldSpec{"ppn_keluaran", FieldKind::number, true},
    FieldSpec{"ppn_masukan", FieldKind::number, true},
    FieldSpec{"ppn_yang_harus_dibayar", FieldKind::number, true},
    FieldSpec{"status", FieldKind::text, true},
};
inline constexpr RecordSpec spt_ppn_data{"SptPpnData", spt_ppn_fields};

inline constexpr std::array pembayaran_fields = {
    FieldSpec{"jenis_pajak", FieldKind::text, true},
    FieldSpec{"masa_pajak", FieldKind::text, true},
    FieldSpec{"nop_nkp", FieldKind::text, false},
    FieldSpec{"jumlah_pajak", FieldKind::number, true},
    FieldSpec{"tanggal_jatuh_tempo", FieldKind::text, false},
    FieldSpec{"tanggal_bayar", FieldKind::text, false},
    FieldSpec{"status", FieldKind::text, true},
};
inline constexpr RecordSpec pembayaran_data{"PembayaranData", pembayaran_fields};

inline constexpr std::array analysis_fields = {
    FieldSpec{"tahun", FieldKind::integer, true},
    FieldSpec{"cttor_value", FieldKind::number, false},
    FieldSpec{"cttor_status", FieldKind::text, false},
    FieldSpec{"cttor_recommendation", FieldKind::text, false},
    FieldSpec{"npm_value", FieldKind::number, false},
    FieldSpec{"npm_status", FieldKind::text, false},
    FieldSpec{"npm_recommendation", FieldKind::text, false},
    FieldSpec{"gpm_value", FieldKind::number, false},
    FieldSpec{"gpm_status", FieldKind::text, false},
    FieldSpec{"gpm_recommendation", FieldKind::text, false},
    FieldSpec{"inventory_turnover", FieldKind::number, false},
    FieldSpec{"inventory_status", FieldKind::text, false},
    FieldSpec{"inventory_recommendation", FieldKind::text, false},
    FieldSpec{"omzet_gap", FieldKind::number, false},
    FieldSpec{"omzet_gap_percent", FieldKind::number, false},
    FieldSpec{"omzet_status", FieldKind::text, false},
    FieldSpec{"omzet_recommendation", FieldKind::text, false},
    FieldSpec{"risk_level", FieldKind::text, true},
    FieldSpec{"total_warnings", FieldKind::integer, true},
    FieldSpec{"total_errors", FieldKind::integer, true},
};
inline constexpr RecordSpec analysis_data{"AnalysisData", analysis_fields};

} // namespace fiskora::commands::records
