// The save of a dialog that writes analysis documents (tax settings,
// benchmarks, notes): one footer and one way to run the writes.

import { useQueryClient } from "@/data/query-cache";
import { useState } from "react";
import { plainError } from "@/data/error-text";
import { toast } from "@/shell/notify";
import { Button } from "@/shell/ui/button";
import { DialogFooter } from "@/shell/ui/dialog";
import { analysisKey } from "./analysis-documents";

/**
 * Runs a dialog's writes: the dialog closes when they all succeed, a failure
 * is shown and the dialog stays; the cached list is read again either way,
 * since some writes may have gone through.
 */
export function useDialogSave(entityType: string, tickerId: string, failureTitle: string, onClose: () => void) {
  const queryClient = useQueryClient();
  const [saving, setSaving] = useState(false);
  const run = async (writes: () => Promise<void>) => {
    setSaving(true);
    try {
      await writes();
      onClose();
    } catch (error) {
      toast.error(failureTitle, { description: plainError(error) });
    } finally {
      setSaving(false);
      await queryClient.invalidateQueries({ queryKey: analysisKey(entityType, tickerId) });
    }
  };
  return { saving, run };
}

export function SaveFooter({ saving, onCancel, onSave }: { saving: boolean; onCancel: () => void; onSave: () => void }) {
  return (
    <DialogFooter>
      <Button variant="outline" onClick={onCancel}>
        Batal
      </Button>
      <Button onClick={onSave} disabled={saving}>
        {saving ? "Menyimpan..." : "Simpan"}
      </Button>
    </DialogFooter>
  );
}
