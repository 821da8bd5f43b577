// @ts-check
// Runs at document start in the top frame, before the page's own script: the
// desktop flag, window.__FISKORA__ (invoke/listen/unlisten and the host's
// __dispatch), the cookie store for the custom-scheme origin, and the "ready"
// signal that releases queued host events. Before it installs the script, the
// host fills in the two names that host-scripts.d.ts declares: the backend's
// side of the message channel and the page's scheme (page_scripts.cpp).
(function () {
  "use strict";
  if (window.__FISKORA__) return;
  var transport = (HOST_CHANNEL);
  /** @type {Map<string, Set<EventHandler>>} */
  var listeners = new Map();
  var nextChannel = 1;

  /**
   * @param {string} event
   * @param {EventHandler} handler
   * @returns {() => void}
   */
  function addListener(event, handler) {
    var set = listeners.get(event);
    if (!set) { set = new Set(); listeners.set(event, set); }
    set.add(handler);
    // The host forwards some events (the log) only while the page listens.
    if (set.size === 1 && !isChannel(event)) tellHost("plugin:event|listen", event);
    return function () { removeListener(event, handler); };
  }
  /**
   * @param {string} event
   * @param {EventHandler} [handler] without one, every handler of the event
   */
  function removeListener(event, handler) {
    var set = listeners.get(event);
    if (!set) return;
    if (handler !== undefined) set.delete(handler);
    if (handler === undefined || set.size === 0) {
      listeners.delete(event);
      if (!isChannel(event)) tellHost("plugin:event|unlisten", event);
    }
  }
  /** @param {unknown} event */
  function isChannel(event) { return String(event).indexOf("__channel__:") === 0; }
  /**
   * @param {string} cmd
   * @param {unknown} event
   */
  function tellHost(cmd, event) {
    invoke(cmd, { event: String(event) }).catch(function () { /* no host: nothing to tell */ });
  }

  /** @param {any} e what a failed call threw */
  function messageOf(e) { return e && e.message ? e.message : e; }

  /**
   * @param {string} cmd
   * @param {unknown} [args]
   * @param {EventHandler} [onEvent] receives the command's channel messages
   * @returns {Promise<unknown>}
   */
  function invoke(cmd, args, onEvent) {
    /** @type {number | null} */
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
      return Promise.reject(String(messageOf(e)));
    }
    var pending;
    try {
      pending = transport.post(text);
    } catch (e) {
      done();
      return Promise.reject(new Error("bridge unavailable: " + messageOf(e)));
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

  /**
   * @param {string} event
   * @param {unknown} payload
   */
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
  if (location.protocol === PAGE_PROTOCOL) {
    var KEY = "__fiskora_cookies__";
    /**
     * @param {Storage} store
     * @returns {CookieJar}
     */
    var read = function (store) {
      try { return JSON.parse(store.getItem(KEY) || "{}") || {}; } catch { return {}; }
    };
    /**
     * @param {Storage} store
     * @param {CookieJar} jar
     */
    var write = function (store, jar) {
      try { store.setItem(KEY, JSON.stringify(jar)); } catch { /* storage full or off */ }
    };
    Object.defineProperty(Document.prototype, "cookie", {
      configurable: true,
      enumerable: true,
      get: function () {
        var now = Date.now();
        var persistent = read(localStorage);
        var session = read(sessionStorage);
        /** @type {string[]} */
        var out = [];
        var expired = false;
        Object.keys(persistent).forEach(function (name) {
          if (/** @type {number} */ (persistent[name].expires) > now) {
            if (!(name in session)) out.push(name + "=" + persistent[name].value);
          } else { delete persistent[name]; expired = true; }
        });
        if (expired) write(localStorage, persistent);
        Object.keys(session).forEach(function (name) { out.push(name + "=" + session[name].value); });
        return out.join("; ");
      },
      /** @param {unknown} text */
      set: function (text) {
        var parts = String(text).split(";");
        var pair = parts[0];
        var eq = pair.indexOf("=");
        var name = (eq < 0 ? "" : pair.slice(0, eq)).trim();
        var value = (eq < 0 ? pair : pair.slice(eq + 1)).trim();
        /** @type {number | null} */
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

  var ready = function () { try { transport.ready(); } catch { /* no host */ } };
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", ready, { once: true });
  } else {
    ready();
  }
})();
