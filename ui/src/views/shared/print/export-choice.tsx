// The choice before "Ekspor Excel" writes a workbook: which working papers and
// which years go into it, and the file name that says so.
import { useState } from "react";
import { YEARS } from "@/data/periods";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";

/** The working papers of the workbook, by the names of its sheets. */
export const WORKBOOK_PAPERS = ["SPT Masa PPN", "SPT Tahunan", "Equalisasi", "Rasio Keuangan"] as const;
export type WorkbookPaper = (typeof WORKBOOK_PAPERS)[number];

export interface ExportChoice {
  /** In the workbook's order. */
  papers: WorkbookPaper[];
  /** Newest first. */
  years: number[];
}

/** The paper a printed title belongs to ("SPT Tahunan PPh Badan" → "SPT Tahunan"). */
export function paperOfTitle(title: string): WorkbookPaper | undefined {
  return WORKBOOK_PAPERS.find((paper) => title.startsWith(paper));
}

/** A name part safe in a file name on every system: letters, digits, "-" and "_". */
export function namePart(text: string | null | undefined, fallback: string, upper = false): string {
  const raw = String(text ?? "");
  const clean = (upper ? raw.toUpperCase() : raw)
    .trim()
    .replace(/[^A-Za-z0-9_-]+/g, "-")
    .replace(/^-+|-+$/g, "");
  return clean || fallback;
}

/** "2026", "2024-2026" for a run of years, "2022_2024_2026" otherwise. */
function yearsPart(years: readonly number[]): string {
  const sorted = [...years].sort((a, b) => a - b);
  if (sorted.length > 1 && sorted.every((y, i) => i === 0 || y === sorted[i - 1]! + 1)) {
    return `${sorted[0]}-${sorted[sorted.length - 1]}`;
  }
  return sorted.join("_");
}

/**
 * "SMK-SPT-Masa-PPN-2026.xlsx": the client's code, the papers ("Kertas-Kerja" for all four,
 * else their names joined by "_") and the years.
 */
export function workbookName(code: string | null | undefined, choice: ExportChoice): string {
  const papers =
    choice.papers.length === WORKBOOK_PAPERS.length ? "Kertas-Kerja" : choice.papers.map((p) => namePart(p, "")).join("_");
  return `${namePart(code, "Klien", true)}-${papers}-${yearsPart(choice.years)}.xlsx`;
}

function toggled<T>(list: readonly T[], item: T, order: readonly T[]): T[] {
  const next = list.includes(item) ? list.filter((x) => x !== item) : [...list, item];
  return order.filter((x) => next.includes(x));
}

function CheckList<T extends string | number>({
  legend,
  items,
  chosen,
  onToggle,
}: {
  legend: string;
  items: readonly T[];
  chosen: readonly T[];
  onToggle: (item: T) => void;
}) {
  return (
    <fieldset className="flex flex-col gap-1.5">
      <legend className="mb-1 text-sm font-semibold">{legend}</legend>
      {items.map((item) => (
        <label key={item} className="flex items-center gap-2 text-sm">
          <input type="checkbox" className="size-4 accent-primary" checked={chosen.includes(item)} onChange={() => onToggle(item)} />
          {item}
        </label>
      ))}
    </fieldset>
  );
}

/** The dialog of the choice; it opens with `initial` and hands the choice on. */
export function ExportChoiceDialog({
  open,
  initial,
  onCancel,
  onExport,
}: {
  open: boolean;
  initial: ExportChoice;
  onCancel: () => void;
  onExport: (choice: ExportChoice) => void;
}) {
  return (
    <Dialog open={open} onOpenChange={(o) => !o && onCancel()}>
      {/* A fresh form each time it opens, starting from the paper and year in view. */}
      {open && <ChoiceForm initial={initial} onCancel={onCancel} onExport={onExport} />}
    </Dialog>
  );
}

function ChoiceForm({
  initial,
  onCancel,
  onExport,
}: {
  initial: ExportChoice;
  onCancel: () => void;
  onExport: (choice: ExportChoice) => void;
}) {
  const [papers, setPapers] = useState<WorkbookPaper[]>(initial.papers);
  const [years, setYears] = useState<number[]>(initial.years);
  const empty = papers.length === 0 || years.length === 0;
  return (
    <DialogContent aria-describedby="export-choice-text">
      <DialogHeader>
        <DialogTitle>Ekspor Excel</DialogTitle>
        <DialogDescription id="export-choice-text">
          Pilih kertas kerja dan tahun yang dimuat. Lembar Temuan memuat hasil pemeriksaan kertas kerja yang dipilih.
        </DialogDescription>
      </DialogHeader>
      <div className="grid grid-cols-2 gap-6">
        <CheckList
          legend="Kertas kerja"
          items={WORKBOOK_PAPERS}
          chosen={papers}
          onToggle={(p) => setPapers((list) => toggled(list, p, WORKBOOK_PAPERS))}
        />
        <CheckList legend="Tahun" items={YEARS} chosen={years} onToggle={(y) => setYears((list) => toggled(list, y, YEARS))} />
      </div>
      {empty && <p className="text-sm text-destructive">Pilih sedikitnya satu kertas kerja dan satu tahun.</p>}
      <DialogFooter>
        <Button variant="outline" onClick={onCancel}>
          Batal
        </Button>
        <Button disabled={empty} onClick={() => onExport({ papers, years })}>
          Ekspor
        </Button>
      </DialogFooter>
    </DialogContent>
  );
}
