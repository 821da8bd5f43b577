/*
 * Builds a JSON document whose size stays nearly the same whatever month is passed. The argument
 * feeds the month number, the first base amount and the invoice counts, so each month gives
 * different figures. Ten named sections are then added to the same object, each with its own base,
 * tax and count.
 */
#pragma once

#include <nlohmann/json.hpp>

namespace fiskora::bench {

// A monthly VAT working paper as the page writes it (about 1.5 KB stored).
inline nlohmann::json spt_ppn_document(int month) {
    nlohmann::json doc = {
        {"masa_pajak", "Maret 2024"},
        {"tahun", 2024},
        {"bulan", month},
        {"status", "draft"},
        {"pembetulan_ke", 0},
        {"tanggal_lapor", "2024-04-30"},
        {"catatan", "Penyerahan dalam negeri dan ekspor; faktur pajak lengkap."},
    };
    const char* items[] = {"penyerahan_ekspor",
                           "penyerahan_dipungut_sendiri",
                           "penyerahan_dipungut_pemungut",
                           "penyerahan_tidak_dipungut",
                           "penyerahan_dibebaskan",
                           "pajak_masukan_impor",
                           "pajak_masukan_dalam_negeri",
                           "pajak_masukan_tidak_dikreditkan",
                           "kompensasi_masa_sebelumnya",
                           "ppn_kurang_lebih_bayar"};
    // Month 1 starts at 125001000.5, with 43 invoices in each section.
    double base = 125000000.0 + month * 1000.5;
    for (const char* item : items) {
        doc[item] = {{"dpp", base},
                     {"ppn", base * 0.11},
                     {"jumlah_faktur", 42 + month},
                     {"keterangan", "rekap faktur keluaran/masukan"}};
        // Gives each section its own amounts: for month 1 the second base is 103750830.415.
        base *= 0.83;
    }
    return doc;
}

} // namespace fiskora::bench
