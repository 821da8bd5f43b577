/** One row of a working-paper table; each view uses the fields it needs. */
export interface RowDefinition {
  /** Row id; in the editing views the dotted path of the document field the row shows. */
  id: string;
  /** The row label. */
  uraian: string;
  /** Section header: bold label on a shaded row, no cells. */
  isHeader?: boolean;
  /** Emphasised (semi-bold) label. */
  category?: boolean;
  /** Label indentation: 1 or 2 steps of 1rem; true counts as 1. */
  indent?: 1 | 2 | boolean;
  /** Short code shown before the label. */
  kode?: string;
  type?: "number" | "text";
  /** Group label: the row's cells stay empty. */
  readonly?: boolean;
  /** Computed, never entered. */
  isCalculated?: boolean;
  /** A rise is unfavourable for the trend marker. */
  invertPolarity?: boolean;
  /** Id of the computation that gives the row's values. */
  formula?: string;
  isPercentage?: boolean;
  /** Tooltip text. */
  description?: string;
}

/** Indentation steps of a row (0, 1 or 2). */
export function indentLevel(indent: RowDefinition["indent"]): 0 | 1 | 2 {
  if (indent === true || indent === 1) return 1;
  if (indent === 2) return 2;
  return 0;
}
