// The desktop host in a real window: start-up, bridge, storage, navigation.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { startApp, startPlain } from './harness.mjs';

const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(os.tmpdir(), 'fiskora-e2e-artifacts');
const count = (text, needle) => text.split(needle).length - 1;

test('start-up: the window is shown only after the main page has finished loading', async () => {
  // Without WebDriver: an automation session maps the window on its own.
  const plain = await startPlain();
  try {
    assert.ok(plain.windowShownAt, `the window never appeared:\n${plain.output()}`);
    const log = plain.logWhenShown;
    assert.match(log, /main webview finished loading/, 'the window was mapped before the page had loaded');
    assert.ok(log.indexOf('Application setup complete') < log.indexOf('main webview finished loading'));
  } finally {
    await plain.stop();
  }
});

test('the window size is in logical pixels: at scale 2 it covers 2800x1836 device pixels', async () => {
  const plain = await startPlain({ env: { GDK_SCALE: '2' }, screen: '3200x2000x24' });
  try {
    const info = spawnSync('xwininfo', ['-display', plain.display, '-name', 'Fiskora'], { encoding: 'utf8' }).stdout;
    assert.match(info, /Width: 2800\b/);
    assert.match(info, /Height: 1836\b/);
  } finally {
    await plain.stop();
  }
});

describe('desktop host', () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(async () => {
    await app?.stop();
  });

  test('the window is centred at 1400x918 with the title and the desktop flag', async () => {
    assert.deepEqual(await app.windowRect(), { x: 100, y: 41, width: 1400, height: 918 });
    assert.match(app.output(), /\[fiskora_core\]\[INFO\] Application setup complete/);
    assert.equal((await app.invoke('plugin:window|title')).value, 'Fiskora');
    assert.equal(await app.execute('return window.__FISKORA_DESKTOP__'), true);
  });

  test('a page script calls commands and host operations and gets replies or error texts', async () => {
    const tickers = await app.invoke('get_tickers', {});
    assert.equal(tickers.ok, true, tickers.error);
    assert.ok(Array.isArray(tickers.value));

    const cases = [
      ['no_such_command', {}, 'Command no_such_command not found'],
      ['plugin:window|set_size', {}, 'Command plugin:window|set_size not allowed by ACL'],
      ['plugin:process|kill', {}, 'Command plugin:process|kill not allowed by ACL'],
      ['plugin:opener|open_url', { url: 'file:///etc/passwd' }, 'Not allowed to open url file:///etc/passwd'],
      ['get_entities', 5, 'Invalid args for command get_entities: expected an object'],
    ];
    for (const [cmd, args, error] of cases) {
      assert.deepEqual(await app.invoke(cmd, args), { ok: false, error, errorType: 'string' }, cmd);
    }
    assert.deepEqual(await app.invoke('plugin:app|version'), { ok: true, value: '0.0.1' });
    assert.deepEqual(await app.invoke('plugin:app|identifier'), { ok: true, value: 'com.fiskora.desk' });
    // The update check settles (here without an endpoint) instead of hanging.
    const check = await app.invoke('plugin:updater|check');
    assert.equal(check.ok, false);
    assert.equal(check.errorType, 'string');
  });

  test('log records reach the page as log://log events', async () => {
    const event = await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      const stop = window.__FISKORA__.listen('log://log', (payload) => {
        if (payload.message.startsWith('Fetching tickers')) { stop(); done(payload); }
      });
      window.__FISKORA__.invoke('get_tickers', {});`);
    assert.equal(event.level, 3);
    assert.match(event.message, /^Fetching tickers/);
  });

  test('assets: fonts are served decompressed, any route falls back to the page, a reload logs again', async () => {
    const font = await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      fetch('/fonts/Geist-Regular.woff2').then(async (r) => {
        const bytes = new Uint8Array(await r.arrayBuffer());
        done({ status: r.status, type: r.headers.get('content-type'), magic: String.fromCharCode(...bytes.slice(0, 4)), size: bytes.length });
      }, (e) => done({ error: String(e) }));`);
    assert.equal(font.status, 200);
    assert.equal(font.type, 'font/woff2');
    assert.equal(font.magic, 'wOF2');

    const before = count(app.output(), 'main webview finished loading');
    await app.execute('location.href = "fiskora://localhost/settings/ticker"');
    await app.waitFor(() => count(app.output(), 'main webview finished loading') === before + 1, { what: 'a second load' });
    await app.waitFor(() => app.execute('return document.readyState === "complete" && !!document.getElementById("root")'));
    assert.equal(await app.execute('return document.title'), 'Fiskora');
  });

  test('external addresses never load in the window', async () => {
    const start = await app.execute('return location.href');
    await app.execute('location.href = "https://example.com/plain"');
    await app.waitFor(() => app.output().includes('opening external link in system browser: https://example.com/plain'), { what: 'the navigation hook' });
    // window.open from a real click (a user gesture; scripted pop-ups are blocked).
    await app.execute(`
      const b = Object.assign(document.createElement('button'), { id: 'popup', textContent: 'popup' });
      b.style = 'position:fixed;top:10px;left:10px;z-index:99999';
      b.onclick = () => window.open('https://example.org/popup');
      document.body.append(b);`);
    await app.click('#popup');
    await app.waitFor(() => app.output().includes('opening external link in system browser: https://example.org/popup'), { what: 'window.open' });
    assert.equal(await app.execute('return location.href'), start);
  });

  test('the link-click script hands new-window clicks to the opener', async () => {
    // dispatchEvent answers false when a listener cancelled the click.
    const cases = [
      [{ href: 'https://example.com/a', target: '_blank' }, {}, true],
      [{ href: 'https://example.com/b' }, { ctrlKey: true }, true],
      [{ href: 'mailto:pajak@example.com' }, { shiftKey: true }, true],
      [{ href: 'https://example.com/c', target: '_blank' }, { altKey: true }, false],
      [{ href: 'https://example.com/d', target: '_blank' }, { button: 1 }, false],
      [{ href: 'ftp://example.com/e', target: '_blank' }, {}, false],
    ];
    for (const [link, init, cancelled] of cases) {
      const result = await app.execute(
        `const [link, init] = arguments;
         const a = Object.assign(document.createElement('a'), link);
         a.textContent = 'x';
         document.body.append(a);
         const span = a.appendChild(document.createElement('span'));
         // From an element inside the link: the script looks along the event's path.
         const prevented = !span.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, composed: true, button: 0, ...init }));
         a.remove();
         return prevented;`,
        link,
        init,
      );
      assert.equal(result, cancelled, JSON.stringify([link, init]));
    }
  });

  test('a page of another origin in the window gets no commands', async () => {
    await app.execute('location.href = "about:blank"');
    await app.waitFor(async () => (await app.execute('return location.href')) === 'about:blank', { what: 'about:blank' });
    // The bridge's handlers live in a script world of their own: the page's world sees none.
    assert.equal(await app.execute('return typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.fiskora)'), 'undefined');
    const refused = await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.__FISKORA__.invoke('get_tickers', {}).then((r) => done('answered: ' + r), (e) => done(e));`);
    assert.equal(refused, "Commands are accepted only from the application's page");
    await app.execute('location.href = "fiskora://localhost/"');
    await app.waitFor(() => app.execute('return location.protocol === "fiskora:" && document.readyState === "complete"'), { what: 'the page again' });
  });

  test('frames inside the page get no answer from the bridge; the page keeps its own', async () => {
    const requests = [];
    const server = http.createServer((req, res) => {
      requests.push(req.url);
      res.end('<p>frame</p>');
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const local = `http://127.0.0.1:${server.address().port}/`;
    try {
      assert.equal(
        await app.execute('return fetch("/").then((r) => r.headers.get("content-security-policy"))'),
        "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'; frame-src 'none'; child-src 'none'; worker-src 'self'; object-src 'none'; base-uri 'self'; form-action 'none'",
      );
      await app.executeAsync(
        `const [local, done] = arguments;
         const add = (id, props) => new Promise((resolve) => {
           const frame = Object.assign(document.createElement('iframe'), { id, ...props });
           frame.addEventListener('load', resolve, { once: true });
           document.body.append(frame);
         });
         Promise.all([
           add('sandboxed', { sandbox: 'allow-scripts', srcdoc: '<p>sandboxed</p><script>window.inline = 1</script>' }),
           add('local', { src: local }),
         ]).then(() => done());`,
        local,
      );
      // The policy keeps the 127.0.0.1 page out altogether, and no inline script runs.
      assert.deepEqual(requests, []);
      const fetched = await app.executeAsync(
        'const [url, done] = arguments; fetch(url).then(() => done("fetched"), (e) => done(String(e)));',
        local,
      );
      assert.match(fetched, /TypeError/);
      assert.deepEqual(requests, []);

      const logFile = path.join(app.home, '.local/state/com.fiskora.desk/logs/fiskora.log');
      const fetches = () => count(readFileSync(logFile, 'utf8'), 'Fetching tickers');
      const before = fetches();
      for (const frame of ['#sandboxed', '#local']) {
        await app.switchToFrame(frame);
        // What a frame can try: a handler in its own world, the page's interface, and the
        // message the page's own script posts to reach the bridge.
        const probe = await app.execute(`
          const call = { fiskora: 'call', id: 1, text: JSON.stringify({ cmd: 'get_tickers', args: {}, channel: null }) };
          parent.postMessage(call, '*');
          top.postMessage(call, '*');
          let pageInterface;
          try { pageInterface = typeof parent.__FISKORA__; } catch (e) { pageInterface = 'blocked'; }
          return {
            handler: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.fiskora),
            own: typeof window.__FISKORA__,
            pageInterface,
            inline: window.inline === 1,
            href: location.href,
          };`);
        assert.equal(probe.handler, 'undefined', frame);
        assert.equal(probe.own, 'undefined', frame);
        assert.equal(probe.inline, false, frame);
        if (frame === '#sandboxed') {
          assert.equal(probe.pageInterface, 'blocked');
        } else {
          // The blocked frame stays an empty placeholder: nothing of 127.0.0.1 runs in it.
          assert.equal(probe.href, 'about:blank');
        }
        await app.switchToTop();
      }
      // Calls are taken in order: had a frame's message reached the host, it would have run first.
      const own = await app.invoke('get_tickers', {});
      assert.equal(own.ok, true, own.error);
      await app.waitFor(() => fetches() >= before + 1, { what: "the page's own call in the log" });
      assert.equal(fetches(), before + 1);
      await app.execute('document.querySelectorAll("iframe").forEach((f) => f.remove())');
    } finally {
      server.close();
    }
  });

  test('a local file never replaces the page (a dropped file navigates to its file: address)', async () => {
    const start = await app.execute('return location.href');
    // Loaded from outside the page, as a drop is (the page itself may not load file: at all).
    await app.navigate('file:///etc/hostname');
    await app.waitFor(() => app.output().includes('not loading a local file in the window: file:///etc/hostname'), { what: 'the refusal' });
    assert.equal(await app.execute('return location.href'), start);
    assert.equal((await app.invoke('plugin:app|version')).value, '0.0.1');
  });

  test('a dropped data: or local server link never replaces the page either', async () => {
    const start = await app.execute('return location.href');
    for (const address of ['data:text/html,<h1>bukan halaman Fiskora</h1>', 'http://127.0.0.1:9/laporan', 'http://localhost:9/']) {
      await app.navigate(address);
      await app.waitFor(() => app.output().includes(`not loading a page other than the program's own in the window: ${address}`), { what: `the refusal of ${address}` });
      assert.equal(await app.execute('return location.href'), start);
    }
    assert.equal((await app.invoke('plugin:app|version')).value, '0.0.1');
  });

  test('local storage and the page cookie survive a restart; screenshot', async () => {
    await app.execute(`
      localStorage.setItem('theme', 'dark');
      document.cookie = 'sidebar_state=false; path=/; max-age=604800';
      document.cookie = 'session_only=1; path=/';`);
    assert.match(await app.execute('return document.cookie'), /sidebar_state=false/);
    await app.restart();
    assert.equal(await app.execute('return localStorage.getItem("theme")'), 'dark');
    const cookie = await app.execute('return document.cookie');
    assert.match(cookie, /sidebar_state=false/);
    assert.doesNotMatch(cookie, /session_only/);

    const file = await app.screenshot(path.join(artifacts, 'host-window.png'));
    assert.equal(readFileSync(file).subarray(1, 4).toString(), 'PNG');
  });
});

test('process restart starts the executable again with its arguments and ends this one', async () => {
  const app = await startApp();
  try {
    const logFile = path.join(app.home, '.local/state/com.fiskora.desk/logs/fiskora.log');
    const setups = () => count(readFileSync(logFile, 'utf8'), 'Application setup complete');
    assert.equal(setups(), 1);
    // Fire and forget: the program may end before WebDriver gets its answer.
    await app.execute('window.__FISKORA__.invoke("plugin:process|restart"); return true;').catch(() => {});
    await app.waitFor(() => setups() === 2 && count(readFileSync(logFile, 'utf8'), 'main webview finished loading') === 2, {
      what: 'the restarted program to load its page',
      timeout: 30000,
    });
  } finally {
    // The restarted program is not the driver's; it ends with the X server.
    await app.stop();
  }
});

test('a store that cannot be opened is reported in a dialog with the log file, then exit status 1', async () => {
  const home = mkdtempSync(path.join(os.tmpdir(), 'fiskora-e2e-'));
  const folder = path.join(home, '.local/share/com.fiskora.desk');
  mkdirSync(folder, { recursive: true });
  writeFileSync(path.join(folder, 'fsk.db'), 'these are my notes, not a database\n');
  const plain = await startPlain({ home, window: 'Error' });
  try {
    assert.ok(plain.windowShownAt, `no dialog appeared:\n${plain.output()}`);
    // The dialog waits for the user; the program is still running and has said why.
    assert.match(plain.output(), /Failed to initialize database: file is not a database/);
    const log = readFileSync(path.join(home, '.local/state/com.fiskora.desk/logs/fiskora.log'), 'utf8');
    assert.match(log, /\[ERROR\] Failed to initialize database: file is not a database/);
    plain.requestClose('Error');
    assert.equal(await plain.exited, 1);
  } finally {
    await plain.stop();
    rmSync(home, { recursive: true, force: true });
  }
});
