// A value that a view hands to parts that need it only now and then (a print,
// an open dialog), so that a change of it does not draw those parts again:
// they read it when they act, or follow it only while they show it.

import { useLayoutEffect, useState, useSyncExternalStore } from "react";

export interface LiveValue<T> {
  /** The value as the owner last drew it. */
  get: () => T;
  subscribe: (listener: () => void) => () => void;
}

class LiveBox<T> implements LiveValue<T> {
  private readonly listeners = new Set<() => void>();

  constructor(private current: T) {}

  get = (): T => this.current;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  set(value: T): void {
    if (Object.is(value, this.current)) return;
    this.current = value;
    for (const listener of [...this.listeners]) listener();
  }
}

/** The owner's side: one object for the component's life, holding `value` as of the last drawing. */
export function useLiveValue<T>(value: T): LiveValue<T> {
  const [live] = useState(() => new LiveBox(value));
  useLayoutEffect(() => live.set(value), [live, value]);
  return live;
}

/** A reader that shows the value: drawn again whenever it changes. */
export function useLive<T>(live: LiveValue<T>): T {
  return useSyncExternalStore(live.subscribe, live.get, live.get);
}
