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
import type { Benchmark, BenchmarkInput, YearBenchmarks } from "./benchmarks";
import { ALL_YEARS, planBenchmarks, SCOPES, type BenchmarkErrors, type BenchmarkPlan, type ScopeInputs } from "./benchmark-plan";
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

/** Writes the changed benchmarks and removes those emptied; an unchanged one is left as it is. */
async function writeBenchmarks(tickerId: string, annotations: RatioAnnotations, plans: readonly BenchmarkPlan[]) {
  for (const { rasio, base, perTahun } of plans) {
    const stored = annotations.benchmarks.get(rasio);
    if (base === null) {
      if (stored) await removeDocument(stored.id);
      continue;
    }
    const doc = { rasio, ...base, per_tahun: perTahun };
    if (stored && JSON.stringify({ ...stored.doc }) === JSON.stringify({ ...stored.doc, ...doc })) continue;
    await writeDocument(BENCHMARK_RASIO_TYPE, tickerId, stored?.id, doc, stored?.updatedAt);
  }
}

interface BenchmarkFormProps {
  tickerId: string;
  rows: readonly RatioRow[];
  annotations: RatioAnnotations;
  onClose: () => void;
}

/** The form's scope, its typed fields and refusals, and the save that stores nothing while any field is refused. */
function useBenchmarkForm({ tickerId, rows, annotations, onClose }: BenchmarkFormProps) {
  // Each scope (every year, or one year with a value of its own) keeps its own typed fields.
  const [scope, setScope] = useState(ALL_YEARS);
  const [byScope, setByScope] = useState<ScopeInputs>(() =>
    Object.fromEntries(SCOPES.map((sc) => [sc, scopeInputs(rows, annotations, sc)])),
  );
  const [errors, setErrors] = useState<BenchmarkErrors>({});
  const { saving, run } = useDialogSave(BENCHMARK_RASIO_TYPE, tickerId, "Gagal menyimpan benchmark", onClose);

  const change = (rasio: string, field: keyof BenchmarkInput, value: string) => {
    setByScope((all) => ({ ...all, [scope]: { ...all[scope]!, [rasio]: { ...all[scope]![rasio]!, [field]: value } } }));
    setErrors((all) => ({ ...all, [rasio]: { ...all[rasio], [field]: undefined } }));
  };

  const chooseScope = (next: string) => {
    setScope(next);
    setErrors({});
  };

  const save = async () => {
    const plan = planBenchmarks(rows.map((r) => r.id), byScope);
    // The scope with the refusal is shown.
    if ("errors" in plan) {
      setScope(plan.scope);
      setErrors(plan.errors);
      return;
    }
    await run(() => writeBenchmarks(tickerId, annotations, plan.plans));
  };

  return { scope, chooseScope, inputs: byScope[scope]!, errors, change, saving, save };
}

function BenchmarkScope({ scope, onChoose }: { scope: string; onChoose: (scope: string) => void }) {
  return (
    <label className="flex items-center gap-2 text-sm">
      Berlaku untuk
      <select aria-label="Tahun benchmark" className="rounded-md border bg-background px-2 py-1" value={scope} onChange={(e) => onChoose(e.target.value)}>
        <option value={ALL_YEARS}>Semua tahun</option>
        {YEARS.map((y) => (
          <option key={y} value={String(y)}>
            {y} (kosong: nilai semua tahun)
          </option>
        ))}
      </select>
    </label>
  );
}

/** A ratio's two fields in the scope shown, each with its refusal beneath. */
function BenchmarkFields({
  row,
  input,
  errors,
  onChange,
}: {
  row: RatioRow;
  input: BenchmarkInput;
  errors: BenchmarkErrors[string] | undefined;
  onChange: (field: keyof BenchmarkInput, value: string) => void;
}) {
  const id = useId();
  return (
    <div className="contents">
      <span className="pt-2">
        {row.uraian} {row.isPercentage ? "(%)" : ""}
      </span>
      {(["nilai", "toleransi"] as const).map((field) => (
        <div key={field}>
          <Input
            aria-label={`${field === "nilai" ? "Benchmark" : "Toleransi"} ${row.uraian}`}
            inputMode="decimal"
            className="text-right font-mono"
            value={input[field]}
            onChange={(e) => onChange(field, e.target.value)}
            aria-invalid={errors?.[field] ? true : undefined}
            aria-describedby={`${id}-${row.id}-${field}`}
          />
          {errors?.[field] && (
            <p id={`${id}-${row.id}-${field}`} role="alert" className="mt-1 text-xs text-destructive">
              {errors[field]}
            </p>
          )}
        </div>
      ))}
    </div>
  );
}

function BenchmarkForm(props: BenchmarkFormProps) {
  const { scope, chooseScope, inputs, errors, change, saving, save } = useBenchmarkForm(props);
  return (
    <DialogContent className="max-w-2xl">
      <DialogHeader>
        <DialogTitle>Benchmark Rasio</DialogTitle>
        <DialogDescription>
          Misalnya benchmark kantor pajak untuk KLU klien. Toleransi dalam satuan rasio (poin persen untuk rasio %); tahun
          di luar toleransi ditandai.
        </DialogDescription>
      </DialogHeader>
      <BenchmarkScope scope={scope} onChoose={chooseScope} />
      <div className="grid max-h-[60vh] grid-cols-[1fr_8rem_8rem] items-start gap-x-3 gap-y-2 overflow-auto text-sm">
        <span className="font-semibold">Rasio</span>
        <span className="font-semibold">Benchmark</span>
        <span className="font-semibold">Toleransi</span>
        {props.rows.map((row) => (
          <BenchmarkFields
            key={row.id}
            row={row}
            input={inputs[row.id]!}
            errors={errors[row.id]}
            onChange={(field, value) => change(row.id, field, value)}
          />
        ))}
      </div>
      <SaveFooter saving={saving} onCancel={props.onClose} onSave={() => void save()} />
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
        await writeDocument(CATATAN_RASIO_TYPE, tickerId, stored?.id, { rasio: target.row.id, tahun: target.year, catatan }, stored?.updatedAt);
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
