import { CircleCheck } from "lucide-react";
import { formatCurrency, formatRupiah } from "@/views/shared/formats";
import { YEARS } from "@/data/periods";
import { ViewLabelCell, ViewRow, ViewValueCell } from "@/views/shared/view-table";
import { categoryLabel, completenessText, NO_ANNUAL_RETURN, type ItemDraft, type YearReconciliation } from "./reconciliation";

const amountText = (n: number) => (n === 0 ? "-" : formatRupiah(n));

/**
 * A year's cell: figures at 13px with little padding on a laptop screen, so that six years in the
 * billions fit beside the labels, the last one clear of the scroll bar; a text (what a year
 * lacks) wraps within its column.
 */
export const YEAR_CELL = "px-1.5 py-1.5 text-[13px] tabular-nums last:pr-3 2xl:px-3 2xl:text-sm";
const YEAR_TEXT = "px-1.5 py-1.5 text-xs last:pr-3 2xl:px-3";

function itemLabel(item: ItemDraft): string {
  return item.uraian ? `${categoryLabel(item.kategori)}: ${item.uraian}` : categoryLabel(item.kategori);
}

function UnexplainedCell({ year, r }: { year: number; r: YearReconciliation }) {
  if (!r.hasData) {
    return <ViewValueCell className="px-3 py-1.5 tabular-nums" data-year={year}>-</ViewValueCell>;
  }
  // Without an annual return the whole VAT turnover would read as unexplained: the cell says what is missing.
  if (r.missing.includes(NO_ANNUAL_RETURN)) {
    return (
      <ViewValueCell
        wrap
        className={`bg-amber-50 text-amber-900 dark:bg-amber-950/40 dark:text-amber-200 ${YEAR_TEXT}`}
        data-year={year}
        data-state="incomplete"
        title={`Omset SPT Masa PPN ${formatCurrency(r.difference)} belum dapat dibandingkan`}
      >
        {NO_ANNUAL_RETURN}
      </ViewValueCell>
    );
  }
  if (r.reconciled) {
    return (
      <ViewValueCell
        className={`bg-emerald-50 text-emerald-700 dark:bg-emerald-950/40 dark:text-emerald-300 ${YEAR_CELL}`}
        data-year={year}
        data-state="reconciled"
        title="Selisih sudah dijelaskan seluruhnya"
      >
        <span className="inline-flex items-center gap-1.5 text-sm font-medium">
          <CircleCheck className="size-4" aria-hidden="true" />
          Sesuai
        </span>
      </ViewValueCell>
    );
  }
  return (
    <ViewValueCell
      className={`bg-amber-100 font-semibold text-amber-900 dark:bg-amber-950/50 dark:text-amber-200 ${YEAR_CELL}`}
      data-year={year}
      data-state="unexplained"
    >
      {formatRupiah(r.unexplained)}
    </ViewValueCell>
  );
}

/**
 * The reconciliation below the equalisation rows: the signed difference, each
 * reconciling item in its year's column, their total and what stays unexplained.
 */
export function ReconciliationRows({
  items,
  reconciliations,
}: {
  items: readonly ItemDraft[];
  reconciliations: ReadonlyMap<number, YearReconciliation>;
}) {
  const cells = (value: (year: number, r: YearReconciliation) => string, text = false) =>
    YEARS.map((year) => (
      <ViewValueCell key={year} className={text ? YEAR_TEXT : YEAR_CELL} wrap={text} data-year={year}>
        {value(year, reconciliations.get(year)!)}
      </ViewValueCell>
    ));
  return (
    <tbody data-section="rekonsiliasi">
      <ViewRow isHeader data-row-id="header_b">
        <ViewLabelCell wide row={{ uraian: "B. REKONSILIASI SELISIH", isHeader: true }} colSpan={YEARS.length + 1} />
      </ViewRow>
      <ViewRow data-row-id="selisih_omset">
        <ViewLabelCell wide row={{ uraian: "Selisih Omset (A.II. - A.I.)", indent: 1 }} title="Omset SPT Masa PPN dikurangi omset SPT Tahunan" />
        {cells((_y, r) => amountText(r.difference))}
      </ViewRow>
      {items.map((item) => (
        <ViewRow key={item.kunci} data-row-id={`pos_${item.kunci}`} data-item-year={item.tahun}>
          <ViewLabelCell
            wide
            clamp
            row={{ uraian: itemLabel(item), indent: 2 }}
            title={item.referensi ? `${itemLabel(item)} (bukti: ${item.referensi})` : itemLabel(item)}
          />
          {cells((year) => (year === item.tahun ? formatRupiah(item.jumlah) : ""))}
        </ViewRow>
      ))}
      <ViewRow data-row-id="jumlah_pos">
        <ViewLabelCell wide row={{ uraian: "Jumlah Pos Rekonsiliasi", indent: 1 }} />
        {cells((_y, r) => amountText(r.itemsTotal))}
      </ViewRow>
      <ViewRow data-row-id="selisih_belum_dijelaskan">
        <ViewLabelCell wide row={{ uraian: "Selisih yang belum dijelaskan", indent: 1, category: true }} />
        {YEARS.map((year) => (
          <UnexplainedCell key={year} year={year} r={reconciliations.get(year)!} />
        ))}
      </ViewRow>
      <ViewRow data-row-id="kelengkapan_data">
        <ViewLabelCell
          wide
          row={{ uraian: "Kelengkapan data", indent: 1 }}
          title="SPT Tahunan dan dua belas SPT Masa PPN tahun itu; selisih tahun yang belum lengkap belum final"
        />
        {cells((_y, r) => completenessText(r), true)}
      </ViewRow>
    </tbody>
  );
}

