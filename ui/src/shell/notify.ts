import type { ExternalToast, toast } from "sonner";

// Toasts from the code that runs before the toaster's own code has loaded (the start-up, the
// automatic backup, the client store): they wait until the toaster is up and then show in
// order, so that the toaster's library is not needed before the first view.

type Kind = "success" | "error" | "warning" | "info";
type Asked = [kind: Kind, message: string, options?: ExternalToast];

let show: ((...asked: Asked) => void) | null = null;
const waiting: Asked[] = [];

function ask(...asked: Asked) {
  if (show) show(...asked);
  else waiting.push(asked);
}

export const notify = {
  success: (message: string, options?: ExternalToast) => ask("success", message, options),
  error: (message: string, options?: ExternalToast) => ask("error", message, options),
  warning: (message: string, options?: ExternalToast) => ask("warning", message, options),
  info: (message: string, options?: ExternalToast) => ask("info", message, options),
};

/** The toaster, once mounted, takes the waiting toasts and every later one; the returned function gives them back. */
export function toasterUp(shown: typeof toast): () => void {
  const mine = (...[kind, message, options]: Asked) => void shown[kind](message, options);
  show = mine;
  for (const asked of waiting.splice(0)) mine(...asked);
  return () => {
    if (show === mine) show = null;
  };
}
