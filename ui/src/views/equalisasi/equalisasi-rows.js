import { MONTH_IDS, MONTH_NAMES } from "@/data/periods";
const monthRows = MONTH_IDS.map((id, m) => ({
    id: `ppn_${id}`,
    uraian: `${m + 1} ${MONTH_NAMES[m]}`,
    indent: 2,
    formula: `ppn_month_${m}`,
}));
export const EQUALISASI_ROWS = [
    { id: "header_a", uraian: "A. PEREDARAN USAHA", isHeader: true },
    { id: "spt_tahunan", kode: "I", uraian: "cfm SPT Tahunan", indent: 1, formula: "spt_tahunan" },
    { id: "spt_masa_ppn", kode: "II", uraian: "cfm SPT Masa PPN", indent: 1, formula: "spt_masa_ppn" },
    ...monthRows,
    {
        id: "selisih_plus",
        kode: "1)",
        uraian: "Omset Belum Dilaporkan di SPT Tahunan cfm SPT Masa (A.II. - A.I.)",
        indent: 1,
        formula: "selisih_plus",
    },
    {
        id: "selisih_minus",
        kode: "2)",
        uraian: "Omset Belum Dilaporkan di SPT Masa cfm SPT Tahunan (A.I. - A.II.)",
        indent: 1,
        formula: "selisih_minus",
    },
    {
        id: "akumulasi_ppn",
        uraian: "Jumlah omset cfm SPT Masa PPN s.d. Masa Pajak terakhir",
        indent: 1,
        formula: "akumulasi_ppn",
    },
    {
        id: "yoy_ppn",
        uraian: "Naik / Turun Omset cfm SPT Masa PPN Periode Masa Pajak yang Sama",
        indent: 1,
        formula: "yoy_ppn",
        isPercentage: true,
    },
];
