export const THEME_STORAGE_KEY = "theme";
export const DEFAULT_THEME = "system";
const DARK_QUERY = "(prefers-color-scheme: dark)";
const NO_TRANSITIONS = "*,*::before,*::after{-webkit-transition:none!important;transition:none!important}";
export function isThemeMode(v) {
    return v === "dark" || v === "light" || v === "system";
}
/** The stored mode when it is one of the three, else the default. */
export function modeFrom(stored) {
    return isThemeMode(stored) ? stored : DEFAULT_THEME;
}
export function readStoredMode() {
    try {
        return modeFrom(window.localStorage.getItem(THEME_STORAGE_KEY));
    }
    catch {
        return DEFAULT_THEME;
    }
}
export function storeMode(mode) {
    try {
        window.localStorage.setItem(THEME_STORAGE_KEY, mode);
    }
    catch {
        // Storage may be unavailable; the mode still applies for this page.
    }
}
export function systemPrefersDark() {
    return typeof window.matchMedia === "function" && window.matchMedia(DARK_QUERY).matches;
}
export function watchSystemPreference(onChange) {
    if (typeof window.matchMedia !== "function")
        return () => { };
    const mql = window.matchMedia(DARK_QUERY);
    mql.addEventListener("change", onChange);
    return () => mql.removeEventListener("change", onChange);
}
export function resolveMode(mode, prefersDark) {
    if (mode === "system")
        return prefersDark ? "dark" : "light";
    return mode;
}
/** "dark" ↔ "light"; "system" becomes the opposite of the current system preference. */
export function toggledMode(mode, prefersDark) {
    return resolveMode(mode, prefersDark) === "dark" ? "light" : "dark";
}
function isEditableTarget(target) {
    if (!(target instanceof HTMLElement))
        return false;
    if (target.isContentEditable)
        return true;
    const tag = target.tagName;
    if (tag === "INPUT" || tag === "TEXTAREA" || tag === "SELECT")
        return true;
    // Drop-down lists drawn by the page (role listbox/combobox) take letters for type-ahead; a grid
    // takes them as the start of a cell's text, and the text roles are boxes drawn by the page.
    return (target.closest("[contenteditable='true'], [role='listbox'], [role='combobox'], [role='grid'], [role='gridcell'], [role='textbox'], [role='searchbox'], [role='spinbutton'], [role='menu']") !== null);
}
/** The theme key: "d" in either case, not repeated, no Meta/Ctrl/Alt, not typed into a field. */
export function isThemeToggleKey(e) {
    if (e.key !== "d" && e.key !== "D")
        return false;
    if (e.repeat || e.metaKey || e.ctrlKey || e.altKey)
        return false;
    return !isEditableTarget(e.target);
}
/** Sets the root class with every transition switched off around the change. */
export function applyTheme(resolved, doc = document) {
    const style = doc.createElement("style");
    style.appendChild(doc.createTextNode(NO_TRANSITIONS));
    doc.head.appendChild(style);
    const root = doc.documentElement;
    root.classList.remove("light", "dark");
    root.classList.add(resolved);
    // Forces a style pass so the change lands while transitions are off.
    void window.getComputedStyle(doc.body).opacity;
    requestAnimationFrame(() => requestAnimationFrame(() => style.remove()));
}
