// The desktop host in a real window: start-up, bridge, storage, navigation.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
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
      ['plugin:process|exit', { code: 0 }, 'Command plugin:process|exit not allowed by ACL'],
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
    const refused = await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.webkit.messageHandlers.fiskora.postMessage(JSON.stringify({ cmd: 'get_tickers', args: {} }))
        .then((r) => done('answered: ' + r), (e) => done(e.message));`);
    assert.equal(refused, "Commands are accepted only from the application's page");
    await app.execute('location.href = "fiskora://localhost/"');
    await app.waitFor(() => app.execute('return location.protocol === "fiskora:" && document.readyState === "complete"'), { what: 'the page again' });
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
