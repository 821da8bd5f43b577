import { jsx as _jsx } from "react/jsx-runtime";
import { createContext, useCallback, useContext, useEffect, useMemo, useState } from "react";
import { applyTheme, isThemeToggleKey, modeFrom, readStoredMode, resolveMode, storeMode, systemPrefersDark, THEME_STORAGE_KEY, toggledMode, watchSystemPreference, } from "./theme";
const ThemeContext = createContext(null);
export function ThemeProvider({ children }) {
    const [mode, setModeState] = useState(readStoredMode);
    const [prefersDark, setPrefersDark] = useState(systemPrefersDark);
    const resolved = resolveMode(mode, prefersDark);
    useEffect(() => {
        applyTheme(resolved);
    }, [resolved]);
    useEffect(() => {
        if (mode !== "system")
            return;
        setPrefersDark(systemPrefersDark());
        return watchSystemPreference(() => setPrefersDark(systemPrefersDark()));
    }, [mode]);
    const setMode = useCallback((next) => {
        storeMode(next);
        setModeState(next);
    }, []);
    useEffect(() => {
        const onKey = (e) => {
            if (!isThemeToggleKey(e))
                return;
            setModeState((current) => {
                const next = toggledMode(current, systemPrefersDark());
                storeMode(next);
                return next;
            });
        };
        const onStorage = (e) => {
            if (e.key === THEME_STORAGE_KEY)
                setModeState(modeFrom(e.newValue));
        };
        window.addEventListener("keydown", onKey);
        window.addEventListener("storage", onStorage);
        return () => {
            window.removeEventListener("keydown", onKey);
            window.removeEventListener("storage", onStorage);
        };
    }, []);
    const value = useMemo(() => ({ mode, resolved, setMode }), [mode, resolved, setMode]);
    return _jsx(ThemeContext.Provider, { value: value, children: children });
}
export function useTheme() {
    const ctx = useContext(ThemeContext);
    if (!ctx)
        throw new Error("useTheme needs a ThemeProvider");
    return ctx;
}
