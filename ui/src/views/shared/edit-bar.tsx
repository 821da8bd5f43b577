import { Eye, Pencil, Save } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "@/shell/ui/button";
import { ViewTitleBar } from "@/shell/view-title-bar";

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
  /** Buttons at the right end of the title bar (export, print). */
  actions?: ReactNode;
}

/** The bar above an editing view's table: title, pending count, Edit/View toggle and save. */
export function EditBar({
  title,
  pendingCount,
  isEditing,
  isSaving,
  onToggleEdit,
  onSave,
  children,
  editActions,
  actions,
}: EditBarProps) {
  return (
    <ViewTitleBar title={title} actions={actions}>
      {children}
      <div className="ml-auto flex items-center gap-3">
        {pendingCount > 0 && (
          <span className="text-xs text-muted-foreground">{pendingCount} perubahan belum disimpan</span>
        )}
        <Button variant={isEditing ? "secondary" : "default"} size="sm" onClick={onToggleEdit} aria-keyshortcuts="Control+E">
          {isEditing ? <Eye /> : <Pencil />}
          {isEditing ? "Lihat" : "Ubah"}
        </Button>
        {isEditing && editActions}
        {isEditing && (
          <Button size="sm" onClick={onSave} disabled={isSaving || pendingCount === 0} aria-keyshortcuts="Control+S">
            <Save />
            {isSaving ? "Menyimpan..." : "Simpan Semua"}
          </Button>
        )}
      </div>
    </ViewTitleBar>
  );
}
