import type { OfferedUpdate } from "@/data/updater";

export interface UpdateState {
  checking: boolean;
  offered: OfferedUpdate | null;
  // "Nanti Saja" hides the offer until the next check; the offer itself stays.
  dismissed: boolean;
  progress: number;
  downloading: boolean;
  finished: boolean;
}

export const initialUpdateState: UpdateState = {
  checking: false,
  offered: null,
  dismissed: false,
  progress: 0,
  downloading: false,
  finished: false,
};

export type UpdateAction =
  | { type: "check-started" }
  | { type: "check-found"; update: OfferedUpdate }
  | { type: "check-ended" }
  | { type: "dismissed" }
  | { type: "download-started" }
  | { type: "progress"; percent: number }
  | { type: "download-finished" }
  | { type: "download-failed" };

export function updateReducer(
  state: UpdateState,
  action: UpdateAction,
): UpdateState {
  switch (action.type) {
    case "check-started":
      return {
        ...state,
        checking: true,
        offered: null,
        dismissed: false,
        finished: false,
        progress: 0,
      };
    case "check-found":
      return { ...state, checking: false, offered: action.update };
    case "check-ended":
      return { ...state, checking: false };
    case "dismissed":
      return { ...state, dismissed: true };
    case "download-started":
      // Only an offered update can be downloaded; a retry starts from 0%.
      if (!state.offered || state.downloading) return state;
      return { ...state, downloading: true, progress: 0 };
    case "progress":
      return state.downloading ? { ...state, progress: action.percent } : state;
    case "download-finished":
      if (!state.downloading && !state.finished) return state;
      return { ...state, downloading: false, finished: true };
    case "download-failed":
      // The offer stays, so the update dialog shows again. The host reports
      // "Finished" before it installs, so an install failure also takes back
      // the finished dialog rather than leave "Selesai!" standing.
      return { ...state, downloading: false, finished: false };
  }
}

export type OpenDialog = "update" | "download" | "finished" | null;

/** Which of the three dialogs the state shows; at most one at a time. */
export function openDialog(state: UpdateState): OpenDialog {
  if (state.finished) return "finished";
  if (state.downloading) return "download";
  if (state.offered && !state.dismissed) return "update";
  return null;
}
