import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { Eye, Pencil, Save } from "lucide-react";
import { Button } from "@/shell/ui/button";
import { ViewTitleBar } from "@/shell/view-title-bar";
/** The bar above an editing view's table: title, pending count, Edit/View toggle and save. */
export function EditBar({ title, pendingCount, isEditing, isSaving, onToggleEdit, onSave, children, editActions, actions, }) {
    return (_jsxs(ViewTitleBar, { title: title, actions: actions, children: [children, _jsxs("div", { className: "ml-auto flex items-center gap-3", children: [pendingCount > 0 && (_jsxs("span", { className: "text-xs text-muted-foreground", children: [pendingCount, " perubahan belum disimpan"] })), _jsxs(Button, { variant: isEditing ? "secondary" : "default", size: "sm", onClick: onToggleEdit, "aria-keyshortcuts": "Control+E", children: [isEditing ? _jsx(Eye, {}) : _jsx(Pencil, {}), isEditing ? "Lihat" : "Ubah"] }), isEditing && editActions, isEditing && (_jsxs(Button, { size: "sm", onClick: onSave, disabled: isSaving || pendingCount === 0, "aria-keyshortcuts": "Control+S", children: [_jsx(Save, {}), isSaving ? "Menyimpan..." : "Simpan Semua"] }))] })] }));
}
