import { isRecord } from "./document";
export const LOG_EVENT = "log://log";
// The host sends the level as a number, 1 (trace) to 5 (error).
const LEVEL_NAMES = ["TRACE", "DEBUG", "INFO", "WARN", "ERROR"];
function readLogLine(payload) {
    if (!isRecord(payload) || typeof payload.message !== "string")
        return null;
    const level = typeof payload.level === "number" ? LEVEL_NAMES[payload.level - 1] : undefined;
    return { level: level ?? "LOG", message: payload.message };
}
/**
 * Hands every log record the program writes from now on to `onLine`, until the returned function is
 * called. The host forwards records only while the page listens. Without the desktop host nothing
 * arrives.
 */
export function listenToLog(onLine) {
    const bridge = typeof window !== "undefined" ? window.__FISKORA__ : undefined;
    if (!bridge || typeof bridge.listen !== "function")
        return () => { };
    return bridge.listen(LOG_EVENT, (payload) => {
        const line = readLogLine(payload);
        if (line)
            onLine(line);
    });
}
