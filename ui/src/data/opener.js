import { invoke } from "./bridge";
/** Hands an address to the system's default handler. */
export function openExternal(url) {
    invoke("plugin:opener|open_url", { url }).catch(() => {
        // Nothing to show: the address simply does not open.
    });
}
