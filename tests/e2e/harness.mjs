// End-to-end harness: the real Fiskora executable in a real window under
// Xvfb, driven over WebDriver (Debian's WebKitWebDriver). Node 20, no packages.
//
//   import { startApp } from './harness.mjs';
//   const app = await startApp();            // fresh HOME and XDG folders
//   try { ... } finally { await app.stop(); } // always tears everything down
//
// startApp(options) -> Promise<App>
//   options.executable  program to run (default: $FISKORA_E2E_APP, an AUTOMATION build)
//   options.home        reuse this folder as HOME (default: a new temp folder, deleted at stop)
//   options.env         extra environment variables for the program
//   options.screen      Xvfb screen, default '1600x1000x24'
//   options.client      the first client, typed into the first-start guide when the store has none:
//                       {ticker, nama_perusahaan, npwp?}, default FIRST_CLIENT (FSK — PT Fiskora, no
//                       NPWP); null leaves the guide on screen
//
// App
//   home, display                 the temp HOME (XDG_DATA/STATE/CACHE/CONFIG_HOME live inside) and DISPLAY
//   execute(source, ...args)      runs a script body in the page (`arguments` holds args); its return value
//   executeAsync(source, ...args) the same, but the script calls arguments[arguments.length - 1](value)
//   invoke(cmd, args)             await window.__FISKORA__.invoke(cmd, args) in the page:
//                                 {ok: true, value} or {ok: false, error, errorType}
//   find(css)                     WebDriver element id of the first match (throws when none)
//   click(css), sendKeys(css, text), text(css)
//   clickButton(label)            clicks the first button whose trimmed text is label (throws when none)
//   waitFor(fn, {timeout, interval}) polls an async or sync fn until it returns a truthy value
//   screenshot(file)              writes the window's PNG to file
//   displayShot(file)             the same, taken from the X display (when WebDriver's screenshot stalls)
//   windowRect()                  {x, y, width, height} of the window
//   navigate(url)                 loads url in the window from outside the page (WebDriver), as a drop does
//   switchToFrame(css), switchToTop()  run later execute/invoke calls inside that iframe, or the page again
//   requestClose(title)           the window manager's close request to the window titled title (default
//                                 "Fiskora"), as WM_DELETE_WINDOW: Xvfb has no window manager, so this is
//                                 what a click on the title bar's close button does (tests/e2e/wm_close.cpp)
//   windowOpen(title)             whether a window titled title (default "Fiskora") is mapped now
//   output()                      what the program (and the driver) wrote to stdout/stderr so far
//   windowShownAt                 Date.now() when the window was first seen mapped (polled), or null
//   pageFonts()                   the page's @font-face faces once each one's load has ended:
//                                 ['Geist 400 loaded', ...], a failed one as 'Geist 700 failed: <reason>'
//   loadPageFonts()               asks for every face of the page, used on screen yet or not, and waits until each
//                                 has loaded (as the print path does); throws when one fails
//   addFirstClient(client)        fills in and sends the first-start guide, as a user does, and waits for
//                                 the client to be active in the rail
//   restart()                     ends the program and starts it again on the same folders
//   stop()                        ends the program, the driver and Xvfb; deletes the temp folder
//
// waitFor(fn, {timeout, interval, what}) -> the same as App's, for tests without an App
// binDir() -> the folder of the program variants: $FISKORA_E2E_BIN_DIR, else $FISKORA_E2E_APP's
//
// startPlain(options) -> Promise<Plain>: the program started directly, without WebDriver (an
// automation session maps the window itself, so start-up order is observed this way). Same options, and
//   options.args                  the program's arguments
//   options.window                the title of the window to wait for (default "Fiskora"); another
//                                 window than the main one, such as the start-up failure dialog ("Error")
//   lineSeenAt(text)              Date.now() when a line containing text first reached stdout, or null
//   logWhenShown                  the log file's text read at the moment the window was seen mapped
//                                 (the file is flushed per record; stdout may lag in the pipe)
//   windowShownAt                 as above;  output(), home, stop() as above
//   exited                        a Promise of the exit code
//   requestClose(title)           as above
//   pid, startedAt                the program's process id and Date.now() just before it was started
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const live = new Set(); // child processes to kill if the test process dies first

process.on('exit', () => {
  for (const child of live) {
    try {
      child.kill('SIGKILL');
    } catch {
      /* already gone */
    }
  }
});

function track(child) {
  live.add(child);
  child.on('exit', () => live.delete(child));
  return child;
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

async function spawnXvfb(screen) {
  const xvfb = track(
    spawn('Xvfb', ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp', '-noreset'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    }),
  );
  const display = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('Xvfb did not report a display')), 10000);
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        clearTimeout(timer);
        resolve(`:${text.trim()}`);
      }
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb exited with ${code}`)));
  }).catch(async (error) => {
    await stopChild(xvfb);
    throw error;
  });
  return { xvfb, display };
}

// A display that answers a client. -noreset matters: by default Xvfb resets
// whenever its last client leaves (the window watcher's xwininfo), and a
// program connecting during that reset is refused.
async function startXvfb(screen) {
  let lastError;
  for (let attempt = 0; attempt < 3; attempt++) {
    try {
      const started = await spawnXvfb(screen);
      const check = spawnSync('xwininfo', ['-display', started.display, '-root'], { encoding: 'utf8', timeout: 5000 });
      if (check.status === 0 && started.xvfb.exitCode === null) return started;
      lastError = new Error(`display ${started.display} does not answer: ${check.stderr}`);
      await stopChild(started.xvfb);
    } catch (error) {
      lastError = error;
    }
  }
  throw lastError;
}

// Deadlines are kept on the monotonic clock: the wall clock of a shared machine may jump.
export async function waitFor(fn, { timeout = 15000, interval = 50, what = 'condition' } = {}) {
  const end = performance.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await fn();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (performance.now() > end) throw new Error(`timed out waiting for ${what}: ${last}`);
    await sleep(interval);
  }
}

class WebDriver {
  constructor(port) {
    this.base = `http://127.0.0.1:${port}`;
  }

  async request(method, route, body) {
    const response = await fetch(this.base + route, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await response.json();
    if (!response.ok) {
      const { error, message } = json.value ?? {};
      throw new Error(`WebDriver ${method} ${route}: ${error}: ${message}`);
    }
    return json.value;
  }
}

function programEnv(home, display, extra) {
  const env = {
    ...process.env,
    DISPLAY: display,
    HOME: home,
    XDG_DATA_HOME: path.join(home, '.local/share'),
    XDG_STATE_HOME: path.join(home, '.local/state'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_CONFIG_HOME: path.join(home, '.config'),
    WEBKIT_DISABLE_DMABUF_RENDERER: '1',
    ...extra,
  };
  delete env.WAYLAND_DISPLAY;
  return env;
}

// Polls X for the window titled `title` until it is mapped; Date.now() then, or null.
// onMapped runs synchronously at that moment.
async function watchWindow(display, timeout = 30000, onMapped = () => {}, title = 'Fiskora') {
  const end = performance.now() + timeout;
  while (performance.now() < end) {
    if (windowOpen(display, title)) {
      onMapped();
      return Date.now();
    }
    await sleep(5);
  }
  return null;
}

// Whether the window titled `title` is mapped at this moment.
export function windowOpen(display, title = 'Fiskora') {
  const info = spawnSync('xwininfo', ['-display', display, '-name', title], { encoding: 'utf8' });
  return info.status === 0 && info.stdout.includes('Map State: IsViewable');
}

// The folder of the program variants (fiskora_add_app): $FISKORA_E2E_BIN_DIR, or
// else the folder of $FISKORA_E2E_APP, so that a run with only the program named
// finds the rest of its build folder too.
export function binDir() {
  if (process.env.FISKORA_E2E_BIN_DIR) return process.env.FISKORA_E2E_BIN_DIR;
  return process.env.FISKORA_E2E_APP ? path.dirname(path.resolve(process.env.FISKORA_E2E_APP)) : '';
}

// Sends WM_DELETE_WINDOW to the window titled `title`; throws when there is none.
export function requestClose(display, title = 'Fiskora') {
  const helper = process.env.FISKORA_E2E_WM_CLOSE ?? path.join(binDir(), '../../tests/e2e/fiskora-wm-close');
  const result = spawnSync(helper, [title], { env: { ...process.env, DISPLAY: display }, encoding: 'utf8', timeout: 10000 });
  if (result.status !== 0) throw new Error(`fiskora-wm-close ${title}: ${result.error ?? result.stderr}`);
}

async function stopChild(child) {
  if (child && child.exitCode === null && child.signalCode === null) {
    const exited = new Promise((resolve) => child.once('exit', resolve));
    child.kill('SIGTERM');
    await Promise.race([exited, sleep(3000)]);
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
  }
}

class App {
  constructor(options) {
    this.options = options;
    this.home = options.home;
    this.logs = [];
    this.windowShownAt = null;
  }

  async launch() {
    const { xvfb, display } = await startXvfb(this.options.screen);
    this.xvfb = xvfb;
    this.display = display;
    const port = await freePort();
    const env = programEnv(this.home, display, this.options.env);
    this.driver = track(spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'pipe'] }));
    for (const stream of [this.driver.stdout, this.driver.stderr]) {
      stream.setEncoding('utf8');
      stream.on('data', (chunk) => this.logs.push(chunk));
    }
    this.webdriver = new WebDriver(port);
    await waitFor(() => this.webdriver.request('GET', '/status').then((v) => v.ready), { what: 'WebKitWebDriver' });
    await this.openSession();
  }

  async openSession() {
    this.windowShownAt = null;
    const watching = watchWindow(this.display).then((at) => {
      this.windowShownAt = at;
    });
    const session = await this.webdriver.request('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: this.options.executable, args: ['--automation'] },
        },
      },
    });
    this.session = `/session/${session.sessionId}`;
    await this.webdriver.request('POST', `${this.session}/timeouts`, { script: 60000, implicit: 0 });
    await waitFor(() => this.execute('return document.readyState === "complete"'), { what: 'the page to load' });
    await watching;
  }

  output() {
    return this.logs.join('');
  }

  async execute(source, ...args) {
    return this.webdriver.request('POST', `${this.session}/execute/sync`, { script: source, args });
  }

  async executeAsync(source, ...args) {
    return this.webdriver.request('POST', `${this.session}/execute/async`, { script: source, args });
  }

  async invoke(cmd, args) {
    return this.executeAsync(
      `const done = arguments[arguments.length - 1];
       window.__FISKORA__.invoke(arguments[0], arguments[1]).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error: typeof error === 'string' ? error : String(error), errorType: typeof error }));`,
      cmd,
      args,
    );
  }

  async find(css) {
    const found = await this.webdriver.request('POST', `${this.session}/element`, { using: 'css selector', value: css });
    return found[ELEMENT];
  }

  async click(css) {
    const id = await this.find(css);
    // As a user does, bring the target to the middle of its scroll area first: scrolled only
    // to an edge, a cell can sit under the grid's frozen header, column or scroll bar.
    await this.execute('arguments[0].scrollIntoView({ block: "center", inline: "center" })', { [ELEMENT]: id });
    await this.webdriver.request('POST', `${this.session}/element/${id}/click`, {});
  }

  /**
   * Follows a link of the module panel the way React's router does, with no
   * page load, and waits for the view's title.
   */
  async go(route, title) {
    const found = await this.execute(
      'const a = document.querySelector(`a[href="${arguments[0]}"]`); if (a) a.click(); return !!a;',
      route,
    );
    if (!found) throw new Error(`no link to ${route}`);
    await waitFor(() => this.execute('return [...document.querySelectorAll("h2")].some((h) => h.textContent === arguments[0])', title), {
      what: title,
    });
  }

  async clickButton(label) {
    const found = await this.execute(
      'const b = [...document.querySelectorAll("button")].find((x) => x.textContent.trim() === arguments[0]); if (b) b.click(); return !!b;',
      label,
    );
    if (!found) throw new Error(`no button ${label}`);
  }

  async sendKeys(css, text) {
    const id = await this.find(css);
    await this.webdriver.request('POST', `${this.session}/element/${id}/value`, { text });
  }

  async text(css) {
    const id = await this.find(css);
    return this.webdriver.request('GET', `${this.session}/element/${id}/text`);
  }

  waitFor(fn, options) {
    return waitFor(fn, options);
  }

  async screenshot(file) {
    const png = await this.webdriver.request('GET', `${this.session}/screenshot`);
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, Buffer.from(png, 'base64'));
    return file;
  }

  // Taken from the X display: WebDriver's screenshot can stall once the window has been idle.
  async displayShot(file) {
    mkdirSync(path.dirname(file), { recursive: true });
    const shot = spawnSync('import', ['-display', this.display, '-window', 'Fiskora', file], { encoding: 'utf8', timeout: 30000 });
    if (shot.status !== 0) throw new Error(`import failed: ${shot.stderr}`);
    return file;
  }

  async windowRect() {
    return this.webdriver.request('GET', `${this.session}/window/rect`);
  }

  // Asks the window to load url, as a load from outside the page does. WebDriver waits for the
  // load, which never comes when the window refuses it: the wait is cut short, and the caller
  // waits for the state it expects.
  async navigate(url) {
    await this.webdriver.request('POST', `${this.session}/timeouts`, { pageLoad: 3000 });
    try {
      await this.webdriver.request('POST', `${this.session}/url`, { url }).catch(() => {});
    } finally {
      await this.webdriver.request('POST', `${this.session}/timeouts`, { pageLoad: 300000 });
    }
  }

  async switchToFrame(css) {
    const id = await this.find(css);
    await this.webdriver.request('POST', `${this.session}/frame`, { id: { [ELEMENT]: id } });
  }

  async switchToTop() {
    await this.webdriver.request('POST', `${this.session}/frame`, { id: null });
  }

  requestClose(title = 'Fiskora') {
    return requestClose(this.display, title);
  }

  windowOpen(title = 'Fiskora') {
    return windowOpen(this.display, title);
  }

  async closeSession() {
    if (!this.session) return;
    const session = this.session;
    this.session = null;
    try {
      await this.webdriver.request('DELETE', session);
    } catch {
      /* the program may already be gone */
    }
  }

  /**
   * The page's faces once each one's load has ended: ['Geist 400 loaded', ...], a failed one as
   * 'Geist 400 failed: <reason>'. Their `status` alone misleads: WebKit shows a face with
   * `font-display: swap` as "error" from the moment its file is asked for until it arrives (the
   * block period is zero), a face that really failed goes back to "unloaded", and so does one the
   * screen has not used yet, while document.fonts is already "loaded". So each face's own `loaded`
   * promise is waited for; a face never asked for times out with the states seen.
   */
  async pageFonts({ timeout = 15000 } = {}) {
    const read = () =>
      this.execute(`
        // Keyed by the face itself: a face WebKit replaces (a style rebuild) gets a load of its own.
        const ends = (window.__fontLoadEnds ??= new Map());
        const faces = [...document.fonts];
        for (const f of faces) {
          if (ends.has(f)) continue;
          ends.set(f, null);
          f.loaded.then(() => ends.set(f, f.status), (e) => ends.set(f, 'failed: ' + e));
        }
        const name = (f) => (f.family + ' ' + f.weight + ' ' + f.style).replace(/ normal$/, '');
        return {
          ended: faces.length > 0 && faces.every((f) => ends.get(f) !== null),
          states: faces.map((f) => name(f) + ' ' + (ends.get(f) ?? 'not ended, ' + f.status)).sort(),
        };`);
    let last;
    await waitFor(async () => (last = await read()).ended, { timeout, what: "the loads of the page's faces" }).catch((error) => {
      throw new Error(`${error.message}; faces: ${JSON.stringify(last?.states)}`);
    });
    return last.states;
  }

  /**
   * Waits for the page's own faces before something is measured or shot. Not document.fonts.ready:
   * WebKit resolves it once and never again, so it is already resolved when the set was first read
   * before the page's first style pass asked for the faces, or when more are asked for later.
   */
  async loadPageFonts() {
    const failed = await this.executeAsync(`
      const done = arguments[arguments.length - 1];
      Promise.all([...document.fonts].map((f) => f.load())).then(() => done(null), (e) => done(String(e)));`);
    if (failed) throw new Error(`the page's faces did not load: ${failed}`);
  }

  /** The page's start-up state: 'guide' (first start), 'client' (a client is active) or null (not yet). */
  async startState() {
    return this.execute(`
      if (document.querySelector('form[aria-label="Klien pertama"]')) return 'guide';
      return document.querySelector('nav[aria-label="Klien"] [aria-current="true"]') ? 'client' : null;`);
  }

  async addFirstClient(client = FIRST_CLIENT) {
    await waitFor(async () => (await this.startState()) === 'guide', { what: 'the first-start guide', timeout: 30000 });
    for (const [field, value] of [
      ['ticker', client.ticker],
      ['nama_perusahaan', client.nama_perusahaan],
      ['npwp', client.npwp ?? ''],
    ]) {
      if (value) await this.sendKeys(`form[aria-label="Klien pertama"] #client-${field}`, value);
    }
    await this.click('form[aria-label="Klien pertama"] button[type=submit]');
    const code = client.ticker.trim().toUpperCase();
    await waitFor(
      () => this.execute(`return document.querySelector('nav[aria-label="Klien"] [aria-current="true"]')?.dataset.clientCode === arguments[0]`, code),
      { what: `${code} active after the guide`, timeout: 30000 },
    );
  }

  async restart() {
    await this.closeSession();
    await this.openSession();
  }

  async stop({ keepHome = false } = {}) {
    await this.closeSession();
    await stopChild(this.driver);
    await stopChild(this.xvfb);
    if (this.ownsHome && !keepHome) rmSync(this.home, { recursive: true, force: true });
  }
}

/** The client that startApp types into the first-start guide unless told otherwise. */
export const FIRST_CLIENT = Object.freeze({ ticker: 'FSK', nama_perusahaan: 'PT Fiskora' });

export async function startApp(options = {}) {
  const executable = options.executable ?? process.env.FISKORA_E2E_APP;
  if (!executable) throw new Error('no executable: set FISKORA_E2E_APP or pass options.executable');
  const ownsHome = !options.home;
  const home = options.home ?? mkdtempSync(path.join(os.tmpdir(), 'fiskora-e2e-'));
  const app = new App({ screen: '1600x1000x24', env: {}, ...options, executable, home });
  app.ownsHome = ownsHome;
  // One retry: on a machine shared by several test runs a fresh X server
  // occasionally refuses the first connection.
  for (let attempt = 1; ; attempt++) {
    try {
      await app.launch();
    } catch (error) {
      const output = app.output();
      await app.stop({ keepHome: true });
      app.logs = [];
      if (attempt === 2) {
        if (ownsHome) rmSync(home, { recursive: true, force: true });
        throw new Error(`${error.message}\n--- program output ---\n${output}`);
      }
      continue;
    }
    const client = options.client === undefined ? FIRST_CLIENT : options.client;
    if (client) {
      try {
        // A store with a client already starts on it; a fresh one shows the guide.
        const state = await waitFor(() => app.startState(), { what: 'the guide or an active client', timeout: 30000 });
        if (state === 'guide') await app.addFirstClient(client);
      } catch (error) {
        await app.stop();
        throw error;
      }
    }
    return app;
  }
}

export async function startPlain(options = {}) {
  const executable = options.executable ?? process.env.FISKORA_E2E_APP;
  if (!executable) throw new Error('no executable: set FISKORA_E2E_APP or pass options.executable');
  const ownsHome = !options.home;
  const home = options.home ?? mkdtempSync(path.join(os.tmpdir(), 'fiskora-e2e-'));
  const { xvfb, display } = await startXvfb(options.screen ?? '1600x1000x24');
  const startedAt = Date.now();
  const program = track(spawn(executable, options.args ?? [], { env: programEnv(home, display, options.env ?? {}), stdio: ['ignore', 'pipe', 'pipe'] }));
  const chunks = [];
  for (const stream of [program.stdout, program.stderr]) {
    stream.setEncoding('utf8');
    stream.on('data', (text) => chunks.push({ at: Date.now(), text }));
  }
  const plain = {
    home,
    display,
    windowShownAt: null,
    pid: program.pid,
    startedAt,
    exited: new Promise((resolve) => program.once('exit', (code, signal) => resolve(code ?? signal))),
    output: () => chunks.map((c) => c.text).join(''),
    lineSeenAt: (text) => chunks.find((c) => c.text.includes(text))?.at ?? null,
    requestClose: (title) => requestClose(display, title),
    async stop() {
      await stopChild(program);
      await stopChild(xvfb);
      if (ownsHome) rmSync(home, { recursive: true, force: true });
    },
  };
  const logFile = path.join(home, '.local/state/com.fiskora.desk/logs/fiskora.log');
  plain.logWhenShown = null;
  plain.windowShownAt = await watchWindow(
    display,
    30000,
    () => {
      try {
        plain.logWhenShown = readFileSync(logFile, 'utf8');
      } catch {
        plain.logWhenShown = '';
      }
    },
    options.window ?? 'Fiskora',
  );
  return plain;
}
