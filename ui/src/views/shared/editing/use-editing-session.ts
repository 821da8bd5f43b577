// State of an editing view: the working copy (stored map with the pending
// documents laid over it), pending changes and undo history per ticker, edit
// mode, saving, the conflict of a save refused because someone else saved
// first, and the guard on leaving with changes pending. Each of these is a
// part of its own; this hook puts them together.

import { useCallback, useMemo, useState } from "react";
import { useRegisterUnsavedChanges } from "@/shell/unsaved-changes";
import { canRedo, canUndo } from "./edit-history";
import { changedUnderneath, type ServerChange } from "./edit-bases";
import type { LeafPath } from "./conflict-merge";
import { pendingFor } from "./pending-changes";
import { useSaveAndEditKeys, useUndoKeys } from "./session-keys";
import { useEditState } from "./use-edit-state";
import { conflictDocuments, useSessionSave, type ConflictChoice, type ConflictDocument, type SaveConfig } from "./use-session-save";

export { UNREAD_TEXT } from "./use-session-save";
export { sessionKey, undoKey, type SessionKey, type UndoKey } from "./session-keys";

export interface EditingSessionConfig<K, D> extends SaveConfig<K, D> {
  tickerId: string;
  stored: ReadonlyMap<K, D>;
  /** The entity id of each stored document, for a batch save. */
  ids: ReadonlyMap<K, string>;
  /** The `updated_at` of each stored document as read: the base a change of it is saved with. */
  bases: ReadonlyMap<K, string>;
  /**
   * False while the view's reads have not all succeeded: `stored` is then not what the store holds,
   * so nothing is recorded or saved (a save would create a second document for every key).
   */
  readable: boolean;
  /**
   * The document of a key that has nothing stored (what its cells show then): a change back to it
   * is no change. Without it, a key with nothing stored stays pending once changed.
   */
  blank?: (key: K) => D;
  /** How the loader makes its map from entities; lays a batch save's reply over the cached map. */
  build?: SaveConfig<K, D>["build"];
  /** The save of one ticker's pending entries (given in first-change order): one batch, all or nothing. */
  planSave: SaveConfig<K, D>["planSave"];
  /** How a key is named to the user (in the conflict and the notice of changes by others). */
  keyLabel?: (key: K) => string;
  /** How a value of a document is named in the conflict ("Jumlah"); else by the grid row that shows it, or its path. */
  cellLabel?: (key: K, path: LeafPath) => string | undefined;
}

export interface EditingSession<K, D> {
  stored: ReadonlyMap<K, D>;
  working: ReadonlyMap<K, D>;
  pending: ReadonlyMap<K, D>;
  isEditing: boolean;
  isSaving: boolean;
  canUndo: boolean;
  canRedo: boolean;
  /** The text of the last failed save, until the user closes its dialog. */
  saveError: string | null;
  dismissSaveError: () => void;
  toggleEdit: () => void;
  /** Records changed documents as one undo step; documents equal to the current ones are no change. */
  commitDocs: (docs: ReadonlyArray<readonly [K, D]>) => void;
  undo: () => void;
  redo: () => void;
  /** Drops every pending change of the active ticker. */
  discard: () => void;
  /** Writes the pending changes; false when the save failed. */
  save: () => Promise<boolean>;
  /** Pending documents that someone else saved after the change began: the copy it began on, and the new one. */
  serverChanges: ReadonlyMap<K, ServerChange<D>>;
  /** While a save was refused for a conflict: each document concerned, merged with the server's copy. */
  conflict: ConflictDocument<K, D>[] | null;
  /** Takes the chosen values and saves again on the server's new copy. */
  resolveConflict: (choose: ConflictChoice<K>) => Promise<boolean>;
  /** Closes the conflict; the changes stay pending. */
  dismissConflict: () => void;
  keyLabel: (key: K) => string;
  /** The view's own name of a value, where it gives one. */
  cellLabel: (key: K, path: LeafPath) => string | undefined;
}

export function useEditingSession<K, D>(config: EditingSessionConfig<K, D>): EditingSession<K, D> {
  const { tickerId, stored } = config;
  const control = useEditState(config);
  const { state, pending, working, commitDocs, undo, redo, discard } = control;
  const [isEditing, setEditing] = useState(false);
  const saving = useSessionSave(control);
  const { save } = saving;
  const toggleEdit = useCallback(() => setEditing((on) => !on), []);
  const hasPending = () => pendingFor(control.latest.current.state.pending, control.latest.current.config.tickerId).size;

  useUndoKeys(undo, redo);
  useSaveAndEditKeys({ toggleEdit, save, hasPending: () => hasPending() > 0 });
  useRegisterUnsavedChanges({ pendingCount: hasPending, save, discard });

  const { bases: editBases } = control;
  const { bases } = config;
  const serverChanges = useMemo(() => changedUnderneath(editBases, tickerId, pending, { stored, bases }), [editBases, tickerId, pending, stored, bases]);
  const { conflictOpen } = saving;
  const conflict = useMemo(
    () => (conflictOpen ? conflictDocuments(serverChanges, pending) : null),
    [conflictOpen, serverChanges, pending],
  );
  const { resolveConflict } = saving;

  return {
    stored,
    working,
    pending,
    isEditing,
    isSaving: saving.isSaving,
    canUndo: canUndo(state, tickerId),
    canRedo: canRedo(state, tickerId),
    saveError: saving.saveError,
    dismissSaveError: saving.dismissSaveError,
    toggleEdit,
    commitDocs,
    undo,
    redo,
    discard,
    save,
    serverChanges,
    conflict,
    resolveConflict: useCallback((choose: ConflictChoice<K>) => resolveConflict(conflict ?? [], choose), [resolveConflict, conflict]),
    dismissConflict: saving.dismissConflict,
    keyLabel: config.keyLabel ?? String,
    cellLabel: (key, path) => config.cellLabel?.(key, path),
  };
}
