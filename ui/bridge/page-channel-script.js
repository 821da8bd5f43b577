// @ts-check
// The page's side of the message channel: the bridge script puts this
// expression in place of its transport. Calls and replies cross between the
// page's world and the bridge world (bridge-world-script.js) as CustomEvents
// on the top window, each a string "<id>\n<text>" (a reply: "<id>\n<1 or
// 0><text>", 1 for a result, 0 for an error text). An event is dispatched at
// once, in the order sent: a call reaches the handler in the order the page
// made it, and a reply reaches the page before anything the host sent after
// it. Only scripts that can reach the top window can dispatch there: the
// page, and frames of its own origin, which can reach window.__FISKORA__ as
// well. A frame of another origin, or a sandboxed one, cannot touch the window.
(/** @returns {HostTransport} */ function () {
  "use strict";
  var origin = APP_ORIGIN;
  /** @type {Map<number, { resolve: (text: string) => void, reject: (error: Error) => void }>} */
  var pending = new Map();
  var next = 1;
  var foreign = location.origin !== origin;
  window.addEventListener("fiskora:reply", function (event) {
    var data = /** @type {CustomEvent} */ (event).detail;
    if (typeof data !== "string") return;
    var cut = data.indexOf("\n");
    var id = Number(data.slice(0, cut));
    var call = pending.get(id);
    if (cut < 0 || !call) return;
    pending.delete(id);
    var text = data.slice(cut + 2);
    if (data.charAt(cut + 1) === "1") call.resolve(text); else call.reject(new Error(text));
  });
  /** @param {string} detail */
  var send = function (detail) {
    window.dispatchEvent(new CustomEvent("fiskora:call", { detail: detail }));
  };
  return {
    post: function (text) {
      if (foreign) return Promise.reject(new Error("Commands are accepted only from the application's page"));
      return new Promise(function (resolve, reject) {
        var id = next++;
        pending.set(id, { resolve: resolve, reject: reject });
        send(id + "\n" + text);
      });
    },
    ready: function () {
      if (!foreign) send("ready");
    }
  };
})()
