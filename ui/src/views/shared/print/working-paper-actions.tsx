import { FileSpreadsheet, Printer } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { toast } from "sonner";
import { exportWorkbook, printPage, revealInFolder, saveFileDialog } from "@/data/files-and-print";
import { YEARS } from "@/data/periods";
import { useTickerStore } from "@/shell/ticker-store";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { PrintDocument } from "./print-document";
import type { PrintModel } from "./print-model";
import { errorText } from "@/data/error-text";

export interface PendingChanges {
  count: number;
  /** Writes them; resolves when done (a failed save leaves them pending). */
  save: () => Promise<unknown>;
}

export interface WorkingPaperActionsProps {
  tickerId: string;
  print: PrintModel;
  /** The view's unsaved edits, for the editing views. */
  pending?: PendingChanges;
}

/** "CODE-Kertas-Kerja-2026.xlsx": the client's code and the newest year of the list. */
export function defaultWorkbookName(code: string | null | undefined): string {
  const clean = String(code ?? "").trim().toUpperCase().replace(/[^A-Z0-9_-]+/g, "-") || "Klien";
  return `${clean}-Kertas-Kerja-${YEARS[0]}.xlsx`;
}

/** "Ekspor Excel" and "Cetak" in a working paper's title bar, and the paper laid out for print. */
export function WorkingPaperActions({ tickerId, print, pending }: WorkingPaperActionsProps) {
  const { activeTicker } = useTickerStore();
  const [busy, setBusy] = useState<"export" | "print" | null>(null);
  const [askSave, setAskSave] = useState(false);
  const pendingNow = useRef(pending);
  pendingNow.current = pending;
  // The print sheets exist only while something prints (this view's "Cetak",
  // or a print straight to PDF): the browser announces it before it lays out.
  const [printing, setPrinting] = useState(false);
  useEffect(() => {
    const before = () => flushSync(() => setPrinting(true));
    const after = () => setPrinting(false);
    window.addEventListener("beforeprint", before);
    window.addEventListener("afterprint", after);
    return () => {
      window.removeEventListener("beforeprint", before);
      window.removeEventListener("afterprint", after);
    };
  }, []);

  const runExport = async () => {
    setBusy("export");
    try {
      const path = await saveFileDialog({
        title: "Ekspor Excel",
        defaultName: defaultWorkbookName(activeTicker?.ticker),
        filters: [{ name: "Excel", extensions: ["xlsx"] }],
      });
      if (path === null) return;
      const written = await exportWorkbook({ tickerId, path });
      toast.success("Kertas kerja diekspor", {
        description: written,
        action: {
          label: "Buka Folder",
          onClick: () => {
            revealInFolder(written).catch((e: unknown) => toast.error("Gagal membuka folder", { description: errorText(e) }));
          },
        },
      });
    } catch (e) {
      toast.error("Gagal mengekspor kertas kerja", { description: errorText(e) });
    } finally {
      setBusy(null);
    }
  };

  const onExport = () => {
    // The workbook holds stored figures only.
    if (pending && pending.count > 0) setAskSave(true);
    else void runExport();
  };

  const saveThenExport = async () => {
    setAskSave(false);
    if (!pending) return;
    await pending.save();
    // Let the view draw the outcome of the save before reading it.
    await new Promise((resolve) => setTimeout(resolve, 0));
    if ((pendingNow.current?.count ?? 0) > 0) {
      toast.error("Ekspor dibatalkan", { description: "Perubahan belum tersimpan." });
      return;
    }
    void runExport();
  };

  const onPrint = async () => {
    setBusy("print");
    try {
      await printPage();
    } catch (e) {
      toast.error("Gagal mencetak", { description: errorText(e) });
    } finally {
      setBusy(null);
    }
  };

  return (
    <>
      <Button variant="outline" size="sm" onClick={onExport} disabled={busy !== null}>
        <FileSpreadsheet />
        Ekspor Excel
      </Button>
      <Button variant="outline" size="sm" onClick={() => void onPrint()} disabled={busy !== null}>
        <Printer />
        Cetak
      </Button>
      <Dialog open={askSave} onOpenChange={setAskSave}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>Simpan perubahan dulu?</DialogTitle>
            <DialogDescription>
              Ada {pending?.count ?? 0} perubahan belum disimpan. File Excel hanya memuat angka yang sudah tersimpan.
            </DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button variant="outline" onClick={() => setAskSave(false)}>
              Batal
            </Button>
            <Button variant="outline" onClick={() => { setAskSave(false); void runExport(); }}>
              Ekspor tanpa menyimpan
            </Button>
            <Button onClick={() => void saveThenExport()}>Simpan dan Ekspor</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
      {(printing || busy === "print") && <PrintDocument model={print} />}
    </>
  );
}
