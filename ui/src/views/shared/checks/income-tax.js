// The corporate income tax that a year's own figures give, to check the typed
// "PPh Terutang" (or "PPh Final" under the final small-business regime), and
// what the return settles with its credits.
export const DEFAULT_TAX_SETTINGS = {
    fasilitas31e: true,
    fasilitas31eTahun: {},
    rezim: {},
    finalTahunPertama: null,
    finalBatasTahun: 3,
};
export const FACILITY_TURNOVER_CAP = 50_000_000_000;
export const FACILITY_TURNOVER_PART = 4_800_000_000;
export const FINAL_TURNOVER_LIMIT = 4_800_000_000;
export const FINAL_RATE = 0.005;
export function regimeOf(year, settings) {
    return settings.rezim[String(year)] ?? "umum";
}
export function facility31eOf(year, settings) {
    return settings.fasilitas31eTahun[String(year)] ?? settings.fasilitas31e;
}
/**
 * Art. 17: 28 % for 2009, 25 % for 2010 to 2019, 22 % from 2020. A listed company with enough
 * free float pays 5 points less before 2020 and 3 points less from 2020. Null for a year outside
 * the table: no number is made up for it.
 */
export function corporateRate(year, listed) {
    if (!Number.isInteger(year) || year < 2009)
        return null;
    const general = year === 2009 ? 0.28 : year < 2020 ? 0.25 : 0.22;
    if (!listed)
        return general;
    return general - (year < 2020 ? 0.05 : 0.03);
}
const rupiah = new Intl.NumberFormat("id-ID", { maximumFractionDigits: 2 });
const percent = (rate) => `${rupiah.format(Math.round(rate * 10000) / 100)}%`;
export const NOT_COMPUTABLE = "tidak dapat dihitung";
/** The income tax of a year under the general (or listed-company) rate, with its working; null outside the rate table. */
export function incomeTaxDue(year, figures, regime, fasilitas31e) {
    const rate = corporateRate(year, regime === "tbk");
    if (rate === null)
        return null;
    // PKP is taxed in whole thousands of rupiah, rounded down.
    const pkp = Math.floor(Math.max(0, figures.penghasilan_kena_pajak) / 1000) * 1000;
    const turnover = figures.peredaran_usaha;
    // A listed company with the reduced rate does not take the art. 31E facility as well.
    const facility = regime === "umum" && fasilitas31e && turnover <= FACILITY_TURNOVER_CAP;
    if (!facility) {
        return { tax: pkp * rate, working: `PKP ${rupiah.format(pkp)} × ${percent(rate)}` };
    }
    const halved = turnover <= FACILITY_TURNOVER_PART ? pkp : (pkp * FACILITY_TURNOVER_PART) / turnover;
    const tax = halved * (rate / 2) + (pkp - halved) * rate;
    return {
        tax,
        working: `PKP ${rupiah.format(pkp)}: ${rupiah.format(halved)} × ${percent(rate / 2)} (Pasal 31E)` +
            (pkp - halved > 0 ? ` + ${rupiah.format(pkp - halved)} × ${percent(rate)}` : ""),
    };
}
/** The check of one year, or undefined for a year without figures. */
export function incomeTaxCheck(year, figures, settings) {
    if (!figures)
        return undefined;
    const regime = regimeOf(year, settings);
    if (regime === "final") {
        // Only the regime's own final tax; other final taxes have their own field and no rate here.
        const computed = figures.peredaran_usaha * FINAL_RATE;
        const difference = figures.pph_final - computed;
        return {
            regime,
            typed: figures.pph_final,
            computed,
            difference,
            differs: Math.abs(difference) > 1,
            working: `PPh Final 0,5% × peredaran bruto ${rupiah.format(figures.peredaran_usaha)}`,
        };
    }
    const due = incomeTaxDue(year, figures, regime, facility31eOf(year, settings));
    if (due === null) {
        return {
            regime,
            typed: figures.pph_terutang,
            computed: null,
            difference: 0,
            differs: false,
            working: `Tarif PPh Badan tahun ${year} tidak ada dalam tabel: ${NOT_COMPUTABLE}`,
        };
    }
    const difference = figures.pph_terutang - due.tax;
    return { regime, typed: figures.pph_terutang, computed: due.tax, difference, differs: Math.abs(difference) > 1, working: due.working };
}
/** The limits of the final regime for a year under it; undefined for other years or without figures. */
export function finalRegimeCheck(year, figures, settings) {
    if (!figures || regimeOf(year, settings) !== "final")
        return undefined;
    const finalYears = Object.entries(settings.rezim)
        .filter(([, r]) => r === "final")
        .map(([y]) => Number(y))
        .filter(Number.isInteger);
    const firstYear = settings.finalTahunPertama ?? Math.min(year, ...finalYears);
    const lastAllowedYear = firstYear + settings.finalBatasTahun - 1;
    return {
        overTurnover: figures.peredaran_usaha > FINAL_TURNOVER_LIMIT,
        pastAllowedYears: year > lastAllowedYear,
        firstYear,
        lastAllowedYear,
    };
}
export function taxSettlement(figures) {
    const withheld = figures.kredit_pph_22 + figures.kredit_pph_23 + figures.kredit_pph_24;
    const credits = withheld + figures.kredit_pph_25;
    const balance = figures.pph_terutang - credits;
    return {
        credits,
        balance,
        pph29: Math.max(0, balance),
        pph28a: Math.max(0, -balance),
        pph25Berikut: Math.max(0, figures.pph_terutang - withheld) / 12,
    };
}
// ---------------------------------------------------------------- the marker on the grid
const PPH_TERUTANG_ROW = "laporan_keuangan.pph_terutang";
const PPH_FINAL_ROW = "laporan_keuangan.pph_final";
/** The lines of the income-tax check of a year, for a marker or a list of findings. */
export function incomeTaxLines(check) {
    if (check.computed === null)
        return [check.working, `Diisi: ${rupiah.format(check.typed)}`];
    const lines = [`Menurut hitungan: ${rupiah.format(check.computed)}`, check.working, `Diisi: ${rupiah.format(check.typed)}`];
    if (check.differs)
        lines.push(`Selisih: ${rupiah.format(check.difference)}`);
    return lines;
}
/** The texts of the final regime's limits that a year breaks; empty when it breaks none. */
export function finalRegimeLines(check) {
    if (!check)
        return [];
    const lines = [];
    if (check.overTurnover) {
        lines.push("Peredaran bruto melebihi Rp 4.800.000.000: tahun pajak berikutnya dikenai tarif umum.");
    }
    if (check.pastAllowedYears) {
        lines.push(`PPh Final 0,5% hanya sampai tahun ${check.lastAllowedYear} (mulai ${check.firstYear}); tahun ini dikenai tarif umum.`);
    }
    return lines;
}
/**
 * The marker of the checked cell of a year: "PPh Terutang", or "PPh Final" for a year under the
 * final regime (with the regime's limits); undefined for every other cell.
 */
export function incomeTaxMarker(rowId, year, figures, settings) {
    if (rowId !== PPH_TERUTANG_ROW && rowId !== PPH_FINAL_ROW)
        return undefined;
    const check = incomeTaxCheck(year, figures, settings);
    if (!check || rowId !== (check.regime === "final" ? PPH_FINAL_ROW : PPH_TERUTANG_ROW))
        return undefined;
    const limits = finalRegimeLines(finalRegimeCheck(year, figures, settings));
    const lines = [...incomeTaxLines(check), ...limits];
    return { text: lines.join("\n"), ok: !check.differs && limits.length === 0 && check.computed !== null };
}
