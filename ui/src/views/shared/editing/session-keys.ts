// The editing session's keys: undo and redo, save and the edit switch, from
// anywhere in the view.

import { useEffect, useRef } from "react";

/** True for a key event typed into a field that keeps its own undo (a box, a text area). */
export function typedIntoField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || target.tagName === "INPUT" || target.tagName === "TEXTAREA" || target.tagName === "SELECT";
}

export type UndoKey = "undo" | "redo" | null;

export type SessionKey = "save" | "edit" | null;

type KeyState = { key: string; ctrlKey: boolean; metaKey: boolean; shiftKey: boolean; altKey: boolean };

/** Ctrl+S saves the view's changes; Ctrl+E switches between "Lihat" and "Ubah". */
export function sessionKey(e: KeyState): SessionKey {
  if (!(e.ctrlKey || e.metaKey) || e.altKey || e.shiftKey) return null;
  const key = e.key.toLowerCase();
  if (key === "s") return "save";
  if (key === "e") return "edit";
  return null;
}

/** Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo. */
export function undoKey(e: KeyState): UndoKey {
  if (!(e.ctrlKey || e.metaKey) || e.altKey) return null;
  const key = e.key.toLowerCase();
  if (key === "z") return e.shiftKey ? "redo" : "undo";
  if (key === "y" && !e.shiftKey) return "redo";
  return null;
}

// A dialog above the view (the guard's question) takes the keys.
const dialogOpen = () => document.querySelector("[role='dialog'], [role='alertdialog']") !== null;

/** Undo keys anywhere in the view except inside a field, which keeps its own undo. */
export function useUndoKeys(undo: () => void, redo: () => void): void {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const action = undoKey(e);
      if (!action || e.defaultPrevented || typedIntoField(e.target)) return;
      if (dialogOpen()) return;
      e.preventDefault();
      if (action === "undo") undo();
      else redo();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [undo, redo]);
}

/**
 * Save and the edit switch from anywhere in the view, an open cell included: its typed value is
 * committed first (the box commits when it loses focus). `hasPending` is asked after that commit.
 */
export function useSaveAndEditKeys(actions: { toggleEdit: () => void; save: () => Promise<boolean>; hasPending: () => boolean }): void {
  const latest = useRef(actions);
  latest.current = actions;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const action = sessionKey(e);
      if (!action || e.defaultPrevented) return;
      if (dialogOpen()) return;
      // The web view's own "save page" never applies here.
      e.preventDefault();
      const field = e.target instanceof HTMLElement && typedIntoField(e.target) ? e.target : null;
      field?.blur();
      // After the blur's commit has reached the session.
      setTimeout(() => {
        if (action === "edit") latest.current.toggleEdit();
        else if (latest.current.hasPending()) void latest.current.save();
      }, 0);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}
