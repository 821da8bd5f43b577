// Firm mode set, but the firm's server cannot be reached when the program
// starts: the program works on the local file and says why, a switch to the
// server is refused in words, and a switch back to local mode is saved.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/firm-start.test.mjs
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { FIRST_CLIENT, startApp } from './harness.mjs';

const UNREACHABLE = 'Server tidak dapat dihubungi. Periksa alamat, port dan jaringan kantor.';

describe('firm mode: the server cannot be reached at start', () => {
  let app;
  let home;
  let settingsFile;
  // A socket folder that does not exist: no server answers there.
  const settings = { mode: 'server', server: '/nonexistent/fiskora-e2e', port: 5432, database: 'fiskora', user: 'ani', tls: 'prefer' };

  before(async () => {
    home = mkdtempSync(path.join(os.tmpdir(), 'fiskora-e2e-firm-start-'));
    const config = path.join(home, '.config', 'com.fiskora.desk');
    mkdirSync(config, { recursive: true, mode: 0o700 });
    settingsFile = path.join(config, 'firm.json');
    writeFileSync(settingsFile, JSON.stringify(settings), { mode: 0o600 });
    app = await startApp({ home });
  });

  after(async () => {
    await app?.stop();
    if (home) rmSync(home, { recursive: true, force: true });
  });

  test('the program works on the local file and says why', async () => {
    const reply = await app.invoke('get_firm_settings', {});
    assert.equal(reply.ok, true, reply.error);
    assert.equal(reply.value.mode, 'server');
    assert.equal(reply.value.active, 'local');
    assert.equal(reply.value.notice, `Server kantor tidak dapat dibuka saat Fiskora dimulai, jadi Fiskora memakai data lokal. ${UNREACHABLE}`);
    // The first client went to the local file.
    const tickers = await app.invoke('get_tickers', {});
    assert.deepEqual(
      tickers.value.map((t) => JSON.parse(t.data_json).ticker),
      [FIRST_CLIENT.ticker],
    );
  });

  test('a switch to a server that cannot be reached is refused and changes nothing', async () => {
    const before = readFileSync(settingsFile, 'utf8');
    const refused = await app.invoke('set_firm_settings', settings);
    assert.deepEqual([refused.ok, refused.error], [false, UNREACHABLE]);
    assert.equal(readFileSync(settingsFile, 'utf8'), before);
    assert.equal((await app.invoke('get_firm_settings', {})).value.active, 'local');
  });

  test('local mode is saved, the server fields kept for later', async () => {
    const reply = await app.invoke('set_firm_settings', { ...settings, mode: 'local' });
    assert.equal(reply.ok, true, reply.error);
    assert.equal(reply.value.active, 'local');
    assert.equal(reply.value.notice, null);
    assert.deepEqual(JSON.parse(readFileSync(settingsFile, 'utf8')), { ...settings, mode: 'local' });
    assert.equal(statSync(settingsFile).mode & 0o777, 0o600);
    assert.equal((await app.invoke('get_tickers', {})).value.length, 1);
  });
});
