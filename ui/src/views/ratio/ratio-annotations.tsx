// What the consultant adds to the ratio view: a benchmark (with tolerance) per
// ratio and a note per ratio and year, stored as `benchmark_rasio` and
// `catatan_rasio` documents under the ticker.

import { Target } from "lucide-react";
import { useId, useMemo, useState } from "react";
import {
  BENCHMARK_RASIO_TYPE,
  BenchmarkRasioSchema,
  CATATAN_RASIO_TYPE,
  CatatanRasioSchema,
  type BenchmarkRasio,
  type CatatanRasio,
} from "@/data/analysis-schemas";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { Input } from "@/shell/ui/input";
import { SaveFooter, useDialogSave } from "@/views/shared/save-dialog";
import {
  removeDocument,
  useAnalysisDocuments,
  writeDocument,
  type StoredDocument,
} from "@/views/shared/analysis-documents";
import { readBenchmark, type Benchmark, type BenchmarkInput, type YearBenchmarks } from "./benchmarks";
import { YEARS } from "@/data/periods";
import type { DocumentRead } from "@/views/shared/load-failure";
import type { RatioRow } from "./ratio-rows";

export const noteKey = (rasio: string, tahun: number) => `${rasio} ${tahun}`;

export interface RatioAnnotations {
  benchmarks: ReadonlyMap<string, StoredDocument<BenchmarkRasio>>;
  notes: ReadonlyMap<string, StoredDocument<CatatanRasio>>;
  /** The two reads: while one has failed, the maps are empty and nothing may be saved over them. */
  reads: readonly DocumentRead[];
}

/** The ticker's benchmarks by ratio and notes by ratio and year; the newest document wins. */
export function useRatioAnnotations(tickerId: string): RatioAnnotations {
  const benchmarkRead = useAnalysisDocuments(BENCHMARK_RASIO_TYPE, tickerId, BenchmarkRasioSchema);
  const noteRead = useAnalysisDocuments(CATATAN_RASIO_TYPE, tickerId, CatatanRasioSchema);
  const benchmarks = benchmarkRead.data;
  const notes = noteRead.data;
  const maps = useMemo(() => {
    const byRatio = new Map<string, StoredDocument<BenchmarkRasio>>();
    for (const b of benchmarks) if (!byRatio.has(b.doc.rasio)) byRatio.set(b.doc.rasio, b);
    const byYear = new Map<string, StoredDocument<CatatanRasio>>();
    for (const n of notes) {
      const key = noteKey(n.doc.rasio, n.doc.tahun);
      if (!byYear.has(key)) byYear.set(key, n);
    }
    return { benchmarks: byRatio, notes: byYear };
  }, [benchmarks, notes]);
  return { ...maps, reads: [benchmarkRead, noteRead] };
}

/** A ratio's benchmarks: the single value and the years with a value of their own. */
export function benchmarkOf(annotations: RatioAnnotations, rasio: string): YearBenchmarks | undefined {
  const doc = annotations.benchmarks.get(rasio)?.doc;
  return doc && { nilai: doc.nilai, toleransi: doc.toleransi, perTahun: doc.per_tahun };
}


const ALL_YEARS = "semua";

function textOf(b: Benchmark | undefined): BenchmarkInput {
  return { nilai: b ? String(b.nilai) : "", toleransi: b?.toleransi != null ? String(b.toleransi) : "" };
}

function scopeInputs(rows: readonly RatioRow[], annotations: RatioAnnotations, scope: string): Record<string, BenchmarkInput> {
  return Object.fromEntries(
    rows.map((r) => {
      const doc = annotations.benchmarks.get(r.id)?.doc;
      return [r.id, textOf(scope === ALL_YEARS ? doc : doc?.per_tahun[scope])];
    }),
  );
}

function BenchmarkForm({
  tickerId,
  rows,
  annotations,
  onClose,
}: {
  tickerId: string;
  rows: readonly RatioRow[];
  annotations: RatioAnnotations;
  onClose: () => void;
}) {
  const id = useId();
  // Each scope (every year, or one year with a value of its own) keeps its own typed fields.
  const [scope, setScope] = useState(ALL_YEARS);
  const [byScope, setByScope] = useState<Record<string, Record<string, BenchmarkInput>>>(() =>
    Object.fromEntries([ALL_YEARS, ...YEARS.map(String)].map((sc) => [sc, scopeInputs(rows, annotations, sc)])),
  );
  const inputs = byScope[scope]!;
  const [errors, setErrors] = useState<Record<string, Partial<Record<keyof BenchmarkInput, string>>>>({});
  const { saving, run } = useDialogSave(BENCHMARK_RASIO_TYPE, tickerId, "Gagal menyimpan benchmark", onClose);

  const change = (rasio: string, field: keyof BenchmarkInput, value: string) => {
    setByScope((all) => ({ ...all, [scope]: { ...all[scope]!, [rasio]: { ...all[scope]![rasio]!, [field]: value } } }));
    setErrors((all) => ({ ...all, [rasio]: { ...all[rasio], [field]: undefined } }));
  };

  const save = async () => {
    const found: Record<string, Partial<Record<keyof BenchmarkInput, string>>> = {};
    let foundScope: string | null = null;
    const plans: Array<{ row: RatioRow; base: Benchmark | null; perTahun: Record<string, Benchmark> }> = [];
    for (const row of rows) {
      const perTahun: Record<string, Benchmark> = {};
      let base: Benchmark | null = null;
      for (const sc of [ALL_YEARS, ...YEARS.map(String)]) {
        const field = readBenchmark(byScope[sc]![row.id]!);
        if ("errors" in field) {
          if (foundScope === null || foundScope === sc) {
            foundScope = sc;
            found[row.id] = field.errors;
          }
          continue;
        }
        if (sc === ALL_YEARS) base = field.value;
        else if (field.value) perTahun[sc] = field.value;
      }
      if (base === null && Object.keys(perTahun).length > 0 && !found[row.id] && (foundScope === null || foundScope === ALL_YEARS)) {
        foundScope = ALL_YEARS;
        found[row.id] = { nilai: "Isi benchmark semua tahun; nilai per tahun mengganti tahun itu saja." };
      }
      plans.push({ row, base, perTahun });
    }
    // Nothing is stored while any field is refused; the scope with the refusal is shown.
    if (foundScope !== null) {
      setScope(foundScope);
      setErrors(found);
      return;
    }
    await run(async () => {
      for (const { row, base, perTahun } of plans) {
        const stored = annotations.benchmarks.get(row.id);
        if (base === null) {
          if (stored) await removeDocument(stored.id);
          continue;
        }
        const doc = { rasio: row.id, ...base, per_tahun: perTahun };
        if (stored && JSON.stringify({ ...stored.doc }) === JSON.stringify({ ...stored.doc, ...doc })) continue;
        await writeDocument(BENCHMARK_RASIO_TYPE, tickerId, stored?.id, doc);
      }
    });
  };

  return (
    <DialogContent className="max-w-2xl">
      <DialogHeader>
        <DialogTitle>Benchmark Rasio</DialogTitle>
        <DialogDescription>
          Misalnya benchmark kantor pajak untuk KLU klien. Toleransi dalam satuan rasio (poin persen untuk rasio %); tahun
          di luar toleransi ditandai.
        </DialogDescription>
      </DialogHeader>
      <label className="flex items-center gap-2 text-sm">
        Berlaku untuk
        <select
          aria-label="Tahun benchmark"
          className="rounded-md border bg-background px-2 py-1"
          value={scope}
          onChange={(e) => {
            setScope(e.target.value);
            setErrors({});
          }}
        >
          <option value={ALL_YEARS}>Semua tahun</option>
          {YEARS.map((y) => (
            <option key={y} value={String(y)}>
              {y} (kosong: nilai semua tahun)
            </option>
          ))}
        </select>
      </label>
      <div className="grid max-h-[60vh] grid-cols-[1fr_8rem_8rem] items-start gap-x-3 gap-y-2 overflow-auto text-sm">
        <span className="font-semibold">Rasio</span>
        <span className="font-semibold">Benchmark</span>
        <span className="font-semibold">Toleransi</span>
        {rows.map((row) => (
          <div key={row.id} className="contents">
            <span className="pt-2">
              {row.uraian} {row.isPercentage ? "(%)" : ""}
            </span>
            {(["nilai", "toleransi"] as const).map((field) => (
              <div key={field}>
                <Input
                  aria-label={`${field === "nilai" ? "Benchmark" : "Toleransi"} ${row.uraian}`}
                  inputMode="decimal"
                  className="text-right font-mono"
                  value={inputs[row.id]![field]}
                  onChange={(e) => change(row.id, field, e.target.value)}
                  aria-invalid={errors[row.id]?.[field] ? true : undefined}
                  aria-describedby={`${id}-${row.id}-${field}`}
                />
                {errors[row.id]?.[field] && (
                  <p id={`${id}-${row.id}-${field}`} role="alert" className="mt-1 text-xs text-destructive">
                    {errors[row.id]![field]}
                  </p>
                )}
              </div>
            ))}
          </div>
        ))}
      </div>
      <SaveFooter saving={saving} onCancel={onClose} onSave={() => void save()} />
    </DialogContent>
  );
}

export function BenchmarkButton(props: { tickerId: string; rows: readonly RatioRow[]; annotations: RatioAnnotations }) {
  const [open, setOpen] = useState(false);
  return (
    <Dialog open={open} onOpenChange={setOpen}>
      <Button variant="outline" size="sm" onClick={() => setOpen(true)}>
        <Target />
        Benchmark
      </Button>
      {open && <BenchmarkForm {...props} onClose={() => setOpen(false)} />}
    </Dialog>
  );
}

export interface NoteTarget {
  row: RatioRow;
  year: number;
}

/** The note of one ratio and year: written, changed, or removed by saving it empty. */
export function NoteDialog({
  tickerId,
  target,
  annotations,
  onClose,
}: {
  tickerId: string;
  target: NoteTarget;
  annotations: RatioAnnotations;
  onClose: () => void;
}) {
  const stored = annotations.notes.get(noteKey(target.row.id, target.year));
  const [text, setText] = useState(stored?.doc.catatan ?? "");
  const { saving, run } = useDialogSave(CATATAN_RASIO_TYPE, tickerId, "Gagal menyimpan catatan", onClose);

  const save = () =>
    run(async () => {
      const catatan = text.trim();
      if (catatan === "") {
        if (stored) await removeDocument(stored.id);
      } else if (catatan !== stored?.doc.catatan) {
        await writeDocument(CATATAN_RASIO_TYPE, tickerId, stored?.id, { rasio: target.row.id, tahun: target.year, catatan });
      }
    });

  return (
    <DialogContent>
      <DialogHeader>
        <DialogTitle>
          Catatan {target.row.uraian} {target.year}
        </DialogTitle>
        <DialogDescription>Misalnya mengapa margin turun dan bukti apa yang mendukungnya.</DialogDescription>
      </DialogHeader>
      <textarea
        aria-label="Catatan"
        className="min-h-32 w-full rounded-md border bg-background px-3 py-2 text-sm outline-none focus-visible:ring-2 focus-visible:ring-ring"
        value={text}
        onChange={(e) => setText(e.target.value)}
      />
      <SaveFooter saving={saving} onCancel={onClose} onSave={() => void save()} />
    </DialogContent>
  );
}
