import { ListChecks } from "lucide-react";
import { useEffect, useState } from "react";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import type { Finding } from "./findings";

/**
 * "Temuan": the working paper's findings as a list; choosing one closes the
 * list and moves to its cell, so a marker seen nowhere on screen can be found.
 */
export function FindingsButton({ findings, onJump }: { findings: readonly Finding[]; onJump: (finding: Finding) => void }) {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!(e.ctrlKey && e.shiftKey) || e.altKey || e.metaKey || e.key.toLowerCase() !== "t") return;
      e.preventDefault();
      setOpen(true);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
  return (
    <>
      <Button
        variant="outline"
        size="sm"
        onClick={() => setOpen(true)}
        data-testid="findings-button"
        aria-keyshortcuts="Control+Shift+T"
        className={findings.length > 0 ? "border-amber-500/60 text-amber-700 dark:text-amber-300" : undefined}
      >
        <ListChecks />
        Temuan ({findings.length})
      </Button>
      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent className="max-w-2xl" aria-describedby="findings-text">
          <DialogHeader>
            <DialogTitle>Temuan</DialogTitle>
            <DialogDescription id="findings-text">
              {findings.length === 0
                ? "Tidak ada temuan: semua pemeriksaan sesuai."
                : "Pemeriksaan yang gagal, angka di luar benchmark dan selisih yang belum dijelaskan. Pilih satu untuk menuju selnya."}
            </DialogDescription>
          </DialogHeader>
          {findings.length > 0 && (
            <ul className="flex max-h-[60vh] flex-col gap-1 overflow-y-auto" data-testid="findings-list">
              {findings.map((f, i) => (
                <li key={`${f.rowId}-${f.col}-${i}`}>
                  <button
                    type="button"
                    className="w-full rounded-md border px-3 py-2 text-left text-sm hover:bg-accent focus-visible:outline-2 focus-visible:outline-ring"
                    onClick={() => {
                      setOpen(false);
                      // After the dialog has handed the focus back.
                      setTimeout(() => onJump(f), 0);
                    }}
                  >
                    <span className="block font-semibold">{f.where}</span>
                    <span className="block whitespace-pre-line text-muted-foreground">{f.text}</span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </DialogContent>
      </Dialog>
    </>
  );
}
