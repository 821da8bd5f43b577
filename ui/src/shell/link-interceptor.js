import { Fragment as _Fragment, jsx as _jsx } from "react/jsx-runtime";
import { useEffect } from "react";
import { openExternal } from "@/data/opener";
/**
 * The address a click should hand to the system's default handler, or null when the click is left
 * to the page: web addresses of another origin, and mail and telephone addresses.
 */
export function externalTarget(e, pageHref) {
    if (e.defaultPrevented || e.button !== 0)
        return null;
    if (e.metaKey || e.ctrlKey || e.shiftKey || e.altKey)
        return null;
    const start = e.target instanceof Element ? e.target : e.target instanceof Node ? e.target.parentElement : null;
    const link = start?.closest("a[href]");
    if (!link)
        return null;
    const href = link.getAttribute("href") ?? "";
    if (href === "" || href.startsWith("#") || link.hasAttribute("download"))
        return null;
    let url;
    let page;
    try {
        url = new URL(href, pageHref);
        page = new URL(pageHref);
    }
    catch {
        return null;
    }
    if (url.protocol === "mailto:" || url.protocol === "tel:")
        return url.href;
    if ((url.protocol === "http:" || url.protocol === "https:") && url.origin !== page.origin)
        return url.href;
    return null;
}
/** Sends clicks on external links to the opener instead of navigating the window. */
export function LinkInterceptor({ children }) {
    useEffect(() => {
        const onClick = (e) => {
            const url = externalTarget(e, window.location.href);
            if (!url)
                return;
            e.preventDefault();
            openExternal(url);
        };
        document.addEventListener("click", onClick, true);
        return () => document.removeEventListener("click", onClick, true);
    }, []);
    return _jsx(_Fragment, { children: children });
}
