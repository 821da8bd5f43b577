#include "channel_scripts.hpp"

#include "host/platform/host_config.hpp"

#include <nlohmann/json.hpp>

#include <string_view>

namespace fiskora::host::webkitgtk {
namespace {

std::string with_origin(std::string script) {
    constexpr std::string_view key = "@ORIGIN@";
    const auto origin = nlohmann::json(page_origin()).dump();
    for (auto at = script.find(key); at != std::string::npos; at = script.find(key, at)) {
        script.replace(at, key.size(), origin);
    }
    return script;
}

} // namespace

// Calls and replies cross between the page's world and the bridge world as
// CustomEvents on the top window, each a string "<id>\n<text>" (a reply:
// "<id>\n<1 or 0><text>", 1 for a result, 0 for an error text). An event is
// dispatched at once, in the order sent: a call reaches the handler in the
// order the page made it, and a reply reaches the page before anything the
// host sent after it. Only scripts that can reach the top window can
// dispatch there: the page, and frames of its own origin, which can reach
// window.__FISKORA__ as well. A frame of another origin, or a sandboxed one,
// cannot touch the window (postMessage to it is ignored).
std::string page_channel_script() {
    return with_origin(R"JS((function () {
  var ORIGIN = @ORIGIN@;
  var pending = new Map();
  var next = 1;
  var foreign = location.origin !== ORIGIN;
  window.addEventListener("fiskora:reply", function (event) {
    var data = event.detail;
    if (typeof data !== "string") return;
    var cut = data.indexOf("\n");
    var id = Number(data.slice(0, cut));
    var call = pending.get(id);
    if (cut < 0 || !call) return;
    pending.delete(id);
    var text = data.slice(cut + 2);
    if (data.charAt(cut + 1) === "1") call.resolve(text); else call.reject(new Error(text));
  });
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
})())JS");
}

std::string bridge_world_script() {
    return with_origin(R"JS((function () {
  "use strict";
  var ORIGIN = @ORIGIN@;
  if (location.origin !== ORIGIN) return;
  var handlers = window.webkit.messageHandlers;
  var answer = function (id, ok, text) {
    window.dispatchEvent(new CustomEvent("fiskora:reply", { detail: id + "\n" + (ok ? "1" : "0") + (text == null ? "" : text) }));
  };
  window.addEventListener("fiskora:call", function (event) {
    var data = event.detail;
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
    }, function (error) {
      answer(id, false, error && typeof error.message === "string" ? error.message : String(error));
    });
  });
})();)JS");
}

} // namespace fiskora::host::webkitgtk
