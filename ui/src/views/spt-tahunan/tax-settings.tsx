// The per-client settings of the income-tax check: whether the art. 31E
// facility may be used, and how each year is taxed. One `pengaturan_pph`
// document under the ticker.

import { Settings2 } from "lucide-react";
import { useMemo, useState } from "react";
import { PENGATURAN_PPH_TYPE, PengaturanPphSchema, type PengaturanPph } from "@/data/analysis-schemas";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/shell/ui/select";
import { useAnalysisDocuments, writeDocument } from "@/views/shared/analysis-documents";
import type { DocumentRead } from "@/views/shared/load-failure";
import { SaveFooter, useDialogSave } from "@/views/shared/save-dialog";
import { YEARS } from "@/data/periods";
import { DEFAULT_TAX_SETTINGS, type TaxRegime, type TaxSettings } from "./income-tax";

const REGIME_LABELS: Record<TaxRegime, string> = {
  umum: "Tarif umum",
  tbk: "Tarif Tbk (3 poin lebih rendah)",
  final: "PPh Final 0,5% dari peredaran bruto",
};

export interface TaxSettingsRead {
  settings: TaxSettings;
  id: string | undefined;
  /** The read of the settings document: until it succeeds, the settings shown are the defaults. */
  read: DocumentRead & { isLoading: boolean };
}

export function useTaxSettings(tickerId: string): TaxSettingsRead {
  const read = useAnalysisDocuments(PENGATURAN_PPH_TYPE, tickerId, PengaturanPphSchema);
  const newest = read.data[0];
  // The same object while the stored document stays, so the table's cells are not all drawn again.
  const stored = useMemo(
    () =>
      newest
        ? { settings: { fasilitas31e: newest.doc.fasilitas_31e, rezim: newest.doc.rezim }, id: newest.id }
        : { settings: DEFAULT_TAX_SETTINGS, id: undefined },
    [newest],
  );
  return { ...stored, read };
}

function summary(settings: TaxSettings): string {
  const special = YEARS.filter((y) => (settings.rezim[String(y)] ?? "umum") !== "umum").map(
    (y) => `${y}: ${settings.rezim[String(y)] === "final" ? "PPh Final 0,5%" : "Tarif Tbk"}`,
  );
  return [`Fasilitas Pasal 31E ${settings.fasilitas31e ? "dipakai" : "tidak dipakai"}`, ...special].join(" · ");
}

function TaxSettingsDialog({
  tickerId,
  id,
  settings,
  onClose,
}: {
  tickerId: string;
  id: string | undefined;
  settings: TaxSettings;
  onClose: () => void;
}) {
  const [facility, setFacility] = useState(settings.fasilitas31e);
  const [regimes, setRegimes] = useState<Record<string, TaxRegime>>({ ...settings.rezim });
  const { saving, run } = useDialogSave(PENGATURAN_PPH_TYPE, tickerId, "Gagal menyimpan pengaturan PPh", onClose);

  const save = () =>
    run(async () => {
      const rezim = Object.fromEntries(Object.entries(regimes).filter(([, r]) => r !== "umum"));
      const doc: PengaturanPph = { fasilitas_31e: facility, rezim };
      await writeDocument(PENGATURAN_PPH_TYPE, tickerId, id, doc);
    });

  return (
    <DialogContent>
      <DialogHeader>
        <DialogTitle>Pengaturan Pemeriksaan PPh</DialogTitle>
        <DialogDescription>
          Dipakai untuk menghitung PPh Badan dari angka SPT Tahunan sendiri. Angka yang diisi tidak diubah.
        </DialogDescription>
      </DialogHeader>
      <label className="flex items-start gap-2 text-sm">
        <input
          type="checkbox"
          className="mt-0.5 size-4"
          checked={facility}
          onChange={(e) => setFacility(e.target.checked)}
        />
        <span>
          Fasilitas Pasal 31E dapat dipakai
          <span className="block text-xs text-muted-foreground">
            Separuh tarif atas bagian PKP dari peredaran bruto sampai Rp 4,8 miliar, untuk peredaran bruto sampai Rp 50
            miliar.
          </span>
        </span>
      </label>
      <div className="grid grid-cols-[4rem_1fr] items-center gap-x-3 gap-y-2 text-sm">
        {YEARS.map((year) => (
          <div key={year} className="contents">
            <span className="font-medium tabular-nums">{year}</span>
            <Select
              value={regimes[String(year)] ?? "umum"}
              onValueChange={(v) => setRegimes((r) => ({ ...r, [String(year)]: v as TaxRegime }))}
            >
              <SelectTrigger aria-label={`Perlakuan PPh ${year}`}>
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {(Object.keys(REGIME_LABELS) as TaxRegime[]).map((r) => (
                  <SelectItem key={r} value={r}>
                    {REGIME_LABELS[r]}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </div>
        ))}
      </div>
      <SaveFooter saving={saving} onCancel={onClose} onSave={() => void save()} />
    </DialogContent>
  );
}

/** The strip under the SPT Tahunan bar: how the income tax is checked, and the button to change it. */
export function TaxCheckStrip({
  tickerId,
  settings,
  id,
  ready,
}: {
  tickerId: string;
  settings: TaxSettings;
  id: string | undefined;
  /** False until the stored settings are read: a save before would store a second document. */
  ready: boolean;
}) {
  const [open, setOpen] = useState(false);
  return (
    <div className="flex flex-wrap items-center gap-3 border-b px-4 py-2 text-xs text-muted-foreground">
      <span>Pemeriksaan PPh Terutang: {summary(settings)}</span>
      <Dialog open={open} onOpenChange={setOpen}>
        <Button variant="outline" size="sm" disabled={!ready} onClick={() => setOpen(true)}>
          <Settings2 />
          Pengaturan PPh
        </Button>
        {open && <TaxSettingsDialog tickerId={tickerId} id={id} settings={settings} onClose={() => setOpen(false)} />}
      </Dialog>
    </div>
  );
}
