// Checks of the monthly VAT returns, by the return's own arithmetic:
// VAT collected by the company itself, less VAT paid in advance, less
// (creditable input VAT + overpayment brought forward) gives the month's
// kurang bayar (positive) or lebih bayar (negative).
import { vatFigures } from "@/views/shared/vat-return";
/**
 * The check of one month, or undefined without a document. The typed figures agree when they
 * are within one rupiah of the computed result. In a corrected return the same line states the
 * month's whole result, so the rule is the same; its "Selisih Pembetulan" compares with the
 * earlier return, which is not stored, so it is shown but not checked.
 */
export function vatCheck(document) {
    const f = vatFigures(document);
    if (!f)
        return undefined;
    const computed = f.ppn_dipungut_sendiri - f.ppn_disetor_dimuka - (f.ppn_masukan_dikreditkan + f.kompensasi_masa_sebelumnya);
    const declared = f.ppn_kurang_bayar - f.ppn_lebih_bayar;
    const difference = declared - computed;
    const corrected = f.status_spt.trim().toUpperCase() !== "NORMAL";
    return {
        computed,
        declared,
        difference,
        differs: Math.abs(difference) > 1,
        selisihPembetulan: corrected ? f.selisih_pembetulan : null,
        figures: f,
    };
}
/**
 * The overpayment a month brings forward from the month before: that month's "PPN Lebih Bayar"
 * when it chose to carry it forward; null when there is nothing to offer.
 */
export function overpaymentOffered(previousMonth) {
    const f = vatFigures(previousMonth);
    if (!f || f.ppn_lebih_bayar <= 0 || f.lebih_bayar_diminta !== "kompensasi")
        return null;
    return f.ppn_lebih_bayar;
}
/**
 * The overpayment carried out of a year: the "PPN Lebih Bayar" of its last month with a return,
 * when that month carried it forward (a refund leaves nothing to carry). Months before it passed
 * their overpayment on to the next month, so adding them up would count it twice.
 */
export function overpaymentCarriedOut(months) {
    for (let i = months.length - 1; i >= 0; i--) {
        const f = vatFigures(months[i]);
        if (f)
            return f.lebih_bayar_diminta === "kompensasi" ? f.ppn_lebih_bayar : 0;
    }
    return 0;
}
/**
 * The VAT rate of a tax month (monthIndex 0 = January): 10 % to March 2022, 11 % from April
 * 2022. From January 2025 the rate is 12 %, on DPP nilai lain (11/12 of the price) for ordinary
 * goods and services, so a month's VAT ÷ DPP lies between 11 % (DPP typed as the price) and
 * 12 % (DPP typed as DPP nilai lain, or luxury goods). Null before 2010 (not in the table).
 */
export function vatRateInForce(year, monthIndex) {
    if (year < 2010)
        return null;
    if (year < 2022 || (year === 2022 && monthIndex < 3))
        return { min: 0.1, max: 0.1, label: "10%" };
    if (year < 2025)
        return { min: 0.11, max: 0.11, label: "11%" };
    return {
        min: 0.11,
        max: 0.12,
        label: "12% × DPP nilai lain (11/12 harga jual) = 11% dari harga jual, atau 12% untuk barang mewah",
    };
}
/**
 * Slack for VAT rounded per invoice: Rp 1.000 or 0,05 % of the DPP, whichever is larger. A wrong
 * rate is a full point off (10 against 11 against 12), far outside it.
 */
export function rateTolerance(dpp) {
    return Math.max(1000, Math.abs(dpp) * 0.0005);
}
/** VAT ÷ DPP of the deliveries taxed at the rate (exports, at 0 %, left out); undefined without DPP. */
export function vatRateCheck(document, year, monthIndex) {
    const f = vatFigures(document);
    const inForce = vatRateInForce(year, monthIndex);
    if (!f || !inForce)
        return undefined;
    const dpp = f.dpp_terutang - f.dpp_ekspor;
    const ppn = f.ppn_keluaran - f.ppn_ekspor;
    if (dpp <= 0)
        return undefined;
    const slack = rateTolerance(dpp);
    const fits = ppn >= inForce.min * dpp - slack && ppn <= inForce.max * dpp + slack;
    return { dpp, ppn, rate: ppn / dpp, inForce, fits };
}
