// The page shell in the real program: first start on an empty store shows the guide, which adds the
// first client and lands on its /ratio, a restart keeps that one client, a reload on a settings page stays there, and the
// "d" key toggles the theme for good. Screenshots of the layout in light and dark. Every start
// draws with the page's own two faces.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/page-shell.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startApp } from './harness.mjs';

const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(process.cwd(), 'e2e-artifacts');
const ORIGIN = 'fiskora://localhost';

const pathname = (app) => app.execute('return location.pathname');
const bodyText = (app) => app.execute('return document.body.textContent');
const rootClass = (app) => app.execute('return document.documentElement.className');
// The rail's client buttons show the client codes.
const railButton = (app) =>
  app.execute(
    'const rail = document.querySelector(\'nav[aria-label="Klien"]\'); return rail ? [...rail.querySelectorAll("button")].map((b) => b.textContent.trim()).filter(Boolean) : null;',
  );

async function waitForLayout(app, path) {
  await app.waitFor(async () => (await pathname(app)) === path, { what: `the page at ${path}` });
  await app.waitFor(async () => (await railButton(app))?.includes('FSK'), { what: 'the FSK button in the rail' });
}

async function tickers(app) {
  const reply = await app.invoke('get_tickers', {});
  assert.equal(reply.ok, true, reply.error);
  return reply.value;
}

/** Presses a key through WebDriver's input actions, as a user's keyboard does. */
async function pressKey(app, key) {
  await app.webdriver.request('POST', `${app.session}/actions`, {
    actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }],
  });
  await app.webdriver.request('DELETE', `${app.session}/actions`);
}

describe('page shell in the real program', () => {
  let app;
  before(async () => {
    app = await startApp({ client: null });
  });
  after(async () => {
    await app?.stop();
  });

  test('first start shows the guide, which checks, adds the first client, toasts and lands on /ratio', async () => {
    await app.waitFor(async () => (await app.startState()) === 'guide', { what: 'the first-start guide' });
    assert.ok((await bodyText(app)).includes('Tambahkan klien pertama Anda'));
    assert.equal(await railButton(app), null, 'no rail before the first client');
    assert.deepEqual(await tickers(app), []);

    // The guide's checks are those of "Tambah Klien": nothing is created while one fails.
    await app.sendKeys('#client-npwp', '01.234.567');
    await app.click('form[aria-label="Klien pertama"] button[type=submit]');
    await app.waitFor(async () => (await bodyText(app)).includes('NPWP harus 15 atau 16 digit.'), { what: 'the NPWP message' });
    const refused = await bodyText(app);
    assert.ok(refused.includes('Kode klien wajib diisi.') && refused.includes('Nama perusahaan wajib diisi.'), refused);
    assert.deepEqual(await tickers(app), []);
    await app.execute(`
      const npwp = document.querySelector('#client-npwp');
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(npwp, '');
      npwp.dispatchEvent(new Event('input', { bubbles: true }));`);

    await app.addFirstClient({ ticker: 'fsk', nama_perusahaan: 'PT Fiskora', npwp: '01.234.567.8-901.000' });
    await waitForLayout(app, '/ratio');
    await app.waitFor(async () => (await bodyText(app)).includes('FSK · PT Fiskora'), {
      what: 'the success toast',
      timeout: 4000,
    });
    assert.equal(await app.execute('return document.title'), 'Fiskora');
    const list = await tickers(app);
    assert.equal(list.length, 1);
    const doc = JSON.parse(list[0].data_json);
    assert.deepEqual(
      { ticker: doc.ticker, nama_perusahaan: doc.nama_perusahaan, npwp: doc.npwp, status_pkp: doc.status_pkp, user_id: doc.user_id },
      { ticker: 'FSK', nama_perusahaan: 'PT Fiskora', npwp: '01.234.567.8-901.000', status_pkp: 'non_pkp', user_id: 'local-user' },
    );
    // The id-ID formats as the engine draws them.
    const formats = await app.execute(
      'return [new Intl.NumberFormat("id-ID").format(1250000), new Intl.NumberFormat("id-ID", {style: "currency", currency: "IDR", minimumFractionDigits: 0, maximumFractionDigits: 0}).format(1250000)]',
    );
    assert.deepEqual(formats, ['1.250.000', 'Rp\u00a01.250.000']);
  });

  test('a restart keeps the same single ticker', async () => {
    const [first] = await tickers(app);
    await app.restart();
    await waitForLayout(app, '/ratio');
    const list = await tickers(app);
    assert.deepEqual(
      list.map((t) => t.id),
      [first.id],
    );
  });

  test('reloading at /settings/ticker stays there', async () => {
    await app.execute('location.href = arguments[0]', `${ORIGIN}/settings/ticker`);
    await waitForLayout(app, '/settings/ticker');
    await app.execute('location.reload()');
    await waitForLayout(app, '/settings/ticker');
  });

  test('the d key toggles the theme and the choice survives a restart', async () => {
    await app.execute('location.href = arguments[0]', `${ORIGIN}/ratio`);
    await waitForLayout(app, '/ratio');
    const before = await rootClass(app);
    assert.match(before, /^(light|dark)$/);
    await pressKey(app, 'd');
    const toggled = before === 'dark' ? 'light' : 'dark';
    await app.waitFor(async () => (await rootClass(app)) === toggled, { what: `the ${toggled} theme` });
    assert.equal(await app.execute('return localStorage.getItem("theme")'), toggled);

    await app.restart();
    await waitForLayout(app, '/ratio');
    assert.equal(await rootClass(app), toggled);
  });

  test('screenshots of the layout in light and dark', async () => {
    mkdirSync(artifacts, { recursive: true });
    for (const mode of ['light', 'dark']) {
      await app.execute('localStorage.setItem("theme", arguments[0])', mode);
      await app.restart();
      await waitForLayout(app, '/ratio');
      assert.equal(await rootClass(app), mode);
      await app.loadPageFonts();
      // The view has read its documents once the shared loading state is gone.
      await app.waitFor(() => app.execute('return !document.querySelector("main [role=status]")'), { what: 'the view to load' });
      // No transition is still under way (the module panel slides, the theme fades).
      await app.waitFor(() => app.execute('return document.getAnimations().length === 0'), { what: 'the transitions to end' });
      // Taken from the X display: WebDriver's screenshot stalls here once the window has been idle a few seconds.
      const file = path.join(artifacts, `page-shell-${mode}.png`);
      const shot = spawnSync('import', ['-display', app.display, '-window', 'Fiskora', file], { encoding: 'utf8', timeout: 30000 });
      assert.equal(shot.status, 0, shot.stderr);
      assert.equal(readFileSync(file).subarray(1, 4).toString(), 'PNG');
    }
  });

  test('every start draws with the page\'s own faces: both Geist files load', async () => {
    for (let start = 1; start <= 5; start++) {
      if (start > 1) await app.restart();
      await waitForLayout(app, '/ratio');
      assert.deepEqual(await app.pageFonts(), ['Geist 400 loaded', 'Geist 700 loaded'], `start ${start}`);
    }
  });
});
