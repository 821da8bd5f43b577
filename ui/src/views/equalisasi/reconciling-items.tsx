// The editor of a year's reconciling items: the editing grid (same keys,
// amount reader, pending changes and save as the other editing views) and,
// in edit mode, a form that adds an item and refuses bad input beside the field.

import { Plus } from "lucide-react";
import { useCallback, useId, useMemo, useState, type FormEvent } from "react";
import { toast } from "@/shell/notify";
import { Button } from "@/shell/ui/button";
import { Input } from "@/shell/ui/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/shell/ui/select";
import { YearSelect } from "@/views/shared/year-select";
import { FieldError } from "@/views/shared/field-error";
import { EditingGrid, type CellChange, type CellContent } from "@/views/shared/editing/editing-grid";
import { changedRecords, RemoveRowButton } from "@/views/shared/editing/record-rows";
import type { EditingSession } from "@/views/shared/editing/use-editing-session";
import { useRecordServerChanges } from "@/views/shared/editing/server-change";
import { formatCurrency } from "@/views/shared/formats";
import type { RowDefinition } from "@/views/shared/row-definition";
import {
  AMOUNT_REQUIRED,
  CATEGORIES,
  categoryLabel,
  newItem,
  type ItemDraft,
  type ItemErrors,
  type ItemInput,
  type YearReconciliation,
} from "./reconciliation";

// Text columns read from the left, their headings too.
const COLUMNS = [
  <span key="uraian" className="block text-left">
    Keterangan
  </span>,
  "Jumlah",
  <span key="referensi" className="block text-left">
    Referensi Bukti
  </span>,
];
const EMPTY_INPUT: ItemInput = { kategori: "", uraian: "", jumlah: "", referensi: "" };
/** The item field of each grid column. */
export const ITEM_FIELDS = ["uraian", "jumlah", "referensi"] as const;
export const ITEM_FIELD_LABELS: Record<string, string> = { uraian: "Keterangan", jumlah: "Jumlah", referensi: "Referensi Bukti", kategori: "Kategori" };

function AddItemForm({ year, onAdd }: { year: number; onAdd: (item: ItemDraft) => void }) {
  const [input, setInput] = useState<ItemInput>(EMPTY_INPUT);
  const [errors, setErrors] = useState<ItemErrors>({});
  const id = useId();
  const set = (field: keyof ItemInput) => (value: string) => {
    setInput((i) => ({ ...i, [field]: value }));
    if (field === "kategori" || field === "jumlah") setErrors((e) => ({ ...e, [field]: undefined }));
  };

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const result = newItem(input, year, crypto.randomUUID());
    if ("errors" in result) {
      setErrors(result.errors);
      return;
    }
    onAdd(result.item);
    setInput(EMPTY_INPUT);
    setErrors({});
  };

  return (
    <form onSubmit={submit} noValidate aria-label="Tambah pos rekonsiliasi" className="flex flex-wrap items-start gap-3 border-t px-4 py-3">
      <div className="w-60">
        <Select value={input.kategori} onValueChange={set("kategori")}>
          <SelectTrigger aria-label="Kategori" aria-invalid={errors.kategori ? true : undefined} aria-describedby={`${id}-kategori`}>
            <SelectValue placeholder="Kategori" />
          </SelectTrigger>
          <SelectContent>
            {CATEGORIES.map((c) => (
              <SelectItem key={c.kode} value={c.kode}>
                {c.label}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <FieldError id={`${id}-kategori`} text={errors.kategori} />
      </div>
      <div className="w-64">
        <Input aria-label="Keterangan" placeholder="Keterangan" value={input.uraian} onChange={(e) => set("uraian")(e.target.value)} />
      </div>
      <div className="w-44">
        <Input
          aria-label="Jumlah"
          placeholder="Jumlah (±)"
          inputMode="decimal"
          className="text-right font-mono"
          value={input.jumlah}
          onChange={(e) => set("jumlah")(e.target.value)}
          aria-invalid={errors.jumlah ? true : undefined}
          aria-describedby={`${id}-jumlah`}
        />
        <FieldError id={`${id}-jumlah`} text={errors.jumlah} />
      </div>
      <div className="w-48">
        <Input aria-label="Referensi bukti" placeholder="Referensi bukti" value={input.referensi} onChange={(e) => set("referensi")(e.target.value)} />
      </div>
      <Button type="submit" size="sm" className="mt-1">
        <Plus />
        Tambah Pos
      </Button>
    </form>
  );
}

function Summary({ r }: { r: YearReconciliation }) {
  return (
    <span className="text-xs text-muted-foreground">
      Selisih {formatCurrency(r.difference)} · pos {formatCurrency(r.itemsTotal)} · belum dijelaskan{" "}
      <span className={r.reconciled ? "text-emerald-700 dark:text-emerald-300" : "font-semibold text-amber-700 dark:text-amber-300"}>
        {formatCurrency(r.unexplained)}
      </span>
    </span>
  );
}

/**
 * The grid of one year's items: a row for each item not removed, its cells, the values someone
 * else saved under a pending change, the edits (an amount is never blanked) and the remove button.
 */
function useItemGrid(session: EditingSession<string, ItemDraft>, year: number) {
  const { working, commitDocs, isEditing, serverChanges } = session;
  const rows = useMemo<RowDefinition[]>(
    () =>
      [...working.values()]
        .filter((item) => item.tahun === year && !item.dihapus)
        .map((item) => ({ id: item.kunci, uraian: categoryLabel(item.kategori) })),
    [working, year],
  );

  const cell = useCallback(
    (row: RowDefinition, col: number): CellContent | null => {
      const item = working.get(row.id);
      if (!item) return null;
      if (col === 1) return { value: item.jumlah, kind: "number", inputs: true };
      return { value: col === 0 ? item.uraian : item.referensi, kind: "text", inputs: true };
    },
    [working],
  );

  const serverChange = useRecordServerChanges(serverChanges, ITEM_FIELDS);

  const onChanges = useCallback(
    (changes: CellChange[]) => {
      const docs = changedRecords(working, changes, (item, change): ItemDraft | null => {
        if (change.col === 1) {
          // The grid reads a blank as 0; an item must keep an amount.
          if (change.value === 0) {
            toast.warning("Jumlah pos tidak diubah", { description: AMOUNT_REQUIRED });
            return null;
          }
          return { ...item, jumlah: Number(change.value) };
        }
        const text = String(change.value).trim();
        return change.col === 0 ? { ...item, uraian: text } : { ...item, referensi: text };
      });
      commitDocs(docs);
    },
    [working, commitDocs],
  );

  const rowAdornment = useCallback(
    (row: RowDefinition) => {
      const item = working.get(row.id);
      return isEditing && item ? (
        <RemoveRowButton
          label={`Hapus pos ${row.uraian}${item.uraian ? `: ${item.uraian}` : ""}`}
          onRemove={() => commitDocs([[item.kunci, { ...item, dihapus: true }]])}
        />
      ) : null;
    },
    [isEditing, working, commitDocs],
  );

  return { rows, cell, serverChange, onChanges, rowAdornment };
}

interface ReconcilingItemsProps {
  session: EditingSession<string, ItemDraft>;
  year: number;
  onYearChange: (year: number) => void;
  reconciliation: YearReconciliation;
}

/** The heading of the items: the year they are for and what is left to explain in it. */
function ItemsHeading({ year, onYearChange, reconciliation }: Omit<ReconcilingItemsProps, "session">) {
  return (
    <div className="flex flex-wrap items-center gap-3 px-4 py-2">
      <h3 className="text-sm font-bold">Pos Rekonsiliasi</h3>
      <div className="w-28">
        <YearSelect year={year} onChange={onYearChange} label="Tahun pos" />
      </div>
      <Summary r={reconciliation} />
      <span className="text-xs text-muted-foreground">
        Jumlah positif menjelaskan omset SPT Masa PPN yang melebihi SPT Tahunan; negatif sebaliknya.
      </span>
    </div>
  );
}

export function ReconcilingItems({ session, year, onYearChange, reconciliation }: ReconcilingItemsProps) {
  const { commitDocs, isEditing } = session;
  const { rows, cell, serverChange, onChanges, rowAdornment } = useItemGrid(session, year);
  return (
    // At most half the view's height, scrolling inside beyond it: the table above keeps its room.
    <section aria-label="Pos rekonsiliasi" className="flex max-h-[50%] min-h-0 shrink-0 flex-col overflow-y-auto border-t">
      <ItemsHeading year={year} onYearChange={onYearChange} reconciliation={reconciliation} />
      {rows.length > 0 ? (
        <EditingGrid
          rows={rows}
          columns={COLUMNS}
          minColumnWidth={160}
          isEditing={isEditing}
          cell={cell}
          onChanges={onChanges}
          labelHeader="Kategori"
          rowAdornment={rowAdornment}
          serverChange={serverChange}
        />
      ) : (
        <p className="px-4 pb-3 text-sm text-muted-foreground">
          Belum ada pos rekonsiliasi untuk tahun {year}.{isEditing ? "" : " Pilih \u201cUbah\u201d (Ctrl+E) untuk menambah."}
        </p>
      )}
      {isEditing && <AddItemForm year={year} onAdd={(item) => commitDocs([[item.kunci, item]])} />}
    </section>
  );
}
