// State of an editing view: the working copy (stored map with the pending
// documents laid over it), pending changes and undo history per ticker, edit
// mode, saving, and the guard on leaving with changes pending.

import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { toast } from "sonner";
import { useRegisterUnsavedChanges } from "@/shell/unsaved-changes";
import {
  applyEdit,
  canRedo,
  canUndo,
  discardEdits,
  emptyEditState,
  redoEdit,
  undoEdit,
  type EditState,
  type StoredView,
} from "./edit-history";
import type { Entity } from "@/data/schemas";
import { withSavedEntities, type CachedMap } from "@/views/shared/loaders";
import { overlay, pendingFor, withoutWritten } from "./pending-changes";
import { writeBatch, type BatchSavePlan } from "./save-batch";

export interface EditingSessionConfig<K, D> {
  tickerId: string;
  stored: ReadonlyMap<K, D>;
  /** The entity id of each stored document, for a batch save. */
  ids: ReadonlyMap<K, string>;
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
  queryKey: (tickerId: string) => readonly unknown[];
  /** How the loader makes its map from entities; lays a batch save's reply over the cached map. */
  build?: (entities: readonly Entity[], ids: Map<K, string>) => Map<K, D>;
  /** The save of one ticker's pending entries (given in first-change order): one batch, all or nothing. */
  planSave: (tickerId: string, entries: ReadonlyArray<readonly [K, D]>, ids: ReadonlyMap<K, string>) => BatchSavePlan<K, D>;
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
}

/** Why a save waits while the view's documents could not be read. */
export const UNREAD_TEXT =
  "Gagal menyimpan: data tersimpan belum terbaca, jadi perubahan belum bisa dicocokkan dengannya. Pilih Coba lagi, lalu simpan.";

/** True for a key event typed into a field that keeps its own undo (a box, a text area). */
function typedIntoField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || target.tagName === "INPUT" || target.tagName === "TEXTAREA" || target.tagName === "SELECT";
}

export type UndoKey = "undo" | "redo" | null;

export type SessionKey = "save" | "edit" | null;

/** Ctrl+S saves the view's changes; Ctrl+E switches between "Lihat" and "Ubah". */
export function sessionKey(e: { key: string; ctrlKey: boolean; metaKey: boolean; shiftKey: boolean; altKey: boolean }): SessionKey {
  if (!(e.ctrlKey || e.metaKey) || e.altKey || e.shiftKey) return null;
  const key = e.key.toLowerCase();
  if (key === "s") return "save";
  if (key === "e") return "edit";
  return null;
}

/** Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo. */
export function undoKey(e: { key: string; ctrlKey: boolean; metaKey: boolean; shiftKey: boolean; altKey: boolean }): UndoKey {
  if (!(e.ctrlKey || e.metaKey) || e.altKey) return null;
  const key = e.key.toLowerCase();
  if (key === "z") return e.shiftKey ? "redo" : "undo";
  if (key === "y" && !e.shiftKey) return "redo";
  return null;
}

export function useEditingSession<K, D>(config: EditingSessionConfig<K, D>): EditingSession<K, D> {
  const { tickerId, stored } = config;
  const queryClient = useQueryClient();
  const [state, setState] = useState<EditState<K, D>>(emptyEditState);
  const [isEditing, setEditing] = useState(false);
  const [isSaving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const savingRef = useRef(false);
  const latest = useRef({ config, state });
  latest.current = { config, state };

  const pending = useMemo(() => pendingFor(state.pending, tickerId), [state.pending, tickerId]);
  const working = useMemo(() => overlay(stored, pending), [stored, pending]);

  const toggleEdit = useCallback(() => setEditing((on) => !on), []);

  const storedView = (): StoredView<K, D> => ({ stored: latest.current.config.stored, blank: latest.current.config.blank });

  // Pending changes are filed under the ticker id they were made for: a later
  // ticker change can neither save nor show them under the other ticker.
  const commitDocs = useCallback((docs: ReadonlyArray<readonly [K, D]>) => {
    if (!latest.current.config.readable) return;
    const owner = latest.current.config.tickerId;
    const view = storedView();
    setState((s) => applyEdit(s, owner, view, docs));
  }, []);

  const undo = useCallback(() => {
    if (!latest.current.config.readable) return;
    const owner = latest.current.config.tickerId;
    const view = storedView();
    setState((s) => undoEdit(s, owner, view));
  }, []);

  const redo = useCallback(() => {
    if (!latest.current.config.readable) return;
    const owner = latest.current.config.tickerId;
    const view = storedView();
    setState((s) => redoEdit(s, owner, view));
  }, []);

  const discard = useCallback(() => {
    const owner = latest.current.config.tickerId;
    setState((s) => discardEdits(s, owner));
  }, []);

  const save = useCallback(async (): Promise<boolean> => {
    const { config: cfg, state: current } = latest.current;
    const owner = cfg.tickerId;
    const entries = [...pendingFor(current.pending, owner)];
    if (entries.length === 0) return true;
    if (!cfg.readable) {
      setSaveError(UNREAD_TEXT);
      return false;
    }
    if (savingRef.current) return false;
    savingRef.current = true;
    setSaving(true);
    try {
      const outcome = await writeBatch(cfg.planSave(owner, entries, cfg.ids));
      if (!outcome.ok) {
        setSaveError(`Gagal menyimpan: ${outcome.error}`);
        return false;
      }
      // The reply holds what was stored: it refreshes the map (of every view that shares it)
      // without reading the list again. A reply of an unexpected form is read afresh instead.
      const key = cfg.queryKey(owner);
      const { build } = cfg;
      if (outcome.saved && build) {
        const saved = outcome.saved;
        queryClient.setQueryData<CachedMap<K, D>>(key, (cached) => withSavedEntities(cached, saved, build));
      } else {
        await queryClient.invalidateQueries({ queryKey: key });
      }
      setState((s) => ({ ...s, pending: withoutWritten(s.pending, owner, outcome.written) }));
      toast.success(`${outcome.written.size} dokumen tersimpan`);
      return true;
    } finally {
      savingRef.current = false;
      setSaving(false);
    }
  }, [queryClient]);

  // Undo keys anywhere in the view except inside a field, which keeps its own undo.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const action = undoKey(e);
      if (!action || e.defaultPrevented || typedIntoField(e.target)) return;
      // A dialog above the view (the guard's question) takes the keys.
      if (document.querySelector("[role='dialog'], [role='alertdialog']")) return;
      e.preventDefault();
      if (action === "undo") undo();
      else redo();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [undo, redo]);

  const keyActions = useRef({ toggleEdit, save });
  keyActions.current = { toggleEdit, save };
  // Save and the edit switch from anywhere in the view, an open cell included:
  // its typed value is committed first (the box commits when it loses focus).
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const action = sessionKey(e);
      if (!action || e.defaultPrevented) return;
      if (document.querySelector("[role='dialog'], [role='alertdialog']")) return;
      // The web view's own "save page" never applies here.
      e.preventDefault();
      const field = e.target instanceof HTMLElement && typedIntoField(e.target) ? e.target : null;
      field?.blur();
      // After the blur's commit has reached the session.
      setTimeout(() => {
        if (action === "edit") keyActions.current.toggleEdit();
        else if (pendingFor(latest.current.state.pending, latest.current.config.tickerId).size > 0) void keyActions.current.save();
      }, 0);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  useRegisterUnsavedChanges({
    pendingCount: () => pendingFor(latest.current.state.pending, latest.current.config.tickerId).size,
    save,
    discard,
  });

  return {
    stored,
    working,
    pending,
    isEditing,
    isSaving,
    canUndo: canUndo(state, tickerId),
    canRedo: canRedo(state, tickerId),
    saveError,
    dismissSaveError: useCallback(() => setSaveError(null), []),
    toggleEdit,
    commitDocs,
    undo,
    redo,
    discard,
    save,
  };
}
