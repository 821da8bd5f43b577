// Two consultants on one firm server, each in a program window of their own:
// what one saves shows in the other's open view, and a save on a copy the
// other changed meanwhile shows both values and is resolved by the user.
// The test starts its own PostgreSQL (Debian's postgresql-15) on a unix
// socket in a temporary folder, as nobody when run as root, and stops it.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/firm-mode.test.mjs
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { chownSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startApp, waitFor } from './harness.mjs';
import { cellCss, enter, openView, pending, PPN, pressButton, saveAll } from './editing-views-kit.mjs';

const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(os.tmpdir(), 'fiskora-e2e-artifacts');
const ADMIN = 'fiskora_admin';
const DATABASE = 'fiskora';

// The newest PostgreSQL under /usr/lib/postgresql (folders are named by major version).
function postgresBin() {
  const root = '/usr/lib/postgresql';
  const versions = existsSync(root) ? readdirSync(root).filter((v) => existsSync(path.join(root, v, 'bin', 'postgres'))) : [];
  if (versions.length === 0) throw new Error('no PostgreSQL server under /usr/lib/postgresql (scripts/deps.sh installs postgresql-15)');
  versions.sort((a, b) => Number(a) - Number(b));
  return path.join(root, versions.at(-1), 'bin');
}

// A private server: initdb into a temporary folder, the postmaster on a
// socket in that folder only (no TCP), trust for local connections.
async function startPostgres() {
  const bin = postgresBin();
  const dir = mkdtempSync(path.join(os.tmpdir(), 'fiskora-pg-'));
  const asUser = {};
  if (process.getuid() === 0) {
    asUser.uid = Number(spawnSync('id', ['-u', 'nobody'], { encoding: 'utf8' }).stdout.trim());
    asUser.gid = Number(spawnSync('id', ['-g', 'nobody'], { encoding: 'utf8' }).stdout.trim());
    chownSync(dir, asUser.uid, asUser.gid);
  }
  const data = path.join(dir, 'data');
  const init = spawnSync(path.join(bin, 'initdb'), ['-D', data, '-U', ADMIN, '--auth=trust', '-E', 'UTF8', '--locale=C', '--no-sync'], {
    cwd: dir,
    encoding: 'utf8',
    ...asUser,
  });
  if (init.status !== 0) throw new Error(`initdb failed: ${init.stderr}`);
  const log = [];
  const postmaster = spawn(path.join(bin, 'postgres'), ['-D', data, '-k', dir, '-c', 'listen_addresses=', '-c', 'fsync=off'], {
    cwd: dir,
    stdio: ['ignore', 'pipe', 'pipe'],
    ...asUser,
  });
  for (const stream of [postmaster.stdout, postmaster.stderr]) stream.on('data', (chunk) => log.push(String(chunk)));
  const killOnExit = () => postmaster.kill('SIGQUIT');
  process.on('exit', killOnExit);
  const server = {
    dir,
    log: () => log.join(''),
    psql(sql, database = 'postgres') {
      const run = spawnSync(path.join(bin, 'psql'), ['-h', dir, '-U', ADMIN, '-d', database, '-v', 'ON_ERROR_STOP=1', '-At', '-c', sql], { encoding: 'utf8' });
      if (run.status !== 0) throw new Error(`psql: ${run.stderr}`);
      return run.stdout.trim();
    },
    async stop() {
      process.off('exit', killOnExit);
      if (postmaster.exitCode === null && postmaster.signalCode === null) {
        const exited = new Promise((resolve) => postmaster.once('exit', resolve));
        postmaster.kill('SIGINT'); // fast shutdown
        await exited;
      }
      rmSync(dir, { recursive: true, force: true });
    },
  };
  await waitFor(() => spawnSync(path.join(bin, 'pg_isready'), ['-h', dir, '-d', 'postgres', '-U', ADMIN]).status === 0, {
    what: 'the test server',
    timeout: 60000,
    interval: 20,
  });
  return server;
}

// A program's own folders with firm mode set to the test server (no password:
// the server trusts its socket).
function homeOnServer(server) {
  const home = mkdtempSync(path.join(os.tmpdir(), 'fiskora-e2e-firm-'));
  const config = path.join(home, '.config', 'com.fiskora.desk');
  mkdirSync(config, { recursive: true, mode: 0o700 });
  writeFileSync(
    path.join(config, 'firm.json'),
    JSON.stringify({ mode: 'server', server: server.dir, port: 5432, database: DATABASE, user: ADMIN, tls: 'prefer' }),
    { mode: 0o600 },
  );
  return home;
}

// What a cell shows: its text, and its exact amount where the grid shows thousands.
async function cellShows(app, row, col) {
  return app.execute(
    `const cell = document.querySelector(arguments[0]);
     if (!cell) return null;
     const exact = cell.getAttribute('title') ?? cell.querySelector('[title]:not([data-server-change])')?.getAttribute('title') ?? '';
     return cell.textContent + ' ' + exact;`,
    cellCss(row, col),
  );
}

async function januaryDpp(app) {
  const tickers = (await app.invoke('get_tickers', {})).value;
  const months = (await app.invoke('get_entities', { query: { entity_type: 'spt_ppn', parent_id: tickers[0].id } })).value;
  return months.map((m) => JSON.parse(m.data_json));
}

describe('firm mode: two windows on one server', () => {
  let server;
  let first;
  let second;
  const homes = [];

  before(async () => {
    server = await startPostgres();
    server.psql(`CREATE DATABASE ${DATABASE}`);
    homes.push(homeOnServer(server), homeOnServer(server));
    // The first program creates the tables and the first client on the
    // server; the second then starts on that client.
    first = await startApp({ home: homes[0] });
    second = await startApp({ home: homes[1] });
  });

  after(async () => {
    await first?.stop();
    await second?.stop();
    await server?.stop();
    for (const home of homes) rmSync(home, { recursive: true, force: true });
  });

  test('both programs work on the server store', async () => {
    for (const app of [first, second]) {
      const settings = await app.invoke('get_firm_settings', {});
      assert.equal(settings.ok, true, settings.error);
      assert.equal(settings.value.active, 'server', settings.value.notice ?? '');
    }
    assert.equal(server.psql("SELECT count(*) FROM entities WHERE entity_type = 'ticker'", DATABASE), '1');
  });

  test('a month saved in one window shows in the other without a reload', async (t) => {
    await openView(first, '/spt-masa-ppn');
    await openView(second, '/spt-masa-ppn');
    await second.execute('window.__sameSecondPage = true');

    await pressButton(first, 'Ubah');
    await enter(first, PPN.dpp, 0, '1500000');
    const saving = performance.now();
    await saveAll(first);
    const saved = performance.now();

    await waitFor(async () => (await cellShows(second, PPN.dpp, 0))?.includes('1.500.000'), {
      what: "the first window's month in the second",
      timeout: 10000,
      interval: 10,
    });
    // What it took, seen from outside through both windows' drivers (a figure, not a limit).
    t.diagnostic(`save pressed to the other window showing it: ${Math.round(performance.now() - saving)} ms (the save itself ${Math.round(saved - saving)} ms)`);
    assert.equal(await second.execute('return window.__sameSecondPage === true'), true, 'the second page was not reloaded');
  });

  test('a save on a copy changed meanwhile shows both values and keeps the one chosen', async () => {
    await pressButton(second, 'Ubah');
    await enter(second, PPN.dpp, 0, '2000000');
    assert.equal(await pending(second), '1');

    await enter(first, PPN.dpp, 0, '3000000');
    await saveAll(first);

    // The other's save reaches the second window under its pending change.
    await waitFor(() => second.execute('return document.body.textContent.includes("Rekan Anda menyimpan perubahan pada")'), {
      what: 'the notice of a change saved on the server',
      timeout: 10000,
    });
    assert.equal(await pending(second), '1');

    await pressButton(second, 'Simpan Semua');
    await waitFor(() => second.execute('return !!document.querySelector("[role=alertdialog] [data-conflict]")'), { what: 'the conflict' });
    const conflict = await second.execute('return document.querySelector("[role=alertdialog] [data-conflict]").textContent');
    assert.match(conflict, /2\.000\.000/);
    assert.match(conflict, /3\.000\.000/);
    await second.screenshot(path.join(artifacts, 'firm-mode-conflict.png'));
    // Nothing was written by the refused save.
    assert.ok(JSON.stringify(await januaryDpp(second)).includes('3000000'));

    await second.click('[role="alertdialog"] [data-conflict] input[aria-label$="milik saya"]');
    await pressButton(second, 'Simpan lagi');
    await waitFor(async () => (await second.execute('return !document.querySelector("[role=alertdialog]")')) && (await pending(second)) === null, {
      what: 'the second save',
    });
    const stored = JSON.stringify(await januaryDpp(first));
    assert.ok(stored.includes('2000000') && !stored.includes('3000000'), stored);
    // And the first window, with nothing pending, shows the kept value.
    await waitFor(async () => (await cellShows(first, PPN.dpp, 0))?.includes('2.000.000'), { what: 'the kept value in the first window', timeout: 10000 });
  });
});
