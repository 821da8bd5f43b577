// Test stand-in for the host operations of the about page and the silent
// check. Each handler may return a value, a promise, or throw a plain text
// (which becomes the rejection, as the host's errors are plain texts).
export const release = { version: "0.0.2", date: "2026-12-10T00:00:00Z", body: null, currentVersion: "0.0.1" };
export function installUpdaterHost(handlers) {
    const calls = [];
    const listeners = new Map();
    window.__FISKORA_DESKTOP__ = true;
    window.__FISKORA__ = {
        invoke(cmd, args = {}, onEvent) {
            calls.push({ cmd, args, onEvent });
            const handler = handlers[cmd];
            if (!handler)
                return Promise.reject(`Command ${cmd} not found`);
            try {
                return Promise.resolve(handler(args, onEvent));
            }
            catch (error) {
                return Promise.reject(error);
            }
        },
        listen(event, handler) {
            const set = listeners.get(event) ?? new Set();
            set.add(handler);
            listeners.set(event, set);
            return () => set.delete(handler);
        },
    };
    return {
        calls,
        handlers,
        commands: () => calls.map((c) => c.cmd),
        emit: (event, payload) => listeners.get(event)?.forEach((h) => h(payload)),
        listeners: (event) => listeners.get(event)?.size ?? 0,
    };
}
/** A download that the test drives event by event, then settles. */
export function controlledDownload() {
    let emit = () => { };
    let settle = null;
    const handler = (_args, onEvent) => new Promise((resolve, reject) => {
        emit = onEvent ?? (() => { });
        settle = { resolve, reject };
    });
    return {
        handler,
        emit: (message) => emit(message),
        finish: () => settle?.resolve(null),
        fail: (error) => settle?.reject(error),
    };
}
