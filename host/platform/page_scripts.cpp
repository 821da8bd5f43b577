#include "page_scripts.hpp"

#include "host_config.hpp"

#include <nlohmann/json.hpp>

namespace fiskora::host {

std::string bridge_script(std::string_view channel_script) {
    std::string script = R"JS((function () {
  "use strict";
  if (window.__FISKORA__) return;
  var transport = (@CHANNEL@);
  var listeners = new Map();
  var nextChannel = 1;

  function addListener(event, handler) {
    var set = listeners.get(event);
    if (!set) { set = new Set(); listeners.set(event, set); }
    set.add(handler);
    // The host forwards some events (the log) only while the page listens.
    if (set.size === 1 && !isChannel(event)) tellHost("plugin:event|listen", event);
    return function () { removeListener(event, handler); };
  }
  function removeListener(event, handler) {
    var set = listeners.get(event);
    if (!set) return;
    if (handler !== undefined) set.delete(handler);
    if (handler === undefined || set.size === 0) {
      listeners.delete(event);
      if (!isChannel(event)) tellHost("plugin:event|unlisten", event);
    }
  }
  function isChannel(event) { return String(event).indexOf("__channel__:") === 0; }
  function tellHost(cmd, event) {
    invoke(cmd, { event: String(event) }).catch(function () { /* no host: nothing to tell */ });
  }

  function invoke(cmd, args, onEvent) {
    var channel = null;
    var done = function () {};
    if (typeof onEvent === "function") {
      channel = nextChannel++;
      var stop = addListener("__channel__:" + channel, onEvent);
      // Channel messages that raced the reply still arrive.
      done = function () { setTimeout(stop, 1000); };
    }
    var text;
    try {
      text = JSON.stringify({ cmd: String(cmd), args: args == null ? {} : args, channel: channel });
    } catch (e) {
      done();
      return Promise.reject(String(e && e.message ? e.message : e));
    }
    var pending;
    try {
      pending = transport.post(text);
    } catch (e) {
      done();
      return Promise.reject(new Error("bridge unavailable: " + (e && e.message ? e.message : e)));
    }
    return pending.then(function (result) {
      done();
      return result == null || result === "" ? null : JSON.parse(result);
    }, function (error) {
      done();
      // The host's error text arrives wrapped in an Error; the page gets the text.
      throw error && typeof error.message === "string" ? error.message : String(error);
    });
  }

  function dispatch(event, payload) {
    var set = listeners.get(event);
    if (!set) return;
    Array.from(set).forEach(function (handler) {
      try { handler(payload); } catch (e) { console.error(e); }
    });
  }

  Object.defineProperty(window, "__FISKORA_DESKTOP__", { value: true, enumerable: true });
  Object.defineProperty(window, "__FISKORA__", {
    value: Object.freeze({ invoke: invoke, listen: addListener, unlisten: removeListener, __dispatch: dispatch }),
    enumerable: true
  });

  // document.cookie does nothing on a custom-scheme origin: keep the page's
  // cookies in its own storage (persistent ones in localStorage, session
  // ones in sessionStorage) so a cookie write behaves as written.
  if (location.protocol === @SCHEME@) {
    var KEY = "__fiskora_cookies__";
    var read = function (store) {
      try { return JSON.parse(store.getItem(KEY) || "{}") || {}; } catch (e) { return {}; }
    };
    var write = function (store, jar) {
      try { store.setItem(KEY, JSON.stringify(jar)); } catch (e) { /* storage full or off */ }
    };
    Object.defineProperty(Document.prototype, "cookie", {
      configurable: true,
      enumerable: true,
      get: function () {
        var now = Date.now();
        var persistent = read(localStorage);
        var session = read(sessionStorage);
        var out = [];
        var expired = false;
        Object.keys(persistent).forEach(function (name) {
          if (persistent[name].expires > now) {
            if (!(name in session)) out.push(name + "=" + persistent[name].value);
          } else { delete persistent[name]; expired = true; }
        });
        if (expired) write(localStorage, persistent);
        Object.keys(session).forEach(function (name) { out.push(name + "=" + session[name].value); });
        return out.join("; ");
      },
      set: function (text) {
        var parts = String(text).split(";");
        var pair = parts[0];
        var eq = pair.indexOf("=");
        var name = (eq < 0 ? "" : pair.slice(0, eq)).trim();
        var value = (eq < 0 ? pair : pair.slice(eq + 1)).trim();
        var expires = null;
        for (var i = 1; i < parts.length; i++) {
          var attr = parts[i].trim();
          var aeq = attr.indexOf("=");
          var key = (aeq < 0 ? attr : attr.slice(0, aeq)).trim().toLowerCase();
          var val = aeq < 0 ? "" : attr.slice(aeq + 1).trim();
          if (key === "max-age" && /^-?\d+$/.test(val)) {
            expires = Date.now() + Number(val) * 1000;
          } else if (key === "expires" && expires === null) {
            var at = Date.parse(val);
            if (!isNaN(at)) expires = at;
          }
        }
        var persistent = read(localStorage);
        var session = read(sessionStorage);
        delete persistent[name];
        delete session[name];
        if (expires === null) session[name] = { value: value };
        else if (expires > Date.now()) persistent[name] = { value: value, expires: expires };
        write(localStorage, persistent);
        write(sessionStorage, session);
      }
    });
  }

  var ready = function () { try { transport.ready(); } catch (e) { /* no host */ } };
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", ready, { once: true });
  } else {
    ready();
  }
})();)JS";
    const auto replace = [&script](std::string_view key, std::string_view value) {
        script.replace(script.find(key), key.size(), value);
    };
    replace("@CHANNEL@", channel_script);
    replace("@SCHEME@", nlohmann::json(std::string(page_scheme) + ":").dump());
    return script;
}

std::string_view link_click_script() {
    static constexpr std::string_view script = R"JS((function () {
  "use strict";
  var protocols = ["http:", "https:", "mailto:", "tel:"];
  document.addEventListener("click", function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return;
    var path = event.composedPath ? event.composedPath() : [];
    var link = null;
    for (var i = 0; i < path.length; i++) {
      var el = path[i];
      if (el && el.localName === "a" && el.hasAttribute && el.hasAttribute("href")) { link = el; break; }
    }
    if (!link) return;
    if (!(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    var url;
    try {
      var href = typeof link.href === "string" ? link.href : link.href.baseVal;
      url = new URL(href, document.baseURI);
    } catch (e) { return; }
    if (protocols.indexOf(url.protocol) < 0) return;
    event.preventDefault();
    window.__FISKORA__.invoke("plugin:opener|open_url", { url: url.href }).catch(function (e) {
      console.error("[opener]", e);
    });
  });
})();)JS";
    return script;
}

} // namespace fiskora::host
