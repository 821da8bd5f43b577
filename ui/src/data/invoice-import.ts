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
  duplicates: z.array(
    z.object({ where: z.string(), tanggal: z.string(), referensi: z.string(), pembeli: z.string(), status: z.string() }),
  ),
  refused: z.array(z.object({ where: z.string(), reason: z.string() })),
  needs_mode: z.boolean(),
  written: z.boolean(),
  import_id: z.optional(z.string()),
  message: z.optional(z.string()),
  entities: z.optional(z.array(EntitySchema)),
});

export type ImportPreview = z.infer<typeof ImportPreviewSchema>;
export type ImportMonth = z.infer<typeof MonthSchema>;
export type MergeMode = "add" | "replace";

export interface ImportInvoicesInput {
  tickerId: string;
  path: string;
  dryRun: boolean;
  mode?: MergeMode;
  /** The preview's hash: the write refuses a file changed since. */
  sha256?: string;
}

/** The answer of a command checked against its schema. */
export async function checked<S extends z.ZodMiniType>(schema: S, raw: Promise<unknown>): Promise<z.infer<S>> {
  const parsed = z.safeParse(schema, await raw);
  if (!parsed.success) throw new Error(`Unexpected answer: ${z.prettifyError(parsed.error)}`);
  return parsed.data;
}

export function importInvoices(input: ImportInvoicesInput): Promise<ImportPreview> {
  return checked(ImportPreviewSchema, invoke("import_invoices", { ...input }));
}

const UndoSchema = z.object({ import_id: z.string(), entities: z.array(EntitySchema) });

export function undoInvoiceImport(tickerId: string, importId: string): Promise<z.infer<typeof UndoSchema>> {
  return checked(UndoSchema, invoke("undo_invoice_import", { tickerId, importId }));
}
