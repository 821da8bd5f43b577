// The core commands behind "Impor Faktur": the preview and the write of an
// invoice file (`import_invoices`), and taking an import back (`undo_invoice_import`).
import * as z from "zod/mini";
import { invoke } from "./bridge";
import { EntitySchema } from "./schemas";
const FieldSchema = z.object({
    path: z.string(),
    label: z.string(),
    stored: z.number(),
    imported_before: z.number(),
    typed: z.number(),
    import: z.number(),
    add: z.number(),
    replace: z.number(),
});
const CodeSchema = z.object({
    code: z.string(),
    invoices: z.number(),
    dpp: z.number(),
    dpp_nilai_lain: z.number(),
    dpp_dihitung: z.number(),
    ppn: z.number(),
    ppnbm: z.number(),
    tujuan: z.string(),
});
const MonthSchema = z.object({
    masa_pajak: z.string(),
    tahun: z.number(),
    bulan: z.number(),
    rule: z.object({ id: z.string(), text: z.string() }),
    invoices: z.number(),
    duplicates: z.number(),
    exists: z.boolean(),
    has_typed: z.boolean(),
    codes: z.array(CodeSchema),
    fields: z.array(FieldSchema),
});
export const ImportPreviewSchema = z.object({
    file: z.object({ name: z.string(), path: z.string(), sha256: z.string(), format: z.string() }),
    seller_npwp: z.string(),
    invoice_count: z.number(),
    line_count: z.number(),
    new_count: z.number(),
    duplicate_count: z.number(),
    refused_count: z.number(),
    months: z.array(MonthSchema),
    duplicates: z.array(z.object({ where: z.string(), tanggal: z.string(), referensi: z.string(), pembeli: z.string(), status: z.string() })),
    refused: z.array(z.object({ where: z.string(), reason: z.string() })),
    needs_mode: z.boolean(),
    written: z.boolean(),
    import_id: z.optional(z.string()),
    message: z.optional(z.string()),
    entities: z.optional(z.array(EntitySchema)),
});
async function checked(schema, raw) {
    const parsed = z.safeParse(schema, await raw);
    if (!parsed.success)
        throw new Error(`Unexpected answer: ${z.prettifyError(parsed.error)}`);
    return parsed.data;
}
export function importInvoices(input) {
    return checked(ImportPreviewSchema, invoke("import_invoices", { ...input }));
}
const UndoSchema = z.object({ import_id: z.string(), entities: z.array(EntitySchema) });
export function undoInvoiceImport(tickerId, importId) {
    return checked(UndoSchema, invoke("undo_invoice_import", { tickerId, importId }));
}
