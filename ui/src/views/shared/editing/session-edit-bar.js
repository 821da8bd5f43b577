import { Fragment as _Fragment, jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { Undo2 } from "lucide-react";
import { useState } from "react";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { EditBar } from "@/views/shared/edit-bar";
/** The edit bar wired to an editing session, with "Buang Perubahan" and the dialog of a failed save. */
export function SessionEditBar({ title, session, actions, }) {
    const [confirmDiscard, setConfirmDiscard] = useState(false);
    const count = session.pending.size;
    return (_jsxs(_Fragment, { children: [_jsx(EditBar, { title: title, pendingCount: count, isEditing: session.isEditing, isSaving: session.isSaving, onToggleEdit: session.toggleEdit, onSave: () => void session.save(), actions: actions, editActions: _jsxs(Button, { variant: "outline", size: "sm", disabled: count === 0 || session.isSaving, onClick: () => setConfirmDiscard(true), children: [_jsx(Undo2, {}), "Buang Perubahan"] }) }), _jsx(Dialog, { open: confirmDiscard, onOpenChange: setConfirmDiscard, children: _jsxs(DialogContent, { showClose: false, "aria-describedby": "discard-changes-text", children: [_jsxs(DialogHeader, { children: [_jsx(DialogTitle, { children: "Buang perubahan?" }), _jsxs(DialogDescription, { id: "discard-changes-text", children: [count, " dokumen punya perubahan yang belum disimpan. Semua perubahan itu dibuang dan nilai tersimpan ditampilkan lagi."] })] }), _jsxs(DialogFooter, { children: [_jsx(Button, { variant: "outline", onClick: () => setConfirmDiscard(false), children: "Batal" }), _jsx(Button, { variant: "destructive", onClick: () => {
                                        session.discard();
                                        setConfirmDiscard(false);
                                    }, children: "Buang" })] })] }) }), _jsx(Dialog, { open: session.saveError !== null, onOpenChange: (open) => !open && session.dismissSaveError(), children: _jsxs(DialogContent, { role: "alertdialog", showClose: false, "aria-describedby": "save-failed-text", children: [_jsxs(DialogHeader, { children: [_jsx(DialogTitle, { children: "Penyimpanan gagal" }), _jsx(DialogDescription, { id: "save-failed-text", children: session.saveError })] }), _jsx("p", { className: "text-sm text-muted-foreground", children: "Perubahan Anda tidak hilang: semuanya masih menunggu dan bisa disimpan lagi." }), _jsx(DialogFooter, { children: _jsx(Button, { onClick: session.dismissSaveError, children: "Tutup" }) })] }) })] }));
}
