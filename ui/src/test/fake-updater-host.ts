// Test stand-in for the host operations of the about page and the silent
// check. Each handler may return a value, a promise, or throw a plain text
// (which becomes the rejection, as the host's errors are plain texts).

type Handler = (args: Record<string, unknown>, onEvent?: (message: unknown) => void) => unknown;

export interface UpdaterCall {
  cmd: string;
  args: Record<string, unknown>;
  onEvent?: (message: unknown) => void;
}

export interface FakeUpdaterHost {
  calls: UpdaterCall[];
  handlers: Record<string, Handler>;
  commands(): string[];
  /** Hands a host event to the page's listeners, as the host's dispatch does. */
  emit(event: string, payload: unknown): void;
  /** How many listeners the page has for an event now. */
  listeners(event: string): number;
}

export const release = { version: "0.0.2", date: "2026-12-10T00:00:00Z", body: null, currentVersion: "0.0.1" };

export function installUpdaterHost(handlers: Record<string, Handler>): FakeUpdaterHost {
  const calls: UpdaterCall[] = [];
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  window.__FISKORA_DESKTOP__ = true;
  window.__FISKORA__ = {
    invoke(cmd, args = {}, onEvent) {
      calls.push({ cmd, args, onEvent });
      const handler = handlers[cmd];
      if (!handler) return Promise.reject(`Command ${cmd} not found`);
      try {
        return Promise.resolve(handler(args, onEvent));
      } catch (error) {
        return Promise.reject(error);
      }
    },
    listen(event, handler) {
      const set = listeners.get(event) ?? new Set();
      set.add(handler);
      listeners.set(event, set);
      return () => set.delete(handler);
    },
  };
  return {
    calls,
    handlers,
    commands: () => calls.map((c) => c.cmd),
    emit: (event, payload) => listeners.get(event)?.forEach((h) => h(payload)),
    listeners: (event) => listeners.get(event)?.size ?? 0,
  };
}

/** A download that the test drives event by event, then settles. */
export function controlledDownload() {
  let emit: (message: unknown) => void = () => {};
  let settle: { resolve: (v: null) => void; reject: (e: unknown) => void } | null = null;
  const handler: Handler = (_args, onEvent) =>
    new Promise((resolve, reject) => {
      emit = onEvent ?? (() => {});
      settle = { resolve, reject };
    });
  return {
    handler,
    emit: (message: unknown) => emit(message),
    finish: () => settle?.resolve(null),
    fail: (error: unknown) => settle?.reject(error),
  };
}
