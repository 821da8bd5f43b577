import { failedRead, LoadFailure } from "@/views/shared/load-failure";
import { SessionEditBar } from "@/views/shared/editing/session-edit-bar";
import { YEARS } from "@/data/periods";
import { ViewLoading } from "@/views/shared/view-loading";
import {
  ViewLabelCell,
  ViewLabelHeaderCell,
  ViewRow,
  ViewTable,
  ViewTableHead,
  ViewValueCell,
  ViewValueHeaderCell,
} from "@/views/shared/view-table";
import { EQUALISASI_ROWS } from "./equalisasi-rows";
import { WorkingPaperActions } from "@/views/shared/print/working-paper-actions";
import { FindingsButton } from "@/views/shared/findings/findings-button";
import { RUPIAH_LABEL_HEADER } from "@/views/shared/formats";
import type { ItemDraft, YearReconciliation } from "./reconciliation";
import { ReconciliationRows, YEAR_CELL } from "./reconciliation-rows";
import { ReconcilingItems } from "./reconciling-items";
import { useEqualisasiFigures, useEqualisasiReads } from "./use-equalisasi";

/** The year-by-year table: the rows with formulas, then the reconciliation's rows. */
function EqualisasiTable({
  cells,
  items,
  reconciliations,
}: {
  cells: ReadonlyMap<string, string[]>;
  items: ItemDraft[];
  reconciliations: ReadonlyMap<number, YearReconciliation>;
}) {
  return (
    // The reconciling items below never take the table's last rows of room.
    <ViewTable minColumnWidth={96} frameClassName="min-h-48">
      <ViewTableHead>
        <ViewLabelHeaderCell wide>{RUPIAH_LABEL_HEADER}</ViewLabelHeaderCell>
        {YEARS.map((year) => (
          <ViewValueHeaderCell key={year}>{year}</ViewValueHeaderCell>
        ))}
      </ViewTableHead>
      <tbody>
        {EQUALISASI_ROWS.map((row) => (
          <ViewRow key={row.id} isHeader={row.isHeader} data-row-id={row.id}>
            {/* The long labels wrap to two lines at most; the full text shows on hover. */}
            <ViewLabelCell row={row} title={row.uraian} clamp wide colSpan={row.isHeader ? YEARS.length + 1 : undefined} />
            {!row.isHeader &&
              cells.get(row.id)?.map((text, i) => (
                <ViewValueCell key={YEARS[i]} className={YEAR_CELL}>
                  {text}
                </ViewValueCell>
              ))}
          </ViewRow>
        ))}
      </tbody>
      <ReconciliationRows items={items} reconciliations={reconciliations} />
    </ViewTable>
  );
}

/** Turnover of the annual returns set against the monthly VAT returns, year by year, with the items that explain the gap. */
export function EqualisasiView({ tickerId }: { tickerId: string }) {
  const data = useEqualisasiReads(tickerId);
  const { tahunan, ppn, reads, session } = data;
  const { cells, items, reconciliations, itemYear, setItemYear, findings, printModel, pending } = useEqualisasiFigures(data);

  if (failedRead(reads)) {
    return (
      <LoadFailure
        heading="Gagal Sinkronisasi Data"
        text="Terjadi kesalahan teknis saat mengambil data SPT Tahunan, Masa PPN atau pos rekonsiliasi dari database."
        reads={reads}
      />
    );
  }
  // With one map already cached the table is drawn at once with what is there.
  if ((tahunan.isLoading || ppn.isLoading) && tahunan.data.size === 0 && ppn.data.size === 0) {
    return <ViewLoading text="Memuat data equalisasi..." />;
  }

  return (
    <div className="flex h-full flex-col">
      <SessionEditBar
        title="Equalisasi PPh vs PPN (Omzet)"
        session={session}
        actions={
          <>
            <FindingsButton
              findings={findings}
              onJump={(f) => {
                // The year's reconciling items are where the difference gets explained.
                setItemYear(YEARS[f.col]!);
                document.querySelector<HTMLElement>("section[aria-label='Pos rekonsiliasi'] button, section[aria-label='Pos rekonsiliasi'] [tabindex]")?.focus();
              }}
            />
            <WorkingPaperActions tickerId={tickerId} print={printModel} pending={pending} />
          </>
        }
      />
      <EqualisasiTable cells={cells} items={items} reconciliations={reconciliations} />
      <ReconcilingItems session={session} year={itemYear} onYearChange={setItemYear} reconciliation={reconciliations.get(itemYear)!} />
    </div>
  );
}
