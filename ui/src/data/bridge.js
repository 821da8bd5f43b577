/** True when the desktop host loaded this page (it sets the flag before the page's script runs). */
export function isDesktopHost() {
    return typeof window !== "undefined" && window.__FISKORA_DESKTOP__ === true;
}
/**
 * Invokes a core command or host operation. A failed command rejects with the core's plain error
 * text; a missing or broken bridge rejects with an Error.
 */
export function invoke(cmd, args, onEvent) {
    const bridge = typeof window !== "undefined" ? window.__FISKORA__ : undefined;
    if (!bridge || typeof bridge.invoke !== "function") {
        return Promise.reject(new Error(`Host bridge unavailable: cannot invoke ${cmd}`));
    }
    try {
        return bridge.invoke(cmd, args ?? {}, onEvent);
    }
    catch (e) {
        return Promise.reject(e instanceof Error ? e : new Error(String(e)));
    }
}
/** Subscribes to a host event; returns the unsubscribe function (a no-op outside the host). */
export function listenHost(event, handler) {
    const bridge = typeof window !== "undefined" ? window.__FISKORA__ : undefined;
    if (!bridge || typeof bridge.listen !== "function")
        return () => { };
    return bridge.listen(event, handler);
}
