// The active client survives a restart in the web view's storage, beside the theme.
export const ACTIVE_CLIENT_STORAGE_KEY = "active_ticker";
export function readRememberedClient() {
    try {
        return window.localStorage.getItem(ACTIVE_CLIENT_STORAGE_KEY);
    }
    catch {
        return null;
    }
}
export function rememberClient(id) {
    try {
        if (id)
            window.localStorage.setItem(ACTIVE_CLIENT_STORAGE_KEY, id);
        else
            window.localStorage.removeItem(ACTIVE_CLIENT_STORAGE_KEY);
    }
    catch {
        // Storage may be unavailable; the choice then holds for this page only.
    }
}
