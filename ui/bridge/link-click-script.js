// @ts-check
// The opener's link clicks: a primary click on a link to an http(s), mailto or
// tel address that would open a new window (target _blank, Ctrl or Shift) is
// cancelled and handed to the opener instead.
(function () {
  "use strict";
  var protocols = ["http:", "https:", "mailto:", "tel:"];
  document.addEventListener("click", function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return;
    var path = event.composedPath ? event.composedPath() : [];
    /** @type {HTMLAnchorElement | SVGAElement | null} */
    var link = null;
    for (var i = 0; i < path.length; i++) {
      var el = /** @type {any} */ (path[i]);
      if (el && el.localName === "a" && el.hasAttribute && el.hasAttribute("href")) { link = el; break; }
    }
    if (!link) return;
    if (!(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    var url;
    try {
      var href = typeof link.href === "string" ? link.href : link.href.baseVal;
      url = new URL(href, document.baseURI);
    } catch { return; }
    if (protocols.indexOf(url.protocol) < 0) return;
    event.preventDefault();
    /** @type {FiskoraBridge} */ (window.__FISKORA__).invoke("plugin:opener|open_url", { url: url.href }).catch(function (e) {
      console.error("[opener]", e);
    });
  });
})();
