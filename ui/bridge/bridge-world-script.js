// @ts-check
// Runs in the bridge world of the top frame at document start, the only world
// that holds the host's message handlers: takes the calls that the page's side
// of the channel (page-channel-script.js) dispatches on the top window of the
// application's origin, hands them to the call handler and dispatches each
// reply back the same way.
(function () {
  "use strict";
  if (location.origin !== APP_ORIGIN) return;
  var handlers = window.webkit.messageHandlers;
  /**
   * @param {string} id
   * @param {boolean} ok
   * @param {string | null | undefined} text
   */
  var answer = function (id, ok, text) {
    window.dispatchEvent(new CustomEvent("fiskora:reply", { detail: id + "\n" + (ok ? "1" : "0") + (text == null ? "" : text) }));
  };
  window.addEventListener("fiskora:call", function (event) {
    var data = /** @type {CustomEvent} */ (event).detail;
    if (typeof data !== "string") return;
    if (data === "ready") {
      handlers.fiskora_ready.postMessage("ready");
      return;
    }
    var cut = data.indexOf("\n");
    if (cut <= 0) return;
    var id = data.slice(0, cut);
    handlers.fiskora.postMessage(data.slice(cut + 1)).then(function (result) {
      answer(id, true, result);
    }, function (/** @type {any} */ error) {
      answer(id, false, error && typeof error.message === "string" ? error.message : String(error));
    });
  });
})();
