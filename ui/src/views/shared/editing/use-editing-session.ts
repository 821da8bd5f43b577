// State of an editing view: the working copy (stored map with the pending
// documents laid over it), pending changes per ticker, edit mode and saving.

import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useMemo, useRef, useState } from "react";
import { emptyPending, overlay, pendingFor, withoutWritten, withPending, type PendingChanges } from "./pending-changes";
import { writePending, type SavePlan } from "./save-loop";

export interface EditingSessionConfig<K, D> {
  tickerId: string;
  stored: ReadonlyMap<K, D>;
  queryKey: (tickerId: string) => readonly unknown[];
  /** The save of one ticker's pending entries (given in first-change order). */
  planSave: (tickerId: string, entries: ReadonlyArray<readonly [K, D]>) => SavePlan<K, D>;
}

export interface EditingSession<K, D> {
  working: ReadonlyMap<K, D>;
  pending: ReadonlyMap<K, D>;
  isEditing: boolean;
  isSaving: boolean;
  toggleEdit: () => void;
  /** Records changed documents as pending, in order. */
  commitDocs: (docs: ReadonlyArray<readonly [K, D]>) => void;
  save: () => Promise<void>;
}

export function useEditingSession<K, D>(config: EditingSessionConfig<K, D>): EditingSession<K, D> {
  const { tickerId, stored } = config;
  const queryClient = useQueryClient();
  const [pendingState, setPendingState] = useState<PendingChanges<K, D>>(emptyPending);
  const [isEditing, setEditing] = useState(false);
  const [isSaving, setSaving] = useState(false);
  const savingRef = useRef(false);
  const latest = useRef({ config, pendingState });
  latest.current = { config, pendingState };

  const pending = useMemo(() => pendingFor(pendingState, tickerId), [pendingState, tickerId]);
  const working = useMemo(() => overlay(stored, pending), [stored, pending]);

  const toggleEdit = useCallback(() => setEditing((on) => !on), []);

  // Pending changes are filed under the ticker id they were made for: a later
  // ticker change can neither save nor show them under the other ticker.
  const commitDocs = useCallback((docs: ReadonlyArray<readonly [K, D]>) => {
    const owner = latest.current.config.tickerId;
    setPendingState((state) => docs.reduce((s, [key, doc]) => withPending(s, owner, key, doc), state));
  }, []);

  const save = useCallback(async () => {
    const { config: cfg, pendingState: state } = latest.current;
    const owner = cfg.tickerId;
    const entries = [...pendingFor(state, owner)];
    if (entries.length === 0 || savingRef.current) return;
    savingRef.current = true;
    setSaving(true);
    try {
      const outcome = await writePending(cfg.planSave(owner, entries));
      if (outcome.ok) {
        // Read the map again before dropping the written entries, so the
        // cells never fall back to the old stored values in between.
        await queryClient.invalidateQueries({ queryKey: cfg.queryKey(owner) });
        setPendingState((s) => withoutWritten(s, owner, outcome.written));
      } else {
        window.alert(`Gagal menyimpan: ${outcome.error}`);
      }
    } finally {
      savingRef.current = false;
      setSaving(false);
    }
  }, [queryClient]);

  return { working, pending, isEditing, isSaving, toggleEdit, commitDocs, save };
}
