import { Eye, Pencil, Save } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "@/shell/ui/button";

export interface EditBarProps {
  title: ReactNode;
  pendingCount: number;
  isEditing: boolean;
  isSaving: boolean;
  onToggleEdit: () => void;
  onSave: () => void;
  /** Extra controls placed after the title (for instance a year list). */
  children?: ReactNode;
  /** Controls beside the save button, shown in edit mode only. */
  editActions?: ReactNode;
}

/** The bar above an editing view's table: title, pending count, Edit/View toggle and save. */
export function EditBar({ title, pendingCount, isEditing, isSaving, onToggleEdit, onSave, children, editActions }: EditBarProps) {
  return (
    <div className="flex flex-wrap items-center gap-3 border-b px-4 py-3">
      <h2 className="text-lg font-bold">{title}</h2>
      {children}
      <div className="ml-auto flex items-center gap-3">
        {pendingCount > 0 && (
          <span className="text-xs text-muted-foreground">{pendingCount} perubahan belum disimpan</span>
        )}
        <Button variant={isEditing ? "secondary" : "default"} size="sm" onClick={onToggleEdit}>
          {isEditing ? <Eye /> : <Pencil />}
          {isEditing ? "View" : "Edit"}
        </Button>
        {isEditing && editActions}
        {isEditing && (
          <Button size="sm" onClick={onSave} disabled={isSaving}>
            <Save />
            {isSaving ? "Menyimpan..." : "Simpan Semua"}
          </Button>
        )}
      </div>
    </div>
  );
}
