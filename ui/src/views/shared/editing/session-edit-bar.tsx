import { Undo2 } from "lucide-react";
import { memo, useCallback, useMemo, useState, type ReactNode } from "react";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { EditBar } from "@/views/shared/edit-bar";
import type { EditingSession } from "./use-editing-session";

// Memoised, as are the dialogs below: a change of a figure draws none of them again while the
// pending count, the edit mode and the saving flag stay as they were.
const SessionBar = memo(EditBar);

/** The edit bar wired to an editing session, with "Buang Perubahan" and the dialog of a failed save. */
export function SessionEditBar<K, D>({
  title,
  session,
  actions,
}: {
  title: string;
  session: EditingSession<K, D>;
  /** Buttons at the right end of the title bar (export, print). */
  actions?: ReactNode;
}) {
  const [confirmDiscard, setConfirmDiscard] = useState(false);
  const count = session.pending.size;
  const { save, isSaving } = session;
  const onSave = useCallback(() => void save(), [save]);
  const editActions = useMemo(
    () => (
      <Button variant="outline" size="sm" disabled={count === 0 || isSaving} onClick={() => setConfirmDiscard(true)}>
        <Undo2 />
        Buang Perubahan
      </Button>
    ),
    [count, isSaving],
  );
  return (
    <>
      <SessionBar
        title={title}
        pendingCount={count}
        isEditing={session.isEditing}
        isSaving={isSaving}
        onToggleEdit={session.toggleEdit}
        onSave={onSave}
        actions={actions}
        editActions={editActions}
      />
      <DiscardDialog open={confirmDiscard} setOpen={setConfirmDiscard} count={count} discard={session.discard} />
      <SaveFailedDialog error={session.saveError} dismiss={session.dismissSaveError} />
    </>
  );
}

const DiscardDialog = memo(function DiscardDialog({
  open,
  setOpen,
  count,
  discard,
}: {
  open: boolean;
  setOpen: (open: boolean) => void;
  count: number;
  discard: () => void;
}) {
  return (
    <Dialog open={open} onOpenChange={setOpen}>
      <DialogContent showClose={false} aria-describedby="discard-changes-text">
        <DialogHeader>
          <DialogTitle>Buang perubahan?</DialogTitle>
          <DialogDescription id="discard-changes-text">
            {count} dokumen punya perubahan yang belum disimpan. Semua perubahan itu dibuang dan nilai tersimpan ditampilkan lagi.
          </DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button variant="outline" onClick={() => setOpen(false)}>
            Batal
          </Button>
          <Button
            variant="destructive"
            onClick={() => {
              discard();
              setOpen(false);
            }}
          >
            Buang
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
});

const SaveFailedDialog = memo(function SaveFailedDialog({ error, dismiss }: { error: string | null; dismiss: () => void }) {
  return (
    <Dialog open={error !== null} onOpenChange={(open) => !open && dismiss()}>
      <DialogContent role="alertdialog" showClose={false} aria-describedby="save-failed-text">
        <DialogHeader>
          <DialogTitle>Penyimpanan gagal</DialogTitle>
          <DialogDescription id="save-failed-text">{error}</DialogDescription>
        </DialogHeader>
        <p className="text-sm text-muted-foreground">Perubahan Anda tidak hilang: semuanya masih menunggu dan bisa disimpan lagi.</p>
        <DialogFooter>
          <Button onClick={dismiss}>Tutup</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
});
