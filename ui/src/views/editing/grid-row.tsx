import { memo } from "react";
import type { RowDefinition } from "@/views/shared/row-definition";
import { ViewLabelCell, ViewRow, ViewValueCell } from "@/views/shared/view-table";
import { cn } from "@/shell/ui/cn";
import { GridCell, type GridCellProps } from "./grid-cell";

/** What one cell shows and whether it takes input (in edit mode). */
export interface CellSpec {
  value: string | number;
  kind: "number" | "text";
  /** Takes input in edit mode. */
  inputs: boolean;
  calculated?: boolean;
  trendPrevious?: number;
  invertPolarity?: boolean;
}

type CellHandlers = Pick<GridCellProps, "onClick" | "onCommit" | "onCancel" | "onPasteBlock">;

export interface GridRowProps extends CellHandlers {
  row: RowDefinition;
  /** Position among the rows that carry cells. */
  index: number;
  /** Same array as before while nothing in the row changed, so unchanged rows skip drawing. */
  specs: readonly (CellSpec | null)[];
  isEditing: boolean;
  selectedCol: number | null;
  openCol: number | null;
  openText: string | undefined;
}

export const GridRow = memo(function GridRow(props: GridRowProps) {
  const { row, index, specs, isEditing, selectedCol, openCol, openText } = props;
  return (
    <ViewRow>
      <ViewLabelCell row={row} />
      {specs.map((spec, c) => {
        if (!spec) return <ViewValueCell key={c} data-row={index} data-col={c} />;
        const isOpen = openCol === c;
        return (
          <ViewValueCell key={c} className={cn(spec.calculated && "bg-muted/60")}>
            <GridCell
              row={index}
              col={c}
              value={spec.value}
              kind={spec.kind}
              editable={spec.inputs && isEditing}
              calculated={spec.calculated ?? false}
              selected={selectedCol === c}
              open={isOpen}
              openText={isOpen ? openText : undefined}
              trendPrevious={spec.trendPrevious}
              invertPolarity={spec.invertPolarity}
              onClick={props.onClick}
              onCommit={props.onCommit}
              onCancel={props.onCancel}
              onPasteBlock={props.onPasteBlock}
            />
          </ViewValueCell>
        );
      })}
    </ViewRow>
  );
});

export const HeaderRow = memo(function HeaderRow({ row, colSpan }: { row: RowDefinition; colSpan: number }) {
  return (
    <ViewRow isHeader>
      <ViewLabelCell row={row} />
      <td colSpan={colSpan} className="border-b bg-muted" />
    </ViewRow>
  );
});

function specKey(spec: CellSpec | null): string {
  if (!spec) return "-";
  // Text values are quoted so that no text can pass for another cell's fields.
  const value = typeof spec.value === "string" ? JSON.stringify(spec.value) : String(spec.value);
  return `${value} ${spec.kind} ${spec.inputs} ${spec.calculated} ${spec.trendPrevious} ${spec.invertPolarity}`;
}

/**
 * Keeps each row's spec array while its content stays the same, so that a
 * change redraws only the rows it touches.
 */
export class RowSpecCache {
  private readonly entries = new Map<string, { key: string; specs: readonly (CellSpec | null)[] }>();

  get(rowId: string, specs: readonly (CellSpec | null)[]): readonly (CellSpec | null)[] {
    const key = specs.map(specKey).join("|");
    const previous = this.entries.get(rowId);
    if (previous && previous.key === key) return previous.specs;
    this.entries.set(rowId, { key, specs });
    return specs;
  }
}
