import type { ReactNode } from "react";
import { EditBar } from "@/views/shared/edit-bar";
import type { EditingSession } from "./use-editing-session";

/** The edit bar wired to an editing session. */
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
  return (
    <EditBar
      title={title}
      pendingCount={session.pending.size}
      isEditing={session.isEditing}
      isSaving={session.isSaving}
      onToggleEdit={session.toggleEdit}
      onSave={() => void session.save()}
      actions={actions}
    />
  );
}
