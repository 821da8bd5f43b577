function ratio(id, uraian, formula, isPercentage, description) {
    return { id, uraian, formula, isPercentage, description, category: true };
}
export const RATIO_ROWS = [
    { id: "header1", uraian: "Profitabilitas (Margin Laba)", isHeader: true },
    ratio("gross_profit_margin", "Gross Profit Margin", "gross_profit_margin", true, "Persentase laba kotor dibandingkan dengan total pendapatan."),
    ratio("operational_profit_margin", "Operational Profit Margin", "operational_profit_margin", true, "Persentase laba dari kegiatan operasional murni sebelum bunga dan pajak."),
    ratio("pretax_profit_margin", "Pretax Profit Margin", "pretax_profit_margin", true, "Persentase laba yang diperoleh perusahaan sebelum dikurangi beban pajak penghasilan."),
    ratio("net_profit_margin", "Net Profit Margin", "net_profit_margin", true, "Laba bersih setelah pajak atas peredaran usaha: (Laba Netto Komersial − PPh Terutang, atau PPh Final pada rezim final) ÷ Peredaran Usaha × 100. Koreksi fiskal tidak ikut."),
    { id: "header2", uraian: "Efisiensi Pajak dan Operasional Khusus", isHeader: true },
    ratio("corp_tax_turnover", "Corp. Tax Turn Over Ratio", "corp_tax_turnover", true, "Rasio yang mengukur hubungan antara beban pajak korporasi terhadap perputaran usaha."),
    ratio("rasio_plu_pu", "Rasio PLU/PU", "plu_pu", true, "Penghasilan Luar Usaha dibandingkan Peredaran Usaha."),
    ratio("rasio_bu_pu", "Rasio BU/PU", "bu_pu", true, "Biaya Produksi (Usaha) dibandingkan Peredaran Usaha."),
    ratio("rasio_bul_pu", "Rasio BUL/PU", "bul_pu", true, "Biaya Usaha Lain dibandingkan Peredaran Usaha."),
    ratio("rasio_blu_pu", "Rasio BLU/PU", "blu_pu", true, "Biaya dari Luar Usaha dibandingkan Peredaran Usaha."),
    { id: "header3", uraian: "Manajemen Persediaan (Inventory)", isHeader: true },
    ratio("inventory_turnover_ratio", "Inventory Turnover Ratio", "inventory_turnover_ratio", false, "Rasio yang mengukur berapa kali persediaan barang dijual dan diganti dalam satu periode (HPP / Rata-rata Persediaan)."),
    ratio("inventory_turnover", "Inventory Turnover", "inventory_turnover", false, "Berapa hari rata-rata persediaan barang berada di gudang sebelum terjual (365 / Inventory Turnover Ratio)."),
];
