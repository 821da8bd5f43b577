import { isRecord } from "@/data/document";

// The updater's channel messages, in the order it sends them.
export type DownloadEvent =
  | { event: "Started"; data: { contentLength?: number } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

const isByteCount = (v: unknown): v is number =>
  typeof v === "number" && Number.isFinite(v) && v >= 0;

/** Reads one channel message; anything that is not a known event gives null. */
export function parseDownloadEvent(message: unknown): DownloadEvent | null {
  if (!isRecord(message)) return null;
  const m = message;
  const data = isRecord(m.data) ? m.data : null;
  switch (m.event) {
    case "Started": {
      if (m.data != null && data === null) return null;
      const length = data?.contentLength;
      if (length == null) return { event: "Started", data: {} };
      return isByteCount(length)
        ? { event: "Started", data: { contentLength: length } }
        : null;
    }
    case "Progress":
      return data !== null && isByteCount(data.chunkLength)
        ? { event: "Progress", data: { chunkLength: data.chunkLength } }
        : null;
    case "Finished":
      return { event: "Finished" };
    default:
      return null;
  }
}

export interface DownloadProgress {
  downloaded: number;
  total: number | null;
  percent: number;
}

export const initialDownloadProgress: DownloadProgress = {
  downloaded: 0,
  total: null,
  percent: 0,
};

/**
 * Folds one event into the running counters. Without an announced size (or
 * with a size of 0) the percentage stays where it is; it never leaves 0..100,
 * even when the server sends more bytes than it announced.
 */
export function applyDownloadEvent(
  state: DownloadProgress,
  event: DownloadEvent,
): DownloadProgress {
  switch (event.event) {
    case "Started":
      return { ...state, total: event.data.contentLength ?? null };
    case "Progress": {
      const downloaded = state.downloaded + event.data.chunkLength;
      const percent =
        state.total && state.total > 0
          ? Math.min(100, Math.round((downloaded / state.total) * 100))
          : state.percent;
      return { ...state, downloaded, percent };
    }
    case "Finished":
      return state;
  }
}
