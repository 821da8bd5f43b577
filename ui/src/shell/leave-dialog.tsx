import { Button } from "./ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "./ui/dialog";

export type Answer = "save" | "discard" | "stay";

/** The guard's question: how many documents have pending changes, and where the answer goes. */
export interface Question {
  count: number;
  answer: (a: Answer) => void;
}

export function LeaveDialog({ question, saving }: { question: Question | null; saving: boolean }) {
  return (
    <Dialog
      open={question !== null}
      onOpenChange={(open) => {
        if (!open && !saving) question?.answer("stay");
      }}
    >
      <DialogContent showClose={false} aria-describedby="unsaved-changes-text">
        <DialogHeader>
          <DialogTitle>Perubahan belum disimpan</DialogTitle>
          <DialogDescription id="unsaved-changes-text">
            {question?.count ?? 0} dokumen punya perubahan yang belum disimpan. Simpan sebelum pindah?
          </DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button variant="outline" disabled={saving} onClick={() => question?.answer("stay")}>
            Batal
          </Button>
          <Button variant="destructive" disabled={saving} onClick={() => question?.answer("discard")}>
            Buang
          </Button>
          <Button disabled={saving} onClick={() => question?.answer("save")}>
            {saving ? "Menyimpan..." : "Simpan"}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
