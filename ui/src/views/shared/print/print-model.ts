// A working paper laid out for paper: the rows as the screen shows them, cut
// into A4 landscape pages. WebKit repeats neither table headers nor fixed
// elements on each printed page, so the page builds every sheet itself, each
// exactly one printed page high.

/** The host prints A4 landscape with margins of 10 mm: 981 x 672 CSS pixels (docs/bridge.md). */
export const SHEET_WIDTH = 981;
export const SHEET_HEIGHT = 672;

/** Fixed heights (px) the print style sheet gives each part of a sheet. */
export const LAYOUT = {
  header: 70,
  caption: 22,
  tableHead: 24,
  row: 19,
  footer: 22,
  signOff: 120,
} as const;

export interface PrintRow {
  label: string;
  /** A line of text (a finding, a note) instead of figures: left-aligned in the page's text size. */
  note?: boolean;
  /** Indentation steps of the label. */
  level: 0 | 1 | 2;
  /** A section header is a shaded bold row; a group label has no cells. */
  kind: "section" | "group" | "row";
  emphasis?: boolean;
  /** Display texts, one per column of the block. */
  cells: string[];
}

/** One table of the paper; a paper of several blocks starts each on a new page. */
export interface PrintBlock {
  caption?: string;
  /** Heading of the label column when it differs from the paper's. */
  labelHeader?: string;
  columns: string[];
  rows: PrintRow[];
}

export interface PrintModel {
  /** The working paper's title, e.g. "SPT Tahunan PPh Badan". */
  title: string;
  /** "Tahun 2026 – 2021", "Masa Januari – Desember 2026". */
  period: string;
  labelHeader: string;
  /** Width of the label column in px. */
  labelWidth: number;
  blocks: PrintBlock[];
  /** The paper's findings, printed as a list after its tables; absent for a paper without checks. */
  findings?: readonly PrintFinding[];
}

export interface PrintFinding {
  where: string;
  text: string;
}

export interface PrintPage {
  caption?: string;
  labelHeader?: string;
  columns: string[];
  rows: PrintRow[];
  /** The sign-off boxes close the last page. */
  signOff: boolean;
}

/** Rows that fit below the header, caption and column headings, above the footer. */
export function rowsPerPage(): number {
  const space = SHEET_HEIGHT - LAYOUT.header - LAYOUT.caption - LAYOUT.tableHead - LAYOUT.footer;
  return Math.floor(space / LAYOUT.row);
}

const SIGN_OFF_ROWS = Math.ceil(LAYOUT.signOff / LAYOUT.row);

/**
 * Cuts the paper into pages: every block starts a page and continues on the next
 * with its column headings repeated; the sign-off boxes go below the last rows
 * when they fit there, else onto a page of their own.
 */
export function paginate(model: PrintModel, capacity: number = rowsPerPage()): PrintPage[] {
  const pages: PrintPage[] = [];
  const blocks = model.findings ? [...model.blocks, findingsBlock(model.findings)] : model.blocks;
  for (const block of blocks) {
    let start = 0;
    do {
      const rows = block.rows.slice(start, start + capacity);
      // A section header is not left alone at the foot of a page.
      if (start + rows.length < block.rows.length && rows.length > 1 && rows[rows.length - 1]!.kind === "section") {
        rows.pop();
      }
      pages.push({
        caption: start === 0 ? block.caption : `${block.caption ?? model.title} (lanjutan)`,
        ...(block.labelHeader ? { labelHeader: block.labelHeader } : {}),
        columns: block.columns,
        rows,
        signOff: false,
      });
      start += rows.length;
    } while (start < block.rows.length);
  }
  const last = pages[pages.length - 1];
  if (last && capacity - last.rows.length >= SIGN_OFF_ROWS) {
    last.signOff = true;
  } else {
    pages.push({ columns: last?.columns ?? [], rows: [], signOff: true });
  }
  return pages;
}

/** One printed line per line of a finding's text; a paper without findings says so. */
export function findingsBlock(findings: readonly PrintFinding[]): PrintBlock {
  const rows: PrintRow[] =
    findings.length === 0
      ? [{ label: "Tidak ada temuan.", level: 0, kind: "row", note: true, cells: [""] }]
      : findings.flatMap((f) =>
          f.text
            .split("\n")
            .filter((line) => line.trim() !== "")
            .map((line, i): PrintRow => ({ label: i === 0 ? f.where : "", level: 0, kind: "row", note: true, cells: [line] })),
        );
  return { caption: `Temuan (${findings.length})`, labelHeader: "Letak", columns: ["Keterangan"], rows };
}

/**
 * The font size (px) at which the longest cell text of a page fits its column,
 * so that no amount is cut: at most 11 px, at least 7 px.
 */
export function cellFontSize(model: PrintModel, page: PrintPage): number {
  const columns = Math.max(1, page.columns.length);
  const width = (SHEET_WIDTH - model.labelWidth) / columns - 12; // cell padding
  // Lines of text are printed at the text size; only figures decide the size.
  const figures = page.rows.filter((r) => !r.note);
  if (figures.length === 0 && page.rows.length > 0) return 10;
  const longest = Math.max(1, ...figures.flatMap((r) => r.cells.map((c) => c.length)), ...page.columns.map((c) => c.length));
  // Tabular digits of the page's font are at most 0.6 em wide.
  return Math.max(7, Math.min(11, Math.floor((width / (longest * 0.6)) * 10) / 10));
}
