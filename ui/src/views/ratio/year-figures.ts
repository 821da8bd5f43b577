import { asRecord, readAmount, sumDetails } from "@/data/document";

/** The financial-statement figures of one year that the ratios read. */
export interface YearFigures {
  turnover: number;
  purchases: number;
  openingStock: number;
  closingStock: number;
  productionCosts: number;
  otherOperatingCosts: number;
  nonOperatingCosts: number;
  costOfGoodsSold: number;
  grossProfit: number;
  netOperatingProfit: number;
  commercialNetProfit: number;
  taxableIncome: number;
  incomeTaxDue: number;
  nonOperatingIncome: number;
}

// A stored total wins even when it is 0; only a group without one (a document
// stored outside the schema) falls back to the sum of its details.
function costGroup(group: unknown): number {
  const record = asRecord(group);
  if (!record) return 0;
  if (record.total !== undefined) return readAmount(record.total);
  return sumDetails(record.rincian);
}

// Stored derived figures are preferred; 0 means "not computed yet".
function storedOr(stored: unknown, derive: () => number): number {
  const value = readAmount(stored);
  return value !== 0 ? value : derive();
}

/**
 * Figures of one `spt_tahunan` document, or undefined when the document or
 * its `laporan_keuangan` is missing (the year then has no figures at all).
 */
export function yearFigures(document: unknown): YearFigures | undefined {
  const lk = asRecord(asRecord(document)?.laporan_keuangan);
  if (!lk) return undefined;

  const turnover = readAmount(lk.peredaran_usaha);
  const purchases = readAmount(lk.pembelian);
  const openingStock = readAmount(lk.persediaan_awal);
  const closingStock = readAmount(lk.persediaan_akhir);
  const productionCosts = costGroup(lk.biaya_produksi);
  const otherOperatingCosts = costGroup(lk.biaya_usaha_lain);
  const nonOperatingCosts = costGroup(lk.biaya_dari_luar_usaha);
  const nonOperatingIncome = readAmount(lk.penghasilan_dari_luar_usaha);

  const costOfGoodsSold = storedOr(
    lk.harga_pokok_penjualan,
    () => purchases + productionCosts + openingStock - closingStock,
  );
  const grossProfit = storedOr(lk.laba_bruto, () => turnover - costOfGoodsSold);
  const netOperatingProfit = storedOr(
    lk.laba_netto_usaha,
    () => grossProfit - otherOperatingCosts,
  );
  const commercialNetProfit = storedOr(
    lk.laba_netto_komersial,
    () => netOperatingProfit + nonOperatingIncome - nonOperatingCosts,
  );

  return {
    turnover,
    purchases,
    openingStock,
    closingStock,
    productionCosts,
    otherOperatingCosts,
    nonOperatingCosts,
    costOfGoodsSold,
    grossProfit,
    netOperatingProfit,
    commercialNetProfit,
    taxableIncome: readAmount(lk.penghasilan_kena_pajak),
    incomeTaxDue: readAmount(lk.pph_terutang),
    nonOperatingIncome,
  };
}
