import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";

/**
 * A pasted block that fits only turned (months as rows, as spreadsheets lay
 * them out): the user chooses. `null` is a cancelled paste.
 */
export function TransposeQuestion({
  rows,
  columns,
  onAnswer,
}: {
  rows: number;
  columns: number;
  onAnswer: (turn: boolean | null) => void;
}) {
  return (
    <Dialog open onOpenChange={(open) => !open && onAnswer(null)}>
      <DialogContent showClose={false} aria-describedby="transpose-text">
        <DialogHeader>
          <DialogTitle>Tempel dengan baris menjadi kolom?</DialogTitle>
          <DialogDescription id="transpose-text">
            Blok yang ditempel berukuran {rows} baris × {columns} kolom dan tidak muat seperti aslinya. Jika ditukar, tiap baris blok
            (misalnya satu bulan) menjadi satu kolom tabel.
          </DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button variant="outline" onClick={() => onAnswer(null)}>
            Batal
          </Button>
          <Button variant="outline" onClick={() => onAnswer(false)}>
            Tempel apa adanya
          </Button>
          <Button autoFocus onClick={() => onAnswer(true)} data-testid="paste-transposed">
            Tempel ditukar
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
