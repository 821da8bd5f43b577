// The page's toasts: short notes in the corner that go by themselves. Anything may ask for one at
// any time, also before the toaster is drawn (the start-up, the automatic backup, the client
// store): they wait here until it is, and then show in order.
//
//   toast.success("Klien diarsipkan", { description: "FSK · PT Fiskora" });
//   toast.error("Gagal menyimpan PDF", { description: why, action: { label: "Coba lagi", onClick } });

import type { ReactNode } from "react";

export type ToastKind = "success" | "error" | "warning" | "info";

export interface ToastOptions {
  description?: ReactNode;
  /** One button on the toast; pressing it also closes the toast. */
  action?: { label: string; onClick(): void };
  /** How long it stays once shown, in ms (4 s unless given). */
  duration?: number;
}

export interface Toast extends ToastOptions {
  id: number;
  kind: ToastKind;
  message: string;
}

let toasts: readonly Toast[] = [];
let nextId = 1;
const listeners = new Set<() => void>();

function publish(next: readonly Toast[]) {
  toasts = next;
  for (const l of listeners) l();
}

function ask(kind: ToastKind, message: string, options: ToastOptions = {}): number {
  const id = nextId++;
  publish([...toasts, { ...options, id, kind, message }]);
  return id;
}

export const toast = {
  success: (message: string, options?: ToastOptions) => ask("success", message, options),
  error: (message: string, options?: ToastOptions) => ask("error", message, options),
  warning: (message: string, options?: ToastOptions) => ask("warning", message, options),
  info: (message: string, options?: ToastOptions) => ask("info", message, options),
  dismiss: (id: number) => publish(toasts.filter((t) => t.id !== id)),
};

/** The toasts not yet gone, oldest first; for the toaster. */
export const currentToasts = () => toasts;

export function subscribeToasts(listener: () => void): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}
