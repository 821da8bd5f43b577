import { FileDown, FileSpreadsheet, Printer } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { toast } from "@/shell/notify";
import { exportWorkbook, printPage, printPageToPdf, revealInFolder, saveFileDialog } from "@/data/files-and-print";
import { YEARS } from "@/data/periods";
import { useTickerStore } from "@/shell/ticker-store";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { ExportChoiceDialog, namePart, paperOfTitle, WORKBOOK_PAPERS, workbookName, type ExportChoice } from "./export-choice";
import { PrintDocument } from "./print-document";
import type { PrintModel } from "./print-model";
import { plainError } from "@/data/error-text";

export interface PendingChanges {
  count: number;
  /** Writes them; resolves when done (a failed save leaves them pending). */
  save: () => Promise<unknown>;
}

/** A paper whose sheets are built only when it prints: its figures change more often than it prints. */
export interface LazyPrint {
  title: string;
  build: () => PrintModel;
}

export interface WorkingPaperActionsProps {
  tickerId: string;
  print: PrintModel | LazyPrint;
  /** The view's unsaved edits, for the editing views. */
  pending?: PendingChanges;
  /**
   * The year in view of a paper that shows one year: the PDF's file name and the year the export
   * offers. Without it the PDF is named by the newest year and the export offers every year shown.
   */
  year?: number;
}

/** A file written: its path, and a button that shows it in its folder. */
function announceWritten(title: string, written: string): void {
  toast.success(title, {
    description: written,
    action: {
      label: "Buka Folder",
      onClick: () => {
        revealInFolder(written).catch((e: unknown) => toast.error("Gagal membuka folder", { description: plainError(e) }));
      },
    },
  });
}

/** "CODE-Kertas-Kerja-2026.xlsx": every paper, the newest year of the list. */
export function defaultWorkbookName(code: string | null | undefined): string {
  return workbookName(code, { papers: [...WORKBOOK_PAPERS], years: [YEARS[0]] });
}

/** "CODE-SPT-Masa-PPN-2026.pdf": the client's code, the working paper and the year in view. */
export function defaultPdfName(code: string | null | undefined, paper: string, year: number): string {
  return `${namePart(code, "Klien", true)}-${namePart(paper, "Kertas-Kerja")}-${year}.pdf`;
}

/**
 * The print sheets use the page's own font; a face not yet used on screen
 * (the bold one) is loaded before printing, or the print falls back to another.
 */
async function printFontsReady(): Promise<void> {
  if (typeof document === "undefined" || !("fonts" in document)) return;
  await Promise.all(["400 11px Geist", "700 11px Geist"].map((font) => document.fonts.load(font).catch(() => [])));
  await document.fonts.ready;
}

type Busy = "export" | "print" | "pdf" | null;

// The print sheets exist only while something prints (this view's "Cetak",
// or a print straight to PDF): the browser announces it before it lays out.
function usePrintingSheets() {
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
  return [printing, setPrinting] as const;
}

/** "Ekspor Excel": the choice of papers and years, a save first when edits are pending, the file. */
function useWorkbookExport(tickerId: string, code: string | undefined, pending: PendingChanges | undefined, setBusy: (b: Busy) => void) {
  const [askSave, setAskSave] = useState(false);
  const [choosing, setChoosing] = useState(false);
  const [choice, setChoice] = useState<ExportChoice | null>(null);
  const pendingNow = useRef(pending);
  pendingNow.current = pending;

  const runExport = async (chosen: ExportChoice) => {
    setBusy("export");
    try {
      const path = await saveFileDialog({
        title: "Ekspor Excel",
        defaultName: workbookName(code, chosen),
        filters: [{ name: "Excel", extensions: ["xlsx"] }],
      });
      if (path === null) return;
      const written = await exportWorkbook({ tickerId, path, years: chosen.years, papers: chosen.papers });
      announceWritten("Kertas kerja diekspor", written);
    } catch (e) {
      toast.error("Gagal mengekspor kertas kerja", { description: plainError(e) });
    } finally {
      setBusy(null);
    }
  };

  const onExport = (chosen: ExportChoice) => {
    setChoosing(false);
    setChoice(chosen);
    // The workbook holds stored figures only.
    if (pending && pending.count > 0) setAskSave(true);
    else void runExport(chosen);
  };

  const saveThenExport = async () => {
    setAskSave(false);
    if (!pending || !choice) return;
    await pending.save();
    // Let the view draw the outcome of the save before reading it.
    await new Promise((resolve) => setTimeout(resolve, 0));
    if ((pendingNow.current?.count ?? 0) > 0) {
      toast.error("Ekspor dibatalkan", { description: "Perubahan belum tersimpan." });
      return;
    }
    void runExport(choice);
  };

  const exportWithoutSaving = () => {
    setAskSave(false);
    if (choice) void runExport(choice);
  };

  return { askSave, setAskSave, choosing, setChoosing, onExport, saveThenExport, exportWithoutSaving };
}

/** "Cetak" through the system's dialog, and "Simpan PDF" straight to a file. */
function usePrinting(pdfName: string, setBusy: (b: Busy) => void, setPrinting: (on: boolean) => void) {
  const onPrint = async () => {
    // The sheets are drawn and their fonts loaded before the host lays out the print.
    flushSync(() => setBusy("print"));
    try {
      await printFontsReady();
      await printPage(pdfName);
    } catch (e) {
      toast.error("Gagal mencetak", { description: plainError(e) });
    } finally {
      setBusy(null);
    }
  };

  const onSavePdf = async () => {
    setBusy("pdf");
    try {
      const path = await saveFileDialog({
        title: "Simpan PDF",
        defaultName: pdfName,
        filters: [{ name: "PDF", extensions: ["pdf"] }],
      });
      if (path === null) return;
      flushSync(() => setPrinting(true));
      await printFontsReady();
      const written = await printPageToPdf(path);
      announceWritten("PDF tersimpan", written);
    } catch (e) {
      toast.error("Gagal menyimpan PDF", { description: plainError(e) });
    } finally {
      setPrinting(false);
      setBusy(null);
    }
  };
  return { onPrint, onSavePdf };
}

/** "Ekspor Excel" and "Cetak" in a working paper's title bar, and the paper laid out for print. */
export function WorkingPaperActions({ tickerId, print, pending, year: yearInView }: WorkingPaperActionsProps) {
  const year = yearInView ?? YEARS[0];
  const { activeTicker } = useTickerStore();
  const [busy, setBusy] = useState<Busy>(null);
  const [printing, setPrinting] = usePrintingSheets();
  const exporting = useWorkbookExport(tickerId, activeTicker?.ticker, pending, setBusy);
  const { onPrint, onSavePdf } = usePrinting(defaultPdfName(activeTicker?.ticker, print.title, year), setBusy, setPrinting);
  // The paper in view and its year, or every year where the paper shows them all.
  const paperInView = paperOfTitle(print.title);
  const initialChoice: ExportChoice = {
    papers: paperInView ? [paperInView] : [...WORKBOOK_PAPERS],
    years: yearInView === undefined ? [...YEARS] : [yearInView],
  };

  return (
    <>
      <Button variant="outline" size="sm" onClick={() => exporting.setChoosing(true)} disabled={busy !== null}>
        <FileSpreadsheet />
        Ekspor Excel
      </Button>
      <Button variant="outline" size="sm" onClick={() => void onPrint()} disabled={busy !== null}>
        <Printer />
        Cetak
      </Button>
      <Button variant="outline" size="sm" onClick={() => void onSavePdf()} disabled={busy !== null}>
        <FileDown />
        Simpan PDF
      </Button>
      <SaveBeforeExport count={pending?.count ?? 0} exporting={exporting} />
      <ExportChoiceDialog
        open={exporting.choosing}
        initial={initialChoice}
        onCancel={() => exporting.setChoosing(false)}
        onExport={exporting.onExport}
      />
      {(printing || busy === "print") && <PrintDocument model={"build" in print ? print.build() : print} />}
    </>
  );
}

function SaveBeforeExport({ count, exporting }: { count: number; exporting: ReturnType<typeof useWorkbookExport> }) {
  return (
    <Dialog open={exporting.askSave} onOpenChange={exporting.setAskSave}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Simpan perubahan dulu?</DialogTitle>
          <DialogDescription>
            Ada {count} perubahan belum disimpan. File Excel hanya memuat angka yang sudah tersimpan.
          </DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button variant="outline" onClick={() => exporting.setAskSave(false)}>
            Batal
          </Button>
          <Button variant="outline" onClick={exporting.exportWithoutSaving}>
            Ekspor tanpa menyimpan
          </Button>
          <Button onClick={() => void exporting.saveThenExport()}>Simpan dan Ekspor</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
