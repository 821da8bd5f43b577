// The corporate income tax that a year's own figures give, to check the typed
// "PPh Terutang" (or "PPh Final" under the final small-business regime).

import type { CellCheck } from "@/views/shared/check-marker";
import type { StatementFigures } from "@/views/shared/financial-statement";

/** How a year is taxed: the general rate, a listed company's reduced rate, or the final 0.5 % of turnover. */
export type TaxRegime = "umum" | "tbk" | "final";

export interface TaxSettings {
  /** Whether the company may use the art. 31E halving (off for companies that do not qualify). */
  fasilitas31e: boolean;
  /** Year → regime; a year not listed is taxed under "umum". */
  rezim: Readonly<Record<string, TaxRegime>>;
}

export const DEFAULT_TAX_SETTINGS: TaxSettings = { fasilitas31e: true, rezim: {} };

const FACILITY_TURNOVER_CAP = 50_000_000_000;
const FACILITY_TURNOVER_PART = 4_800_000_000;
const FINAL_RATE = 0.005;

/** Art. 17(1)b: 22 % from the tax year 2020, 25 % before. */
export function generalRate(year: number): number {
  return year >= 2020 ? 0.22 : 0.25;
}

export interface IncomeTaxCheck {
  regime: TaxRegime;
  /** The typed figure the check compares: pph_terutang, or pph_final under the final regime. */
  typed: number;
  computed: number;
  /** typed − computed. */
  difference: number;
  /** True when the two differ by more than one rupiah. */
  differs: boolean;
  /** Short working of the computed figure, for the tooltip. */
  working: string;
}

const rupiah = new Intl.NumberFormat("id-ID", { maximumFractionDigits: 2 });
const percent = (rate: number) => `${rupiah.format(rate * 100)}%`;

/** The income tax of a year under the general (or listed-company) rate, with its working. */
export function incomeTaxDue(
  year: number,
  figures: Pick<StatementFigures, "peredaran_usaha" | "penghasilan_kena_pajak">,
  regime: Exclude<TaxRegime, "final">,
  fasilitas31e: boolean,
): { tax: number; working: string } {
  // PKP is taxed in whole thousands of rupiah, rounded down.
  const pkp = Math.floor(Math.max(0, figures.penghasilan_kena_pajak) / 1000) * 1000;
  const rate = regime === "tbk" ? generalRate(year) - 0.03 : generalRate(year);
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
    working:
      `PKP ${rupiah.format(pkp)}: ${rupiah.format(halved)} × ${percent(rate / 2)} (Pasal 31E)` +
      (pkp - halved > 0 ? ` + ${rupiah.format(pkp - halved)} × ${percent(rate)}` : ""),
  };
}

/** The check of one year, or undefined for a year without figures. */
export function incomeTaxCheck(
  year: number,
  figures: StatementFigures | undefined,
  settings: TaxSettings,
): IncomeTaxCheck | undefined {
  if (!figures) return undefined;
  const regime = settings.rezim[String(year)] ?? "umum";
  let typed: number;
  let computed: number;
  let working: string;
  if (regime === "final") {
    typed = figures.pph_final;
    computed = figures.peredaran_usaha * FINAL_RATE;
    working = `PPh Final 0,5% × peredaran bruto ${rupiah.format(figures.peredaran_usaha)}`;
  } else {
    typed = figures.pph_terutang;
    ({ tax: computed, working } = incomeTaxDue(year, figures, regime, settings.fasilitas31e));
  }
  const difference = typed - computed;
  return { regime, typed, computed, difference, differs: Math.abs(difference) > 1, working };
}

const PPH_TERUTANG_ROW = "laporan_keuangan.pph_terutang";
const PPH_FINAL_ROW = "laporan_keuangan.pph_final";

/**
 * The marker of the checked cell of a year: "PPh Terutang", or "PPh Final"
 * for a year under the final regime; undefined for every other cell.
 */
export function incomeTaxMarker(
  rowId: string,
  year: number,
  figures: StatementFigures | undefined,
  settings: TaxSettings,
): CellCheck | undefined {
  if (rowId !== PPH_TERUTANG_ROW && rowId !== PPH_FINAL_ROW) return undefined;
  const check = incomeTaxCheck(year, figures, settings);
  if (!check || rowId !== (check.regime === "final" ? PPH_FINAL_ROW : PPH_TERUTANG_ROW)) return undefined;
  const lines = [
    `Menurut hitungan: ${rupiah.format(check.computed)}`,
    check.working,
    `Diisi: ${rupiah.format(check.typed)}`,
  ];
  if (check.differs) lines.push(`Selisih: ${rupiah.format(check.difference)}`);
  return { text: lines.join("\n"), ok: !check.differs };
}
