// The page's router: one path at a time, kept in the window's history (or in memory for tests),
// with links, navigation and one guard that may hold a navigation until the user has answered.
//
//   <Router history={browserHistory()}> ... </Router>
//   const navigate = useNavigate(); navigate("/ratio");
//   const { pathname } = useLocation();

import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useSyncExternalStore } from "react";
import type { AnchorHTMLAttributes, MouseEvent, ReactNode } from "react";

export interface RouterHistory {
  readonly pathname: string;
  push(path: string): void;
  replace(path: string): void;
  /** Called when the path changes from outside (the window's back and forward); returns the unsubscribe. */
  listen(onPop: (path: string) => void): () => void;
}

/** The window's own history: the address bar path, pushState and popstate. */
export function browserHistory(): RouterHistory {
  return {
    get pathname() {
      return window.location.pathname;
    },
    push: (path) => window.history.pushState(null, "", path),
    replace: (path) => window.history.replaceState(null, "", path),
    listen(onPop) {
      const pop = () => onPop(window.location.pathname);
      window.addEventListener("popstate", pop);
      return () => window.removeEventListener("popstate", pop);
    },
  };
}

/** A history that lives in memory, for tests and parts drawn outside the program. */
export function memoryHistory(initial = "/"): RouterHistory & { readonly entries: readonly string[] } {
  const entries = [initial];
  return {
    get pathname() {
      return entries[entries.length - 1]!;
    },
    get entries() {
      return entries;
    },
    push: (path) => void entries.push(path),
    replace: (path) => void entries.splice(entries.length - 1, 1, path),
    listen: () => () => {},
  };
}

export interface NavigateOptions {
  replace?: boolean;
}

/** Asked before a navigation to another path; false (or a promise of false) keeps the page where it is. */
export type NavigationGuard = (from: string, to: string) => boolean | Promise<boolean>;

interface RouterValue {
  pathname: string;
  navigate(to: string, options?: NavigateOptions): void;
  setGuard(guard: NavigationGuard | null): void;
}

const RouterContext = createContext<RouterValue | null>(null);

/** Keeps the current path in the history and tells its readers when it changes. */
function createPathStore(history: RouterHistory) {
  const listeners = new Set<() => void>();
  let pathname = history.pathname;
  return {
    get: () => pathname,
    set(path: string) {
      pathname = path;
      for (const l of listeners) l();
    },
    subscribe(listener: () => void) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
}

export function Router({ history, children }: { history: RouterHistory; children: ReactNode }) {
  const store = useMemo(() => createPathStore(history), [history]);
  const pathname = useSyncExternalStore(store.subscribe, store.get, store.get);
  const guard = useRef<NavigationGuard | null>(null);

  const go = useCallback(
    async (to: string, commit: () => void) => {
      const from = store.get();
      if (to !== from && guard.current && !(await guard.current(from, to))) return false;
      commit();
      store.set(to);
      return true;
    },
    [store],
  );

  const navigate = useCallback(
    // A link to the shown path adds no entry to the history.
    (to: string, options: NavigateOptions = {}) =>
      void go(to, () => (options.replace || to === store.get() ? history.replace(to) : history.push(to))),
    [go, history, store],
  );

  // Back and forward have already moved the address: it goes back to the shown path while the
  // guard asks, and on to the new one if the guard lets it.
  useEffect(
    () =>
      history.listen((to) => {
        const from = store.get();
        if (!guard.current) return store.set(to);
        history.push(from);
        void go(to, () => history.push(to));
      }),
    [history, store, go],
  );

  const value = useMemo<RouterValue>(
    () => ({ pathname, navigate, setGuard: (g) => void (guard.current = g) }),
    [pathname, navigate],
  );
  return <RouterContext.Provider value={value}>{children}</RouterContext.Provider>;
}

function useRouter(): RouterValue {
  const router = useContext(RouterContext);
  if (!router) throw new Error("outside the page's router");
  return router;
}

export function useLocation(): { pathname: string } {
  return { pathname: useRouter().pathname };
}

export function useNavigate(): RouterValue["navigate"] {
  return useRouter().navigate;
}

/** Holds navigations to another path while `guard` says no; without a router it does nothing. */
export function useNavigationGuard(guard: NavigationGuard): void {
  const router = useContext(RouterContext);
  const latest = useRef(guard);
  latest.current = guard;
  const setGuard = router?.setGuard;
  useEffect(() => {
    if (!setGuard) return;
    setGuard((from, to) => latest.current(from, to));
    return () => setGuard(null);
  }, [setGuard]);
}

/** A link within the page: a plain click navigates here; a modified click is left to the window. */
export function Link({ to, onClick, ...props }: AnchorHTMLAttributes<HTMLAnchorElement> & { to: string }) {
  const navigate = useNavigate();
  const click = (e: MouseEvent<HTMLAnchorElement>) => {
    onClick?.(e);
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.ctrlKey || e.shiftKey || e.altKey) return;
    e.preventDefault();
    navigate(to);
  };
  return <a href={to} onClick={click} {...props} />;
}

/** Replaces the current path with `to` once drawn. */
export function Redirect({ to }: { to: string }) {
  const navigate = useNavigate();
  useEffect(() => navigate(to, { replace: true }), [navigate, to]);
  return null;
}
