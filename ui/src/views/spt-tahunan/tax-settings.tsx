// The per-client settings of the income-tax check: whether the art. 31E
// facility may be used, and how each year is taxed. One `pengaturan_pph`
// document under the ticker.

import { Settings2 } from "lucide-react";
import { memo, useMemo, useState } from "react";
import { PENGATURAN_PPH_TYPE, PengaturanPphSchema, type PengaturanPph } from "@/data/analysis-schemas";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/shell/ui/select";
import { useAnalysisDocuments, writeDocument } from "@/views/shared/analysis-documents";
import type { DocumentRead } from "@/views/shared/load-failure";
import { SaveFooter, useDialogSave } from "@/views/shared/save-dialog";
import { YEARS } from "@/data/periods";
import { DEFAULT_TAX_SETTINGS, facility31eOf, type TaxRegime, type TaxSettings } from "@/views/shared/checks/income-tax";

const REGIME_LABELS: Record<TaxRegime, string> = {
  umum: "Tarif umum",
  tbk: "Tarif Tbk (3 poin lebih rendah)",
  final: "PPh Final 0,5% dari peredaran bruto",
};

export interface TaxSettingsRead {
  settings: TaxSettings;
  id: string | undefined;
  /** The `updated_at` of the settings document read: the base its update sends. */
  updatedAt?: string;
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
        ? {
            settings: {
              fasilitas31e: newest.doc.fasilitas_31e,
              fasilitas31eTahun: newest.doc.fasilitas_31e_tahun,
              rezim: newest.doc.rezim,
              finalTahunPertama: newest.doc.final_tahun_pertama,
              finalBatasTahun: newest.doc.final_batas_tahun,
            },
            id: newest.id,
            updatedAt: newest.updatedAt,
          }
        : { settings: DEFAULT_TAX_SETTINGS, id: undefined },
    [newest],
  );
  return { ...stored, read };
}

function summary(settings: TaxSettings): string {
  const special = YEARS.filter((y) => (settings.rezim[String(y)] ?? "umum") !== "umum").map(
    (y) => `${y}: ${settings.rezim[String(y)] === "final" ? "PPh Final 0,5%" : "Tarif Tbk"}`,
  );
  const facility = YEARS.filter((y) => facility31eOf(y, settings));
  const facilityText =
    facility.length === YEARS.length ? "semua tahun" : facility.length === 0 ? "tidak dipakai" : facility.join(", ");
  return [`Fasilitas Pasal 31E: ${facilityText}`, ...special].join(" · ");
}

/** Per year: how the income tax is charged, and whether the art. 31E facility is used. */
function YearTreatments({
  regimes,
  facility,
  onRegime,
  onFacility,
}: {
  regimes: Record<string, TaxRegime>;
  facility: Record<string, boolean>;
  onRegime: (year: string, regime: TaxRegime) => void;
  onFacility: (year: string, on: boolean) => void;
}) {
  return (
    <div className="grid grid-cols-[4rem_1fr_auto] items-center gap-x-3 gap-y-2 text-sm">
      {YEARS.map((year) => (
        <div key={year} className="contents">
          <span className="font-medium tabular-nums">{year}</span>
          <Select
            value={regimes[String(year)] ?? "umum"}
            onValueChange={(v) => onRegime(String(year), v as TaxRegime)}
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
          <label className="flex items-center gap-1.5 text-xs">
            <input
              type="checkbox"
              className="size-4"
              aria-label={`Fasilitas Pasal 31E ${year}`}
              checked={facility[String(year)] ?? true}
              onChange={(e) => onFacility(String(year), e.target.checked)}
            />
            31E
          </label>
        </div>
      ))}
    </div>
  );
}

/** The first year of the final 0.5% tax and how many years it may run. */
function FinalYearFields({
  firstFinal,
  finalYears,
  onFirstFinal,
  onFinalYears,
}: {
  firstFinal: string;
  finalYears: string;
  onFirstFinal: (text: string) => void;
  onFinalYears: (text: string) => void;
}) {
  return (
    <div className="grid grid-cols-[1fr_6rem] items-center gap-x-3 gap-y-2 text-sm">
      <label htmlFor="final-first">Tahun pertama PPh Final 0,5% (kosong: tahun final paling awal)</label>
      <input
        id="final-first"
        className="rounded-md border bg-background px-2 py-1 text-right font-mono"
        value={firstFinal}
        onChange={(e) => onFirstFinal(e.target.value)}
      />
      <label htmlFor="final-years">Batas tahun PPh Final (PT 3, CV/firma/koperasi 4)</label>
      <input
        id="final-years"
        className="rounded-md border bg-background px-2 py-1 text-right font-mono"
        value={finalYears}
        onChange={(e) => onFinalYears(e.target.value)}
      />
    </div>
  );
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
  const [facility, setFacility] = useState<Record<string, boolean>>(() =>
    Object.fromEntries(YEARS.map((y) => [String(y), facility31eOf(y, settings)])),
  );
  const [firstFinal, setFirstFinal] = useState(settings.finalTahunPertama === null ? "" : String(settings.finalTahunPertama));
  const [finalYears, setFinalYears] = useState(String(settings.finalBatasTahun));
  const [error, setError] = useState<string | null>(null);
  const [regimes, setRegimes] = useState<Record<string, TaxRegime>>({ ...settings.rezim });
  const { saving, run } = useDialogSave(PENGATURAN_PPH_TYPE, tickerId, "Gagal menyimpan pengaturan PPh", onClose);
  // The copy the dialog opened on: a save after someone else changed the settings is refused.
  const [base] = useState(useTaxSettings(tickerId).updatedAt);

  const save = () => {
    const first = firstFinal.trim();
    if ((first !== "" && !/^\d{4}$/.test(first)) || !/^[1-9]\d?$/.test(finalYears.trim())) {
      setError("Tahun pertama PPh Final ditulis empat angka (atau kosong), batas tahun 1 sampai 99.");
      return;
    }
    setError(null);
    return run(async () => {
      const rezim = Object.fromEntries(Object.entries(regimes).filter(([, r]) => r !== "umum"));
      const doc: PengaturanPph = {
        fasilitas_31e: settings.fasilitas31e,
        fasilitas_31e_tahun: facility,
        rezim,
        final_tahun_pertama: firstFinal.trim() === "" ? null : Number(firstFinal),
        final_batas_tahun: Number(finalYears),
      };
      await writeDocument(PENGATURAN_PPH_TYPE, tickerId, id, doc, base);
    });
  };

  return (
    <DialogContent>
      <DialogHeader>
        <DialogTitle>Pengaturan Pemeriksaan PPh</DialogTitle>
        <DialogDescription>
          Dipakai untuk menghitung PPh Badan dari angka SPT Tahunan sendiri. Angka yang diisi tidak diubah.
        </DialogDescription>
      </DialogHeader>
      <p className="text-xs text-muted-foreground">
        Fasilitas Pasal 31E: separuh tarif atas bagian PKP dari peredaran bruto sampai Rp 4,8 miliar, untuk peredaran
        bruto sampai Rp 50 miliar. Dipilih per tahun.
      </p>
      <YearTreatments
        regimes={regimes}
        facility={facility}
        onRegime={(year, r) => setRegimes((all) => ({ ...all, [year]: r }))}
        onFacility={(year, on) => setFacility((all) => ({ ...all, [year]: on }))}
      />
      <FinalYearFields firstFinal={firstFinal} finalYears={finalYears} onFirstFinal={setFirstFinal} onFinalYears={setFinalYears} />
      {error && (
        <p role="alert" className="text-xs text-destructive">
          {error}
        </p>
      )}
      <SaveFooter saving={saving} onCancel={onClose} onSave={() => void save()} />
    </DialogContent>
  );
}

/** The strip under the SPT Tahunan bar: how the income tax is checked, and the button to change it. */
// Memoised: its settings stay the same object while the stored document does, so a changed figure does not draw it.
export const TaxCheckStrip = memo(function TaxCheckStrip({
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
});
