import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The save of a dialog that writes analysis documents (tax settings,
// benchmarks, notes): one footer and one way to run the writes.
import { useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { toast } from "sonner";
import { Button } from "@/shell/ui/button";
import { DialogFooter } from "@/shell/ui/dialog";
import { analysisKey } from "./analysis-documents";
/**
 * Runs a dialog's writes: the dialog closes when they all succeed, a failure
 * is shown and the dialog stays; the cached list is read again either way,
 * since some writes may have gone through.
 */
export function useDialogSave(entityType, tickerId, failureTitle, onClose) {
    const queryClient = useQueryClient();
    const [saving, setSaving] = useState(false);
    const run = async (writes) => {
        setSaving(true);
        try {
            await writes();
            onClose();
        }
        catch (error) {
            toast.error(failureTitle, { description: String(error) });
        }
        finally {
            setSaving(false);
            await queryClient.invalidateQueries({ queryKey: analysisKey(entityType, tickerId) });
        }
    };
    return { saving, run };
}
export function SaveFooter({ saving, onCancel, onSave }) {
    return (_jsxs(DialogFooter, { children: [_jsx(Button, { variant: "outline", onClick: onCancel, children: "Batal" }), _jsx(Button, { onClick: onSave, disabled: saving, children: saving ? "Menyimpan..." : "Simpan" })] }));
}
