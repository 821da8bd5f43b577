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

std::string page_channel_script() {
    return with_origin(R"JS((function () {
  var ORIGIN = @ORIGIN@;
  var pending = new Map();
  var next = 1;
  var foreign = location.origin !== ORIGIN;
  window.addEventListener("message", function (event) {
    var data = event.data;
    if (event.source !== window || event.origin !== ORIGIN || !data || data.fiskora !== "reply") return;
    var call = pending.get(data.id);
    if (!call) return;
    pending.delete(data.id);
    if (data.ok) call.resolve(data.text); else call.reject(new Error(data.text));
  });
  return {
    post: function (text) {
      if (foreign) return Promise.reject(new Error("Commands are accepted only from the application's page"));
      return new Promise(function (resolve, reject) {
        var id = next++;
        pending.set(id, { resolve: resolve, reject: reject });
        window.postMessage({ fiskora: "call", id: id, text: text }, ORIGIN);
      });
    },
    ready: function () {
      if (!foreign) window.postMessage({ fiskora: "ready" }, ORIGIN);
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
    window.postMessage({ fiskora: "reply", id: id, ok: ok, text: text }, ORIGIN);
  };
  window.addEventListener("message", function (event) {
    // Only the top frame's own window: a subframe posting to its parent is
    // another source, whatever its origin.
    var data = event.data;
    if (event.source !== window || event.origin !== ORIGIN || !data) return;
    if (data.fiskora === "ready") {
      handlers.fiskora_ready.postMessage("ready");
      return;
    }
    if (data.fiskora !== "call" || typeof data.text !== "string") return;
    var id = data.id;
    handlers.fiskora.postMessage(data.text).then(function (result) {
      answer(id, true, result);
    }, function (error) {
      answer(id, false, error && typeof error.message === "string" ? error.message : String(error));
    });
  });
})();)JS");
}

} // namespace fiskora::host::webkitgtk
