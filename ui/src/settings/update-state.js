export const initialUpdateState = {
    checking: false,
    offered: null,
    dismissed: false,
    progress: 0,
    downloading: false,
    finished: false,
};
export function updateReducer(state, action) {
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
            if (!state.offered || state.downloading)
                return state;
            return { ...state, downloading: true, progress: 0 };
        case "progress":
            return state.downloading ? { ...state, progress: action.percent } : state;
        case "download-finished":
            if (!state.downloading && !state.finished)
                return state;
            return { ...state, downloading: false, finished: true };
        case "download-failed":
            // The offer stays, so the update dialog shows again. The host reports
            // "Finished" before it installs, so an install failure also takes back
            // the finished dialog rather than leave "Selesai!" standing.
            return { ...state, downloading: false, finished: false };
    }
}
/** Which of the three dialogs the state shows; at most one at a time. */
export function openDialog(state) {
    if (state.finished)
        return "finished";
    if (state.downloading)
        return "download";
    if (state.offered && !state.dismissed)
        return "update";
    return null;
}
