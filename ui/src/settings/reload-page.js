/** Reloads the whole page; the interface starts again from the page start. */
export function reloadPage() {
    window.location.reload();
}
