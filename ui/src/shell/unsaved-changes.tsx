// The guard on unsaved changes. An editing view registers what it has
// pending; whatever would take the user away from it (a route change, a
// plain link that reloads the page, the reload keys, the window's close
// button, a switch of the active client) first asks in one in-page dialog:
// "Simpan" saves and then goes, "Buang" drops the changes and goes, "Batal"
// stays with everything pending.
//
//   const { confirmLeave } = useUnsavedChangesGuard();
//   if (await confirmLeave()) switchClient(id);   // true: nothing pending, saved, or dropped

import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
  type RefObject,
} from "react";
import { exitProgram } from "@/data/process";
import type { Question } from "./leave-dialog";
import { lazyPart } from "./lazy-part";
import { useNavigationGuard } from "./router";

/** What an editing view lends the guard while it is shown. */
export interface UnsavedChangesSource {
  /** The number of documents with pending changes (0: nothing to ask about). */
  pendingCount(): number;
  /** Saves every pending change; false when the save failed (the view shows why). */
  save(): Promise<boolean>;
  discard(): void;
}

export interface UnsavedChangesGuard {
  /**
   * Resolves true when the caller may go on (nothing pending, or the user
   * saved or dropped the changes), false when the user chose to stay or the
   * save failed.
   */
  confirmLeave(): Promise<boolean>;
  /** Lends a view's changes to the guard; returns the function that takes them back. */
  register(source: UnsavedChangesSource): () => void;
}

const GuardContext = createContext<UnsavedChangesGuard | null>(null);

const PASS: UnsavedChangesGuard = {
  confirmLeave: () => Promise.resolve(true),
  register: () => () => {},
};

/** The guard of the page; without a provider (tests of a lone view) every leave is allowed. */
export function useUnsavedChangesGuard(): UnsavedChangesGuard {
  return useContext(GuardContext) ?? PASS;
}

/** Registers a view's changes with the guard for as long as the view is shown. */
export function useRegisterUnsavedChanges(source: UnsavedChangesSource): void {
  const { register } = useUnsavedChangesGuard();
  const latest = useRef(source);
  latest.current = source;
  useEffect(
    () =>
      register({
        pendingCount: () => latest.current.pendingCount(),
        save: () => latest.current.save(),
        discard: () => latest.current.discard(),
      }),
    [register],
  );
}

declare global {
  interface Window {
    /** Asked by the host when the window manager wants to close the window; false keeps it open. */
    __fiskoraCanClose?: () => boolean;
  }
}

// The question's code loads the first time it is asked.
const LeaveDialog = lazyPart(
  () => import("./leave-dialog").then((m) => m.LeaveDialog),
  (p: { question: Question | null; saving: boolean }) => p.question !== null,
);

/** Asks once what to do with the pending changes; a second request while it is open waits for the same answer. */
function useLeaveQuestion(sources: RefObject<Set<UnsavedChangesSource>>, pendingCount: () => number) {
  const [question, setQuestion] = useState<Question | null>(null);
  const [saving, setSaving] = useState(false);
  const asking = useRef<Promise<boolean> | null>(null);

  const confirmLeave = useCallback((): Promise<boolean> => {
    const count = pendingCount();
    if (count === 0) return Promise.resolve(true);
    // A second request while the question is open waits for the same answer.
    if (asking.current) return asking.current;
    const answered = new Promise<boolean>((resolve) => {
      setQuestion({
        count,
        answer: (a) => {
          if (a === "stay") {
            resolve(false);
            return;
          }
          if (a === "discard") {
            for (const s of sources.current) s.discard();
            resolve(true);
            return;
          }
          setSaving(true);
          void Promise.all([...sources.current].map((s) => s.save()))
            .then((results) => resolve(results.every(Boolean)), () => resolve(false))
            .finally(() => setSaving(false));
        },
      });
    }).finally(() => {
      asking.current = null;
      setQuestion(null);
    });
    asking.current = answered;
    return answered;
  }, [pendingCount]);

  return { question, saving, confirmLeave };
}

/** The window's close button: the host asks the page first and closes at once on true. */
function useWindowCloseQuestion(pendingCount: () => number, confirmLeave: () => Promise<boolean>) {
  useEffect(() => {
    window.__fiskoraCanClose = () => {
      if (pendingCount() === 0) return true;
      void confirmLeave().then((go) => {
        if (go) void exitProgram();
      });
      return false;
    };
    return () => {
      delete window.__fiskoraCanClose;
    };
  }, [pendingCount, confirmLeave]);

}

/** A plain link (not the router's), the reload keys and any other unload of the page. */
function usePageLeaveQuestion(pendingCount: () => number, confirmLeave: () => Promise<boolean>) {
  useEffect(() => {
    const onClick = (e: MouseEvent) => {
      if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.ctrlKey || e.shiftKey || e.altKey) return;
      const start = e.target instanceof Element ? e.target : null;
      const link = start?.closest("a[href]");
      if (!(link instanceof HTMLAnchorElement) || link.target !== "" || pendingCount() === 0) return;
      const url = new URL(link.href, window.location.href);
      if (url.origin !== window.location.origin) return;
      e.preventDefault();
      void confirmLeave().then((go) => {
        if (go) window.location.assign(url.href);
      });
    };
    const onKey = (e: KeyboardEvent) => {
      const reload = e.key === "F5" || ((e.ctrlKey || e.metaKey) && (e.key === "r" || e.key === "R"));
      if (!reload || pendingCount() === 0) return;
      e.preventDefault();
      void confirmLeave().then((go) => {
        if (go) window.location.reload();
      });
    };
    // Anything else that unloads the page (a script's reload) gets the web view's own question.
    const onBeforeUnload = (e: BeforeUnloadEvent) => {
      if (pendingCount() > 0) e.preventDefault();
    };
    // Bubbling at the document: the router's links have handled (and prevented) their clicks by then.
    document.addEventListener("click", onClick);
    window.addEventListener("keydown", onKey);
    window.addEventListener("beforeunload", onBeforeUnload);
    return () => {
      document.removeEventListener("click", onClick);
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("beforeunload", onBeforeUnload);
    };
  }, [pendingCount, confirmLeave]);

}

export function UnsavedChangesProvider({ children }: { children: ReactNode }) {
  const sources = useRef(new Set<UnsavedChangesSource>());

  const pendingCount = useCallback(() => {
    let n = 0;
    for (const s of sources.current) n += s.pendingCount();
    return n;
  }, []);

  const register = useCallback((source: UnsavedChangesSource) => {
    sources.current.add(source);
    return () => {
      sources.current.delete(source);
    };
  }, []);

  const { question, saving, confirmLeave } = useLeaveQuestion(sources, pendingCount);
  useWindowCloseQuestion(pendingCount, confirmLeave);
  usePageLeaveQuestion(pendingCount, confirmLeave);

  const guard = useMemo(() => ({ confirmLeave, register }), [confirmLeave, register]);
  // A route change to another page asks first (under the page's router; tests of parts have none).
  useNavigationGuard(() => (pendingCount() === 0 ? true : confirmLeave()));

  return (
    <GuardContext.Provider value={guard}>
      {children}
      <LeaveDialog question={question} saving={saving} />
    </GuardContext.Provider>
  );
}
