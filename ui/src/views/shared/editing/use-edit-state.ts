// The edits of an editing view: pending documents and undo history per
// ticker, and the stored copy each pending document was made from.

import { useCallback, useMemo, useRef, useState } from "react";
import { applyEdit, discardEdits, emptyEditState, redoEdit, undoEdit, type EditState, type StoredView } from "./edit-history";
import { basedOnCopy, type EditBases, type StoredCopy } from "./edit-bases";
import { overlay, pendingFor } from "./pending-changes";

export interface EditStateConfig<K, D> extends StoredCopy<K, D> {
  tickerId: string;
  readable: boolean;
  blank?: (key: K) => D;
}

export interface EditStateControl<K, D> {
  state: EditState<K, D>;
  setState: (update: (s: EditState<K, D>) => EditState<K, D>) => void;
  bases: EditBases<K, D>;
  setBases: (update: (b: EditBases<K, D>) => EditBases<K, D>) => void;
  pending: ReadonlyMap<K, D>;
  working: ReadonlyMap<K, D>;
  commitDocs: (docs: ReadonlyArray<readonly [K, D]>) => void;
  undo: () => void;
  redo: () => void;
  discard: () => void;
  /** The latest config, state and bases, for callbacks that outlive a render. */
  latest: { current: { config: EditStateConfig<K, D>; state: EditState<K, D>; bases: EditBases<K, D> } };
}

export function useEditState<K, D>(config: EditStateConfig<K, D>): EditStateControl<K, D> {
  const { tickerId, stored } = config;
  const [state, setState] = useState<EditState<K, D>>(emptyEditState);
  const [bases, setBases] = useState<EditBases<K, D>>(() => new Map());
  const latest = useRef({ config, state, bases });
  latest.current = { config, state, bases };

  const pending = useMemo(() => pendingFor(state.pending, tickerId), [state.pending, tickerId]);
  const working = useMemo(() => overlay(stored, pending), [stored, pending]);

  const storedView = (): StoredView<K, D> => ({ stored: latest.current.config.stored, blank: latest.current.config.blank });

  // Pending changes are filed under the ticker id they were made for: a later
  // ticker change can neither save nor show them under the other ticker.
  const commitDocs = useCallback((docs: ReadonlyArray<readonly [K, D]>) => {
    const { config: cfg, state: current } = latest.current;
    if (!cfg.readable) return;
    const owner = cfg.tickerId;
    const view = storedView();
    setBases((b) => basedOnCopy(b, owner, docs.map(([key]) => key), pendingFor(current.pending, owner), cfg));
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

  return { state, setState, bases, setBases, pending, working, commitDocs, undo, redo, discard, latest };
}
