// "Impor Neraca Saldo": a trial balance read by the core, its accounts mapped
// to the statement's rows by the client's remembered mapping, the resulting
// year previewed beside the stored one. "Terapkan" keeps the mapping and puts
// the year among the view's pending changes (one undo step); "Simpan Semua"
// writes it as any typed figure.

import { useQueryClient } from "@/data/query-cache";
import { FileSpreadsheet } from "lucide-react";
import { useMemo, useState } from "react";
import { toast } from "@/shell/notify";
import { PEMETAAN_NERACA_SALDO_TYPE, PemetaanNeracaSaldoSchema } from "@/data/analysis-schemas";
import { openFileDialog } from "@/data/files-and-print";
import type { SptTahunan } from "@/data/schemas";
import { readTrialBalance, type TrialBalance } from "@/data/trial-balance";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { analysisKey, useAnalysisDocuments, writeDocument } from "@/views/shared/analysis-documents";
import { useLive, type LiveValue } from "@/views/shared/live-value";
import type { ChangeResult, TahunanDocument } from "./tahunan-document";
import { TrialBalanceBody, type TrialBalanceBodyProps } from "./trial-balance-dialog";
import { cleanRules, mapAccounts, mappedDocument, offeredYear, type MappingResult } from "./trial-balance-mapping";

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

interface ImportDialogProps {
  body: TrialBalanceBodyProps;
  busy: boolean;
  blocked: boolean;
  onClose: () => void;
  onApply: () => void;
}

export interface TahunanDocuments {
  stored: ReadonlyMap<number, TahunanDocument>;
  /** What the grid shows (stored with pending changes): the year is built on it. */
  working: ReadonlyMap<number, TahunanDocument>;
}

interface OpenImportProps extends Omit<ImportDialogProps, "body" | "onApply"> {
  body: Omit<TrialBalanceBodyProps, "stored" | "next" | "year" | "result">;
  year: number;
  result: MappingResult;
  documents: LiveValue<TahunanDocuments>;
  onApply: (next: ChangeResult) => void;
}

/** The open dialog: it follows the view's documents while it shows them (the stored year, the year built on the working one). */
function OpenImport({ body, year, result, documents, onApply, ...dialog }: OpenImportProps) {
  const { stored, working } = useLive(documents);
  const next = useMemo(() => mappedDocument(working.get(year), year, result), [result, working, year]);
  return (
    <ImportDialog
      {...dialog}
      body={{ ...body, year, result, stored: stored.get(year), next: next.ok ? next.doc : undefined }}
      onApply={() => onApply(next)}
    />
  );
}

function ImportDialog({ body, busy, blocked, onClose, onApply }: ImportDialogProps) {
  return (
    <Dialog open onOpenChange={(open) => !open && !busy && onClose()}>
      <DialogContent style={{ maxWidth: "min(72rem, calc(100vw - 2rem))" }}>
        <DialogHeader>
          <DialogTitle>Impor Neraca Saldo</DialogTitle>
          <DialogDescription>Petakan akun ke baris SPT Tahunan. Belum ada yang disimpan sebelum "Terapkan".</DialogDescription>
        </DialogHeader>
        <TrialBalanceBody {...body} />
        <DialogFooter>
          <Button variant="outline" onClick={onClose} disabled={busy}>
            Batal
          </Button>
          <Button onClick={onApply} disabled={busy || blocked}>
            Terapkan ke {body.year}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

export interface TrialBalanceImportProps {
  tickerId: string;
  /** Read only while the dialog is open: a change of the figures does not draw the button again. */
  documents: LiveValue<TahunanDocuments>;
  onApply: (year: number, doc: SptTahunan) => void;
}

export function TrialBalanceImport({ tickerId, documents, onApply }: TrialBalanceImportProps) {
  const queryClient = useQueryClient();
  const mappings = useAnalysisDocuments(PEMETAAN_NERACA_SALDO_TYPE, tickerId, PemetaanNeracaSaldoSchema);
  const saved = mappings.data[0];
  const [balance, setBalance] = useState<TrialBalance | null>(null);
  const [rules, setRules] = useState<Record<string, string>>({});
  const [year, setYear] = useState<number>(offeredYear(null));
  const [busy, setBusy] = useState(false);

  const result = useMemo(() => (balance ? mapAccounts(balance.accounts, rules, balance.file.name) : null), [balance, rules]);

  const choose = async () => {
    setBusy(true);
    try {
      const path = await openFileDialog({
        title: "Impor Neraca Saldo",
        filters: [{ name: "Neraca saldo (Excel, CSV)", extensions: ["xlsx", "csv"] }],
      });
      if (path === null) return;
      const read = await readTrialBalance(tickerId, path);
      setRules({ ...(saved?.doc.baris ?? {}) });
      setYear(offeredYear(saved?.doc.tahun_terakhir ?? null));
      setBalance(read);
    } catch (e) {
      toast.error("Gagal membaca neraca saldo", { description: errorText(e) });
    } finally {
      setBusy(false);
    }
  };

  const apply = async (next: ChangeResult) => {
    if (balance === null || result === null) return;
    if (!next.ok) {
      toast.error(`Tahun ${year} tidak dapat diisi`, { description: `Data tersimpan tidak terbaca pada: ${next.reason}` });
      return;
    }
    setBusy(true);
    try {
      await writeDocument(PEMETAAN_NERACA_SALDO_TYPE, tickerId, saved?.id, { baris: cleanRules(rules), tahun_terakhir: year }, saved?.updatedAt);
      await queryClient.invalidateQueries({ queryKey: analysisKey(PEMETAAN_NERACA_SALDO_TYPE, tickerId) });
      onApply(year, next.doc);
      setBalance(null);
      toast.success(`Neraca saldo diterapkan ke ${year}`, { description: `${balance.file.name}; simpan dengan "Simpan Semua".` });
    } catch (e) {
      toast.error("Gagal menyimpan pemetaan", { description: errorText(e) });
    } finally {
      setBusy(false);
    }
  };

  const blocked = balance === null || result === null || balance.refused_count > 0 || result.errors.length > 0 || result.rows.length === 0;
  return (
    <>
      <Button variant="outline" size="sm" onClick={() => void choose()} disabled={busy || mappings.isLoading}>
        <FileSpreadsheet className="size-4" aria-hidden="true" />
        Impor Neraca Saldo
      </Button>
      {balance !== null && result !== null && (
        <OpenImport
          body={{ balance, setYear, rules, setRule: (rowId, text) => setRules((r) => ({ ...r, [rowId]: text })) }}
          year={year}
          result={result}
          documents={documents}
          busy={busy}
          blocked={blocked}
          onClose={() => setBalance(null)}
          onApply={(next) => void apply(next)}
        />
      )}
    </>
  );
}
