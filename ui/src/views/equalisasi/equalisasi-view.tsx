import { useMemo } from "react";
import { useSptPpnMap, useSptTahunanMap } from "@/views/shared/loaders";
import { YEARS } from "@/views/shared/periods";
import { ViewLoading } from "@/views/shared/view-loading";
import {
  ViewLabelCell,
  ViewLabelHeaderCell,
  ViewRow,
  ViewTable,
  ViewTableBar,
  ViewTableHead,
  ViewValueCell,
  ViewValueHeaderCell,
} from "@/views/shared/view-table";
import { equalisasiValue, formatEqualisasiCell, type EqualisasiMaps } from "./equalisasi-formulas";
import { EQUALISASI_ROWS } from "./equalisasi-rows";
import { ErrorPanel } from "@/views/shared/error-panel";

function SyncErrorPanel() {
  return (
    <ErrorPanel heading="Gagal Sinkronisasi Data">
      <p className="max-w-lg text-sm">
        Terjadi kesalahan teknis saat mengambil data SPT Tahunan atau Masa PPN dari database.
      </p>
    </ErrorPanel>
  );
}

/** Display texts of every row with a formula, by row id and then in year-list order. */
function equalisasiCells(maps: EqualisasiMaps): Map<string, string[]> {
  const cells = new Map<string, string[]>();
  for (const row of EQUALISASI_ROWS) {
    const formula = row.formula;
    if (row.isHeader || !formula) continue;
    cells.set(
      row.id,
      YEARS.map((year) => formatEqualisasiCell(equalisasiValue(formula, year, maps), row.isPercentage === true)),
    );
  }
  return cells;
}

/** Turnover of the annual returns set against the monthly VAT returns, year by year. */
export function EqualisasiView({ tickerId }: { tickerId: string }) {
  const tahunan = useSptTahunanMap(tickerId);
  const ppn = useSptPpnMap(tickerId);
  const cells = useMemo(() => equalisasiCells({ tahunan: tahunan.data, ppn: ppn.data }), [tahunan.data, ppn.data]);

  if (tahunan.isError || ppn.isError) return <SyncErrorPanel />;
  // With one map already cached the table is drawn at once with what is there.
  if ((tahunan.isLoading || ppn.isLoading) && tahunan.data.size === 0 && ppn.data.size === 0) {
    return <ViewLoading text="Memuat data equalisasi..." />;
  }

  return (
    <div className="flex h-full flex-col">
      <ViewTableBar title="Equalisasi PPh vs PPN (Omzet)" />
      <ViewTable minColumnWidth={140}>
        <ViewTableHead>
          <ViewLabelHeaderCell>Uraian</ViewLabelHeaderCell>
          {YEARS.map((year) => (
            <ViewValueHeaderCell key={year}>{year}</ViewValueHeaderCell>
          ))}
        </ViewTableHead>
        <tbody>
          {EQUALISASI_ROWS.map((row) => (
            <ViewRow key={row.id} isHeader={row.isHeader} data-row-id={row.id}>
              {/* The long labels are cut to one line; the full text shows on hover. */}
              <ViewLabelCell row={row} title={row.uraian} colSpan={row.isHeader ? YEARS.length + 1 : undefined} />
              {!row.isHeader &&
                cells.get(row.id)?.map((text, i) => (
                  <ViewValueCell key={YEARS[i]} className="px-3 py-1.5 tabular-nums">
                    {text}
                  </ViewValueCell>
                ))}
            </ViewRow>
          ))}
        </tbody>
      </ViewTable>
    </div>
  );
}
