// The client's tax payments ("Pembayaran Pajak"): one row a payment in the
// editing grid (same keys, amount reader, pending changes, undo and one-batch
// save as the other editing views) and, in edit mode, a form that adds a
// payment and refuses bad input beside the field. The checks of the VAT and
// annual-return views read what is saved here.

import { Plus } from "lucide-react";
import { useCallback, useId, useMemo, useRef, useState, type FormEvent } from "react";
import { toast } from "@/shell/notify";
import { PembayaranPajakSchema } from "@/data/schemas";
import { Button } from "@/shell/ui/button";
import { Input } from "@/shell/ui/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/shell/ui/select";
import { analysisKey, useAnalysisDocuments } from "@/views/shared/analysis-documents";
import { JENIS_PAJAK, paymentErrors, readPayment, type PaymentErrors, type PaymentInput } from "@/views/shared/checks/payments";
import { EditingGrid, type CellChange, type CellContent } from "@/views/shared/editing/editing-grid";
import { EditingViewFrame } from "@/views/shared/editing/editing-view-frame";
import { changedRecords, RemoveRowButton } from "@/views/shared/editing/record-rows";
import { useRecordServerChanges } from "@/views/shared/editing/server-change";
import { useEditingSession, type EditingSession } from "@/views/shared/editing/use-editing-session";
import { FieldError } from "@/views/shared/field-error";
import { formatCurrency } from "@/views/shared/formats";
import { PEMBAYARAN_TYPE } from "@/views/shared/payments";
import type { RowDefinition } from "@/views/shared/row-definition";
import { AMOUNT_COL, COLUMN_FIELDS, COLUMNS, changedPayment, paymentName, paymentsById, paymentSavePlan, rowOrder, type PaymentDraft } from "./payment-rows";

const paymentsKey = (tickerId: string) => analysisKey(PEMBAYARAN_TYPE, tickerId);
const EMPTY_INPUT: PaymentInput = { jenis_pajak: "", masa_pajak: "", tanggal_bayar: "", jumlah_bayar: "", ntb_ntpn: "" };

function AddPaymentForm({ onAdd }: { onAdd: (payment: PaymentDraft) => void }) {
  const [input, setInput] = useState<PaymentInput>(EMPTY_INPUT);
  const [errors, setErrors] = useState<PaymentErrors>({});
  const masaRef = useRef<HTMLInputElement>(null);
  const id = useId();
  const set = (field: keyof PaymentInput) => (value: string) => {
    setInput((i) => ({ ...i, [field]: value }));
    setErrors((e) => ({ ...e, [field]: undefined }));
  };
  const field = (name: keyof PaymentInput) => ({
    value: input[name],
    onChange: (e: { target: { value: string } }) => set(name)(e.target.value),
    "aria-invalid": errors[name] ? true : undefined,
    "aria-describedby": `${id}-${name}`,
  });

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const result = readPayment(input);
    if ("errors" in result) {
      setErrors(result.errors);
      return;
    }
    onAdd(result.payment);
    // The next payment is often of the same kind: the type stays, the rest is cleared.
    setInput({ ...EMPTY_INPUT, jenis_pajak: input.jenis_pajak });
    setErrors({});
    masaRef.current?.focus();
  };

  return (
    <form onSubmit={submit} noValidate aria-label="Tambah pembayaran" className="flex flex-wrap items-start gap-3 border-t px-4 py-3">
      <div className="w-40">
        <Select value={input.jenis_pajak} onValueChange={set("jenis_pajak")}>
          <SelectTrigger aria-label="Jenis pajak" aria-invalid={errors.jenis_pajak ? true : undefined} aria-describedby={`${id}-jenis_pajak`}>
            <SelectValue placeholder="Jenis pajak" />
          </SelectTrigger>
          <SelectContent>
            {JENIS_PAJAK.map((j) => (
              <SelectItem key={j} value={j}>
                {j}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <FieldError id={`${id}-jenis_pajak`} text={errors.jenis_pajak} />
      </div>
      <div className="w-56">
        <Input ref={masaRef} aria-label="Masa pajak" placeholder="Maret 2024 (PPh 29: 2024)" {...field("masa_pajak")} />
        <FieldError id={`${id}-masa_pajak`} text={errors.masa_pajak} />
      </div>
      <div className="w-40">
        <Input aria-label="Tanggal bayar" placeholder="TTTT-BB-HH" {...field("tanggal_bayar")} />
        <FieldError id={`${id}-tanggal_bayar`} text={errors.tanggal_bayar} />
      </div>
      <div className="w-44">
        <Input aria-label="Jumlah" placeholder="Jumlah" inputMode="decimal" className="text-right font-mono" {...field("jumlah_bayar")} />
        <FieldError id={`${id}-jumlah_bayar`} text={errors.jumlah_bayar} />
      </div>
      <div className="w-56">
        <Input aria-label="NTPN" placeholder="NTPN (16 karakter)" className="font-mono" {...field("ntb_ntpn")} />
        <FieldError id={`${id}-ntb_ntpn`} text={errors.ntb_ntpn} />
      </div>
      <Button type="submit" size="sm" className="mt-1">
        <Plus />
        Tambah Pembayaran
      </Button>
    </form>
  );
}

function PaymentGrid({ session }: { session: EditingSession<string, PaymentDraft> }) {
  const { stored, working, commitDocs, isEditing, serverChanges } = session;
  const keys = useMemo(() => rowOrder(stored, working), [stored, working]);
  const rows = useMemo<RowDefinition[]>(() => keys.map((key, i) => ({ id: key, uraian: `${i + 1}.` })), [keys]);
  const faults = useMemo(() => new Map(keys.map((key) => [key, paymentErrors(working.get(key)!)])), [keys, working]);

  const cell = useCallback(
    (row: RowDefinition, col: number): CellContent | null => {
      const doc = working.get(row.id);
      if (!doc) return null;
      const field = COLUMN_FIELDS[col]!;
      const fault = faults.get(row.id)?.[field];
      const check = fault ? { text: fault } : undefined;
      const changed = stored.get(row.id)?.[field] !== doc[field];
      if (col === AMOUNT_COL) return { value: doc.jumlah_bayar, kind: "number", inputs: true, changed, check };
      return { value: doc[field] ?? "", kind: "text", inputs: true, changed, check };
    },
    [working, stored, faults],
  );

  const serverChange = useRecordServerChanges(serverChanges, COLUMN_FIELDS);

  const onChanges = useCallback(
    (changes: CellChange[]) => {
      const docs = changedRecords(working, changes, (doc, change) => {
        const result = changedPayment(doc, change.col, change.value);
        if ("doc" in result) return result.doc;
        toast.warning(`${COLUMNS[change.col]} tidak diubah`, { description: result.error });
        return null;
      });
      commitDocs(docs);
    },
    [working, commitDocs],
  );

  const rowAdornment = useCallback(
    (row: RowDefinition) => {
      const doc = working.get(row.id);
      return isEditing && doc ? (
        <RemoveRowButton
          label={`Hapus pembayaran ${row.uraian} ${paymentName(doc)}`}
          onRemove={() => commitDocs([[row.id, { ...doc, dihapus: true }]])}
        />
      ) : null;
    },
    [isEditing, working, commitDocs],
  );

  const total = keys.reduce((sum, key) => sum + (working.get(key)?.jumlah_bayar ?? 0), 0);
  return (
    <>
      <EditingGrid
        rows={rows}
        columns={COLUMNS}
        minColumnWidth={150}
        isEditing={isEditing}
        cell={cell}
        onChanges={onChanges}
        labelHeader="No."
        rowAdornment={rowAdornment}
        serverChange={serverChange}
      />
      <p className="px-4 py-2 text-xs text-muted-foreground">
        {rows.length === 0
          ? `Belum ada pembayaran tercatat.${isEditing ? "" : " Pilih \u201cUbah\u201d (Ctrl+E) untuk menambah."}`
          : `${rows.length} pembayaran · jumlah ${formatCurrency(total)}. PPN, PPh 25 dan lainnya per masa ("Maret 2024"); PPh 29 per tahun pajak ("2024").`}
      </p>
    </>
  );
}

/** Per client: each tax payment with its kind, period, date, amount and NTPN. */
export function PembayaranPajakView({ tickerId }: { tickerId: string }) {
  const read = useAnalysisDocuments(PEMBAYARAN_TYPE, tickerId, PembayaranPajakSchema);
  const { stored, ids, bases } = useMemo(() => paymentsById(read.data), [read.data]);
  const session = useEditingSession<string, PaymentDraft>({
    tickerId,
    stored,
    ids,
    bases,
    readable: !read.isError,
    queryKey: paymentsKey,
    planSave: paymentSavePlan,
    keyLabel: (key) => {
      const doc = stored.get(key);
      return doc ? `pembayaran ${paymentName(doc)}` : "pembayaran baru";
    },
    cellLabel: (_key, path) => COLUMNS[COLUMN_FIELDS.indexOf(path[0] as (typeof COLUMN_FIELDS)[number])] ?? path.join(" › "),
  });
  const { commitDocs } = session;
  const add = useCallback((payment: PaymentDraft) => commitDocs([[crypto.randomUUID(), payment]]), [commitDocs]);

  return (
    <EditingViewFrame
      title="Pembayaran Pajak"
      session={session}
      reads={[read]}
      loading={read.isLoading}
      loadingText="Memuat pembayaran pajak..."
      failureText="Terjadi kesalahan teknis saat mengambil data pembayaran pajak dari database."
    >
      <div className="flex min-h-0 flex-1 flex-col overflow-auto">
        <PaymentGrid session={session} />
        {session.isEditing && <AddPaymentForm onAdd={add} />}
      </div>
    </EditingViewFrame>
  );
}
