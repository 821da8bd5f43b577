import { createPortal } from "react-dom";
import { useTickerStore } from "@/shell/ticker-store";
import { cellFontSize, paginate, type PrintModel, type PrintRow } from "./print-model";

function printedAt(now: Date): string {
  const two = (n: number) => String(n).padStart(2, "0");
  return `${two(now.getDate())}-${two(now.getMonth() + 1)}-${now.getFullYear()} ${two(now.getHours())}:${two(now.getMinutes())}`;
}

function Row({ row, columns }: { row: PrintRow; columns: number }) {
  if (row.kind === "section") {
    return (
      <tr className="print-section">
        <td colSpan={columns + 1}>{row.label}</td>
      </tr>
    );
  }
  if (row.note) {
    return (
      <tr>
        <td className="print-label">{row.label}</td>
        <td className="print-note" colSpan={columns}>
          {row.cells[0] ?? ""}
        </td>
      </tr>
    );
  }
  return (
    <tr>
      <td className={`print-label print-level-${row.level}${row.emphasis ? " print-emphasis" : ""}`}>{row.label}</td>
      {row.kind === "group"
        ? Array.from({ length: columns }, (_, i) => <td key={i} />)
        : row.cells.map((text, i) => (
            <td key={i} className="print-value">
              {text}
            </td>
          ))}
    </tr>
  );
}

/**
 * The working paper as printed sheets, one per A4 page, outside the app's own
 * tree so that the print style sheet can hide everything else.
 */
export function PrintDocument({ model }: { model: PrintModel }) {
  const { activeTicker } = useTickerStore();
  const pages = paginate(model);
  const npwp = activeTicker?.npwp?.trim() ? activeTicker.npwp : "—";
  const code = String(activeTicker?.ticker ?? "").toUpperCase();
  const stamp = printedAt(new Date());
  return createPortal(
    <div id="print-root" data-testid="print-document">
      {pages.map((page, index) => (
        <section className="print-sheet" key={index} data-page={index + 1}>
          <header className="print-header">
            <p className="print-company">{activeTicker?.nama_perusahaan ?? ""}</p>
            <p>
              NPWP: {npwp} · Kode: {code}
            </p>
            <p className="print-title">
              {model.title} · {model.period}
            </p>
          </header>
          <p className="print-caption">{page.caption ?? ""}</p>
          {page.rows.length > 0 && (
            <table className="print-table" style={{ fontSize: `${cellFontSize(model, page)}px` }}>
              <colgroup>
                <col style={{ width: `${model.labelWidth}px` }} />
                {page.columns.map((c) => (
                  <col key={c} />
                ))}
              </colgroup>
              <thead>
                <tr>
                  <th className="print-label">{page.labelHeader ?? model.labelHeader}</th>
                  {page.columns.map((c) => (
                    <th key={c} className={page.rows.every((r) => r.note) ? "print-note" : "print-value"}>
                      {c}
                    </th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {page.rows.map((row, i) => (
                  <Row key={i} row={row} columns={page.columns.length} />
                ))}
              </tbody>
            </table>
          )}
          {page.signOff && (
            <div className="print-signoff">
              {["Disusun oleh", "Direviu oleh", "Tanggal"].map((label) => (
                <div key={label} className="print-signoff-box">
                  <p>{label}</p>
                </div>
              ))}
            </div>
          )}
          <footer className="print-footer">
            <span>Dicetak: {stamp}</span>
            <span>
              Halaman {index + 1} dari {pages.length}
            </span>
          </footer>
        </section>
      ))}
    </div>,
    document.body,
  );
}
