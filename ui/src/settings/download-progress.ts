import { z } from "zod";

// The updater's channel messages, in the order it sends them.
export type DownloadEvent =
  | { event: "Started"; data: { contentLength?: number } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

const byteCount = z.number().finite().nonnegative();

const DownloadEventSchema = z.discriminatedUnion("event", [
  z.object({
    event: z.literal("Started"),
    data: z
      .object({ contentLength: byteCount.nullish() })
      .nullish()
      .transform((d) =>
        d?.contentLength == null ? {} : { contentLength: d.contentLength },
      ),
  }),
  z.object({
    event: z.literal("Progress"),
    data: z.object({ chunkLength: byteCount }),
  }),
  z.object({ event: z.literal("Finished") }),
]);

/** Reads one channel message; anything that is not a known event gives null. */
export function parseDownloadEvent(message: unknown): DownloadEvent | null {
  const parsed = DownloadEventSchema.safeParse(message);
  return parsed.success ? parsed.data : null;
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
