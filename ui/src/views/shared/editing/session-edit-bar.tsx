import { Undo2 } from "lucide-react";
import { useState, type ReactNode } from "react";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { EditBar } from "@/views/shared/edit-bar";
import type { EditingSession } from "./use-editing-session";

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
  return (
    <>
      <EditBar
        title={title}
        pendingCount={count}
        isEditing={session.isEditing}
        isSaving={session.isSaving}
        onToggleEdit={session.toggleEdit}
        onSave={() => void session.save()}
        actions={actions}
        editActions={
          <Button variant="outline" size="sm" disabled={count === 0 || session.isSaving} onClick={() => setConfirmDiscard(true)}>
            <Undo2 />
            Buang Perubahan
          </Button>
        }
      />
      <Dialog open={confirmDiscard} onOpenChange={setConfirmDiscard}>
        <DialogContent showClose={false} aria-describedby="discard-changes-text">
          <DialogHeader>
            <DialogTitle>Buang perubahan?</DialogTitle>
            <DialogDescription id="discard-changes-text">
              {count} dokumen punya perubahan yang belum disimpan. Semua perubahan itu dibuang dan nilai tersimpan ditampilkan lagi.
            </DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button variant="outline" onClick={() => setConfirmDiscard(false)}>
              Batal
            </Button>
            <Button
              variant="destructive"
              onClick={() => {
                session.discard();
                setConfirmDiscard(false);
              }}
            >
              Buang
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
      <Dialog open={session.saveError !== null} onOpenChange={(open) => !open && session.dismissSaveError()}>
        <DialogContent role="alertdialog" showClose={false} aria-describedby="save-failed-text">
          <DialogHeader>
            <DialogTitle>Penyimpanan gagal</DialogTitle>
            <DialogDescription id="save-failed-text">{session.saveError}</DialogDescription>
          </DialogHeader>
          <p className="text-sm text-muted-foreground">Perubahan Anda tidak hilang: semuanya masih menunggu dan bisa disimpan lagi.</p>
          <DialogFooter>
            <Button onClick={session.dismissSaveError}>Tutup</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </>
  );
}
