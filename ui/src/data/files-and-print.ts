// Native file dialogs, printing and the workbook export: the host operations
// and the core command behind "Ekspor Excel" and "Cetak" (docs/bridge.md).
import * as z from "zod/mini";
import { invoke } from "./bridge";

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  title?: string;
  defaultName?: string;
  filters?: FileFilter[];
}

export interface OpenDialogOptions {
  title?: string;
  filters?: FileFilter[];
}

const ChosenPathSchema = z.nullable(z.string());
const PathSchema = z.string();

async function checked<S extends z.ZodMiniType>(schema: S, raw: Promise<unknown>): Promise<z.infer<S>> {
  const parsed = z.safeParse(schema, await raw);
  if (!parsed.success) throw new Error(`Unexpected host answer: ${z.prettifyError(parsed.error)}`);
  return parsed.data;
}

/** The desktop's save dialog; the chosen path, or null when the user cancelled. */
export function saveFileDialog(options: SaveDialogOptions): Promise<string | null> {
  return checked(ChosenPathSchema, invoke("plugin:dialog|save", { ...options }));
}

/** The desktop's open dialog; the chosen path, or null when the user cancelled. */
export function openFileDialog(options: OpenDialogOptions): Promise<string | null> {
  return checked(ChosenPathSchema, invoke("plugin:dialog|open", { ...options }));
}

/**
 * Prints the page (its print layout) through the system print dialog; false when cancelled.
 * `defaultName` is the file name the dialog offers when printing to a file.
 */
export function printPage(defaultName?: string): Promise<boolean> {
  return checked(z.boolean(), invoke("plugin:print|print", defaultName ? { defaultName } : {}));
}

/** Prints the page straight into a PDF file, without a dialog; the path written. */
export function printPageToPdf(path: string): Promise<string> {
  return checked(PathSchema, invoke("plugin:print|to_pdf", { path }));
}

/** Opens the folder that holds `path` in the system's file manager. */
export async function revealInFolder(path: string): Promise<void> {
  await invoke("plugin:opener|reveal_item_in_dir", { path });
}

export interface ExportWorkbookInput {
  tickerId: string;
  path: string;
  /** Default: the six years of the year list. */
  years?: number[];
  /** The working papers, by sheet name; default: all four. */
  papers?: string[];
}

/** Writes the ticker's chosen working papers and their findings into one .xlsx file; the path written. */
export function exportWorkbook(input: ExportWorkbookInput): Promise<string> {
  return checked(PathSchema, invoke("export_workbook", { ...input }));
}
