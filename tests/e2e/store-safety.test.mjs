// The store's safety net in the real program: a damaged store at start is
// caught before anything writes into it (the native dialog is found and
// answered here), and a second start on the same store leaves one window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startApp, startPlain, waitFor } from './harness.mjs';

const dataDir = (home) => path.join(home, '.local/share/com.fiskora.desk');
const logFile = (home) => path.join(home, '.local/state/com.fiskora.desk/logs/fiskora.log');

// A store with one marked document and an automatic backup holding it; the
// store itself is then damaged in the middle (its first page stays readable).
async function damagedStoreWithBackup() {
  const app = await startApp();
  let marker;
  try {
    const created = await app.invoke('create_entity', { input: { entity_type: 'catatan', data: { isi: 'penanda' } } });
    assert.equal(created.ok, true, created.error);
    marker = created.value.id;
    const backups = path.join(dataDir(app.home), 'backups');
    // Written outside the data folder (backup_store refuses it), then put where the program keeps its own.
    const outside = path.join(app.home, 'fsk-2026-01-02.db');
    const copy = await app.invoke('backup_store', { path: outside });
    assert.equal(copy.ok, true, copy.error);
    copyFileSync(outside, path.join(backups, 'fsk-2026-01-02.db'));
    // The day's own backup, taken at start before the document existed, would be the newest.
    for (const name of readdirSync(backups)) {
      if (name !== 'fsk-2026-01-02.db') rmSync(path.join(backups, name));
    }
  } finally {
    await app.stop({ keepHome: true });
  }
  const store = path.join(dataDir(app.home), 'fsk.db');
  const bytes = readFileSync(store);
  assert.ok(bytes.length >= 3 * 4096, `store of ${bytes.length} bytes`);
  bytes.fill(0x5a, 4096, bytes.length);
  writeFileSync(store, bytes);
  return { home: app.home, store, damaged: Buffer.from(bytes), marker };
}

const xdotool = (display, ...args) =>
  spawnSync('xdotool', args, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8', timeout: 10000 });

// The dialog is the only window named "Fiskora" while it is up; focus it and press a key.
function answerDialog(display, key) {
  const found = xdotool(display, 'search', '--onlyvisible', '--name', '^Fiskora$');
  const id = found.stdout.trim().split('\n')[0];
  assert.ok(id, `no dialog window: ${found.stderr}`);
  xdotool(display, 'windowfocus', '--sync', id);
  const pressed = xdotool(display, 'key', '--clearmodifiers', key);
  assert.equal(pressed.status, 0, pressed.stderr);
}

function asideFiles(home) {
  return readdirSync(dataDir(home)).filter((name) => name.startsWith('fsk.db.rusak-'));
}

test('a damaged store: the dialog offers the newest backup; quitting writes nothing', async () => {
  const { home, store, damaged } = await damagedStoreWithBackup();
  const plain = await startPlain({ home });
  try {
    assert.ok(plain.windowShownAt, 'the dialog was not shown');
    assert.match(readFileSync(logFile(home), 'utf8'), /is damaged/);
    assert.deepEqual(readFileSync(store), damaged);
    answerDialog(plain.display, 'Escape');
    assert.equal(await plain.exited, 1);
    assert.deepEqual(readFileSync(store), damaged);
    assert.deepEqual(asideFiles(home), []);
  } finally {
    await plain.stop();
  }
});

test('a damaged store: restoring the backup keeps the damaged file aside and starts on the backup', async () => {
  const { home, store, damaged, marker } = await damagedStoreWithBackup();
  const plain = await startPlain({ home });
  try {
    assert.ok(plain.windowShownAt, 'the dialog was not shown');
    answerDialog(plain.display, 'Return'); // the default button: "Pulihkan Cadangan"
    await waitFor(() => {
      const log = readFileSync(logFile(home), 'utf8');
      const restored = log.search(/Restored the store from .*fsk-2026-01-02\.db/);
      return restored >= 0 && log.indexOf('main webview finished loading', restored) > 0;
    }, { what: 'the window on the restored store', timeout: 30000 });
    const aside = asideFiles(home);
    assert.equal(aside.length, 1);
    assert.deepEqual(readFileSync(path.join(dataDir(home), aside[0])), damaged);
  } finally {
    await plain.stop();
  }
  const app = await startApp({ home });
  try {
    const found = await app.invoke('get_entity_by_id', { id: marker });
    assert.equal(found.ok, true, found.error);
    assert.equal(found.value?.data_json, '{"isi":"penanda"}');
    assert.notDeepEqual(readFileSync(store), damaged);
  } finally {
    await app.stop();
  }
});

function mappedFiskoraWindows(display) {
  const tree = spawnSync('xwininfo', ['-display', display, '-root', '-children'], { encoding: 'utf8' }).stdout;
  return tree
    .split('\n')
    .map((line) => line.match(/^\s+(0x[0-9a-f]+) "Fiskora"/))
    .filter(Boolean)
    .filter(([, id]) =>
      spawnSync('xwininfo', ['-display', display, '-id', id], { encoding: 'utf8' }).stdout.includes('IsViewable'),
    ).length;
}

test('a second start on the same store brings the first window to the front and exits', async () => {
  const app = await startApp();
  try {
    assert.equal(mappedFiskoraWindows(app.display), 1);
    const env = {
      ...process.env,
      DISPLAY: app.display,
      HOME: app.home,
      XDG_DATA_HOME: path.join(app.home, '.local/share'),
      XDG_STATE_HOME: path.join(app.home, '.local/state'),
      XDG_CACHE_HOME: path.join(app.home, '.cache'),
      XDG_CONFIG_HOME: path.join(app.home, '.config'),
      DBUS_SESSION_BUS_ADDRESS: 'disabled:',
    };
    const second = spawn(process.env.FISKORA_E2E_APP, [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let stderr = '';
    second.stderr.on('data', (chunk) => (stderr += chunk));
    const code = await new Promise((resolve) => second.once('exit', (c, s) => resolve(c ?? s)));
    assert.equal(code, 0, stderr);
    assert.match(stderr, /already runs on .*its window was brought to the front/);
    await waitFor(
      () => readFileSync(logFile(app.home), 'utf8').includes('Another start on this store: window brought to the front'),
      { what: 'the first program to be asked', timeout: 30000 },
    );
    assert.equal(mappedFiskoraWindows(app.display), 1);
    // The first program still serves its page, and fiskora-cli style access is not locked out.
    const still = await app.invoke('get_tickers', {});
    assert.equal(still.ok, true, still.error);
    assert.ok(existsSync(path.join(dataDir(app.home), 'fsk.lock')));
  } finally {
    await app.stop();
  }
});

test('an automatic backup that fails at start is a warning in the window, and the program goes on', async () => {
  // A file where the backups folder belongs: no copy can be written there, even as root.
  const home = mkdtempSync(path.join(os.tmpdir(), 'fiskora-e2e-'));
  mkdirSync(dataDir(home), { recursive: true, mode: 0o700 });
  writeFileSync(path.join(dataDir(home), 'backups'), 'bukan folder');
  const app = await startApp({ home });
  try {
    await app.waitFor(() => app.execute('return document.body.textContent.includes("Cadangan otomatis gagal")'), { what: 'the warning toast', timeout: 30000 });
    assert.match(readFileSync(logFile(home), 'utf8'), /Automatic backup failed: /);
    // The first start's client is still made: the store takes writes.
    const tickers = await app.waitFor(async () => {
      const list = (await app.invoke('get_tickers', {})).value;
      return list?.length > 0 && list;
    }, { what: 'the first client', timeout: 30000 });
    assert.equal(JSON.parse(tickers[0].data_json).ticker, 'FSK');
  } finally {
    await app.stop();
    rmSync(home, { recursive: true, force: true });
  }
});
