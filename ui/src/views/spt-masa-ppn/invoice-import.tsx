// "Impor Faktur": output invoices of the authority's XML or converter workbook
// into the monthly returns. The core reads the file and answers a preview;
// nothing is written before "Impor", and the whole import is taken back in one
// step ("Urungkan Impor").

import { useQueryClient } from "@/data/query-cache";
import { FileInput, Undo2 } from "lucide-react";
import { useState } from "react";
import { toast } from "@/shell/notify";
import { openFileDialog } from "@/data/files-and-print";
import { importInvoices, undoInvoiceImport, type ImportPreview, type MergeMode } from "@/data/invoice-import";
import { sptPpnKey } from "@/data/query-keys";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { formatAmount } from "@/views/shared/formats";

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** The cells an import filled, "masa|path", for the grid's marker. */
export type ImportedCells = ReadonlyMap<string, string>;

export function importedCellsOf(preview: ImportPreview): Map<string, string> {
  const cells = new Map<string, string>();
  for (const month of preview.months) {
    if (month.invoices === 0) continue;
    for (const field of month.fields) {
      if (field.import !== 0) cells.set(`${month.masa_pajak}|${field.path}`, `Diimpor dari ${preview.file.name}`);
    }
  }
  return cells;
}

/** The value a field gets by the chosen mode (or the stored one plus the import when nothing is typed). */
function resultOf(field: ImportPreview["months"][number]["fields"][number], mode: MergeMode): number {
  return mode === "replace" ? field.replace : field.add;
}

type Preview = { preview: ImportPreview };

function PreviewBody({ preview, mode, setMode }: { preview: ImportPreview; mode: MergeMode; setMode: (m: MergeMode) => void }) {
  const rules = [...new Set(preview.months.map((m) => m.rule.text))];
  const typed = preview.months.filter((m) => m.has_typed);
  return (
    <div className="flex max-h-[60vh] flex-col gap-3 overflow-y-auto text-sm">
      <p>
        {preview.file.name} · NPWP penjual {preview.seller_npwp} · {preview.invoice_count + preview.refused_count} faktur,{" "}
        {preview.line_count} baris barang/jasa
      </p>
      <ul className="flex flex-wrap gap-4" aria-label="Ringkasan impor">
        <li data-testid="import-new">{preview.new_count} faktur baru</li>
        <li data-testid="import-duplicates">{preview.duplicate_count} sudah diimpor / ganda</li>
        <li data-testid="import-refused" className={preview.refused_count > 0 ? "text-destructive" : undefined}>
          {preview.refused_count} ditolak
        </li>
      </ul>
      <MonthTable preview={preview} mode={mode} />
      {preview.months.some((m) => m.codes.length > 0) && <CodeTable preview={preview} />}
      {rules.map((text) => (
        <p key={text} className="text-muted-foreground">
          {text}
        </p>
      ))}
      {typed.length > 0 && <TypedFiguresChoice months={typed.map((m) => m.masa_pajak)} mode={mode} setMode={setMode} />}
      {preview.refused.length > 0 && <RefusedList preview={preview} />}
      {preview.duplicates.length > 0 && <DuplicateList preview={preview} />}
    </div>
  );
}

/** Per month and field: stored, typed, from the file, and the result of the chosen mode. */
function MonthTable({ preview, mode }: Preview & { mode: MergeMode }) {
  return (
    <table className="w-full border-collapse text-right tabular-nums [&_td]:px-2 [&_th]:px-2" aria-label="Pratinjau per masa">
      <thead>
        <tr className="whitespace-nowrap border-b text-muted-foreground">
          <th className="py-1 text-left font-medium">Masa</th>
          <th className="font-medium">Faktur</th>
          <th className="font-medium">Sudah diimpor</th>
          <th className="font-medium">Isian</th>
          <th className="font-medium">Tersimpan</th>
          <th className="font-medium">Diketik</th>
          <th className="font-medium">Dari berkas</th>
          <th className="font-medium">Hasil</th>
        </tr>
      </thead>
      <tbody>
        {preview.months.flatMap((month) =>
          month.fields
            .filter((f) => f.import !== 0 || f.typed !== 0)
            .map((field, i) => (
              <tr key={`${month.masa_pajak}|${field.path}`} className="border-b last:border-0">
                <td className="whitespace-nowrap py-1 text-left">{i === 0 ? month.masa_pajak : ""}</td>
                <td>{i === 0 ? month.invoices : ""}</td>
                <td>{i === 0 ? month.duplicates : ""}</td>
                <td className="whitespace-nowrap text-left">{field.label}</td>
                <td>{formatAmount(field.stored)}</td>
                <td>{formatAmount(field.typed)}</td>
                <td>{formatAmount(field.import)}</td>
                <td className="font-medium">{formatAmount(resultOf(field, mode))}</td>
              </tr>
            )),
        )}
      </tbody>
    </table>
  );
}

function CodeTable({ preview }: Preview) {
  return (
    <details>
      <summary className="cursor-pointer">Rincian per kode transaksi</summary>
      <table className="mt-1 w-full text-right tabular-nums [&_td]:px-2 [&_th]:px-2" aria-label="Rincian per kode transaksi">
        <thead>
          <tr className="text-muted-foreground">
            <th className="text-left font-medium">Masa</th>
            <th className="font-medium">Kode</th>
            <th className="font-medium">Faktur</th>
            <th className="font-medium">DPP</th>
            <th className="font-medium">DPP Nilai Lain</th>
            <th className="font-medium">PPN</th>
            <th className="font-medium">PPnBM</th>
          </tr>
        </thead>
        <tbody>
          {preview.months.flatMap((m) =>
            m.codes.map((c) => (
              <tr key={`${m.masa_pajak}|${c.code}`}>
                <td className="text-left">{m.masa_pajak}</td>
                <td>{c.code}</td>
                <td>{c.invoices}</td>
                <td>{formatAmount(c.dpp)}</td>
                <td>{formatAmount(c.dpp_nilai_lain)}</td>
                <td>{formatAmount(c.ppn)}</td>
                <td>{formatAmount(c.ppnbm)}</td>
              </tr>
            )),
          )}
        </tbody>
      </table>
    </details>
  );
}

/** Months that hold typed figures: the import adds to them or replaces them. */
function TypedFiguresChoice({ months, mode, setMode }: { months: string[]; mode: MergeMode; setMode: (m: MergeMode) => void }) {
  return (
    <fieldset className="rounded border p-2">
      <legend className="px-1">
        {months.join(", ")} sudah berisi angka yang diketik. Angka itu:
      </legend>
      <label className="mr-4">
        <input type="radio" name="import-mode" checked={mode === "add"} onChange={() => setMode("add")} /> ditambah dengan
        faktur
      </label>
      <label>
        <input type="radio" name="import-mode" checked={mode === "replace"} onChange={() => setMode("replace")} /> diganti
        dengan faktur
      </label>
    </fieldset>
  );
}

function RefusedList({ preview }: Preview) {
  return (
    <div>
      <p className="font-medium text-destructive">Ditolak (perbaiki berkasnya; tidak ada yang disimpan selama ada yang ditolak):</p>
      <ul className="list-disc pl-5" aria-label="Faktur ditolak">
        {preview.refused.map((r) => (
          <li key={`${r.where}|${r.reason}`}>
            {r.where}: {r.reason}
          </li>
        ))}
      </ul>
    </div>
  );
}

function DuplicateList({ preview }: Preview) {
  return (
    <details>
      <summary className="cursor-pointer">Faktur yang tidak dihitung lagi ({preview.duplicate_count})</summary>
      <ul className="pl-5" aria-label="Faktur sudah diimpor">
        {preview.duplicates.map((d) => (
          <li key={`${d.where}`}>
            {d.where} · {d.tanggal} · {d.referensi} · {d.pembeli}: {d.status}
          </li>
        ))}
      </ul>
    </details>
  );
}

export interface InvoiceImportProps {
  tickerId: string;
  /** Unsaved edits in the view: an import would be overwritten by them, so they are saved first. */
  pendingCount: number;
  onImported: (cells: Map<string, string>) => void;
}

/** Choosing a file and its preview, the import itself, and taking the last one back. */
function useInvoiceImport({ tickerId, pendingCount, onImported }: InvoiceImportProps) {
  const queryClient = useQueryClient();
  const [preview, setPreview] = useState<ImportPreview | null>(null);
  const [mode, setMode] = useState<MergeMode>("add");
  const [busy, setBusy] = useState(false);
  const [last, setLast] = useState<{ tickerId: string; importId: string } | null>(null);

  const refresh = () => queryClient.invalidateQueries({ queryKey: sptPpnKey(tickerId) });

  const choose = async () => {
    if (pendingCount > 0) {
      toast.warning("Simpan perubahan dulu", { description: "Ada perubahan yang belum disimpan; simpan atau buang sebelum mengimpor faktur." });
      return;
    }
    setBusy(true);
    try {
      const path = await openFileDialog({
        title: "Impor Faktur",
        filters: [{ name: "Faktur keluaran (XML, Excel)", extensions: ["xml", "xlsx"] }],
      });
      if (path === null) return;
      setMode("add");
      setPreview(await importInvoices({ tickerId, path, dryRun: true }));
    } catch (e) {
      toast.error("Gagal membaca berkas faktur", { description: errorText(e) });
    } finally {
      setBusy(false);
    }
  };

  const write = async () => {
    if (preview === null) return;
    setBusy(true);
    try {
      const done = await importInvoices({
        tickerId,
        path: preview.file.path,
        dryRun: false,
        sha256: preview.file.sha256,
        ...(preview.needs_mode ? { mode } : {}),
      });
      setPreview(null);
      await refresh();
      if (!done.written || done.import_id === undefined) {
        toast.info(done.message ?? "Tidak ada yang diimpor");
        return;
      }
      setLast({ tickerId, importId: done.import_id });
      onImported(importedCellsOf(done));
      toast.success(`${done.new_count} faktur diimpor ke ${done.entities?.length ?? 0} masa`, { description: done.file.name });
    } catch (e) {
      toast.error("Gagal mengimpor faktur", { description: errorText(e) });
    } finally {
      setBusy(false);
    }
  };

  const undo = async () => {
    if (last === null) return;
    setBusy(true);
    try {
      await undoInvoiceImport(last.tickerId, last.importId);
      setLast(null);
      onImported(new Map());
      await refresh();
      toast.success("Impor diurungkan");
    } catch (e) {
      toast.error("Gagal mengurungkan impor", { description: errorText(e) });
    } finally {
      setBusy(false);
    }
  };

  const canImport = preview !== null && preview.refused_count === 0 && preview.new_count > 0;
  return { preview, setPreview, mode, setMode, busy, last, choose, write, undo, canImport };
}

/** The "Impor Faktur" button, its preview dialog and "Urungkan Impor" for the last import. */
export function InvoiceImport(props: InvoiceImportProps) {
  const { tickerId } = props;
  const { preview, setPreview, mode, setMode, busy, last, choose, write, undo, canImport } = useInvoiceImport(props);
  return (
    <>
      <Button variant="outline" size="sm" onClick={() => void choose()} disabled={busy}>
        <FileInput className="size-4" aria-hidden="true" />
        Impor Faktur
      </Button>
      {last !== null && last.tickerId === tickerId && (
        <Button variant="ghost" size="sm" onClick={() => void undo()} disabled={busy}>
          <Undo2 className="size-4" aria-hidden="true" />
          Urungkan Impor
        </Button>
      )}
      <Dialog open={preview !== null} onOpenChange={(open) => !open && !busy && setPreview(null)}>
        <DialogContent style={{ maxWidth: "min(60rem, calc(100vw - 2rem))" }}>
          <DialogHeader>
            <DialogTitle>Impor Faktur</DialogTitle>
            <DialogDescription>Pratinjau: belum ada yang disimpan sebelum "Impor".</DialogDescription>
          </DialogHeader>
          {preview !== null && <PreviewBody preview={preview} mode={mode} setMode={setMode} />}
          <DialogFooter>
            <Button variant="outline" onClick={() => setPreview(null)} disabled={busy}>
              Batal
            </Button>
            <Button onClick={() => void write()} disabled={busy || !canImport}>
              {busy ? "Mengimpor..." : "Impor"}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </>
  );
}
