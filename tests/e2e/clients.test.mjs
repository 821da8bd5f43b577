// Several clients in the real program: two added through "Tambah Klien", a
// figure saved for each in SPT Tahunan, switching back and forth, a restart
// that keeps every figure under its own client and the last active client
// active, archiving without losing documents, and the first start's guide making one client only.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/clients.test.mjs
import assert from 'node:assert/strict';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startApp } from './harness.mjs';

const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(os.tmpdir(), 'fiskora-e2e-artifacts');
const ORIGIN = 'fiskora://localhost';
const ENTER = '\uE007';
const CONTROL = '\uE009';
const PEREDARAN = 0; // first grid row of SPT Tahunan
const Y2025 = 1; // second year column
const cellCss = `[role="grid"] [data-row="${PEREDARAN}"][data-col="${Y2025}"]`;
const RAIL = 'nav[aria-label="Klien"]';

const railCodes = (app) =>
  app.execute(`return [...document.querySelectorAll('${RAIL} [data-client-code]')].map((b) => b.dataset.clientCode)`);
const activeCode = (app) =>
  app.execute(`return document.querySelector('${RAIL} [aria-current="true"]')?.dataset.clientCode ?? null`);
const bodyText = (app) => app.execute('return document.body.textContent');
const cellText = (app) =>
  app.execute('const el = document.querySelector(arguments[0]); return el ? el.textContent.replace(/^[+-]?\\d+\\.\\d%|N\\/A/, "") : null;', cellCss);

async function waitForRail(app, codes) {
  await app.waitFor(async () => JSON.stringify(await railCodes(app)) === JSON.stringify(codes), {
    what: `the rail to show ${codes}`,
  });
}

async function go(app, route) {
  await app.execute('location.href = arguments[0]', ORIGIN + route);
  await app.waitFor(async () => (await app.execute('return location.pathname')) === route, { what: route });
}

/** Presses keys together through WebDriver's input actions, as a user's keyboard does. */
async function chord(app, ...keys) {
  const down = keys.map((value) => ({ type: 'keyDown', value }));
  const up = [...keys].reverse().map((value) => ({ type: 'keyUp', value }));
  await app.webdriver.request('POST', `${app.session}/actions`, {
    actions: [{ type: 'key', id: 'keyboard', actions: [...down, ...up] }],
  });
  await app.webdriver.request('DELETE', `${app.session}/actions`);
}

async function addClient(app, fields) {
  await app.click(`${RAIL} button[aria-label="Tambah Klien"]`);
  await app.waitFor(() => app.execute('return !!document.querySelector("#client-ticker")'), { what: 'the dialog' });
  for (const [key, text] of Object.entries(fields)) {
    await app.execute('document.querySelector(arguments[0]).select()', `#client-${key}`);
    await app.sendKeys(`#client-${key}`, text);
  }
  await app.click('[role="dialog"] button[type="submit"]');
}

/** Clicks the button once it is drawn (pages and dialogs come in lazily); finding and clicking in one step. */
async function clickWhenShown(app, label) {
  await app.waitFor(() => app.clickButton(label).then(() => true), { what: `the button ${label}` });
}

/** The SPT Tahunan figure of 2025 for the active client: edit, type, save, as a user does. */
async function saveFigure(app, code, text) {
  await go(app, '/spt-tahunan');
  await app.waitFor(
    () => app.execute('return !!document.querySelector(arguments[0]) && document.querySelector("[data-testid=client-code]")?.textContent === arguments[1]', cellCss, code),
    { what: `the grid of ${code}` },
  );
  await clickWhenShown(app, 'Ubah');
  await app.click(cellCss);
  await app.sendKeys(`${cellCss} input`, text + ENTER);
  await app.waitFor(async () => (await bodyText(app)).includes('1 perubahan belum disimpan'), { what: 'one pending change' });
  await clickWhenShown(app, 'Simpan Semua');
  await app.waitFor(async () => !(await bodyText(app)).includes('perubahan belum disimpan'), { what: 'the save' });
  await app.clickButton('Lihat');
}

async function tickersByCode(app) {
  const active = (await app.invoke('get_tickers', {})).value;
  const archived = (await app.invoke('get_entities', { query: { entity_type: 'ticker', entity_status: 'deleted' } })).value;
  const all = [...active, ...archived].map((e) => ({ id: e.id, status: e.entity_status, ...JSON.parse(e.data_json) }));
  const byCode = {};
  for (const t of all) (byCode[t.ticker] ??= []).push(t);
  return byCode;
}

describe('clients in the real program', () => {
  let app;
  before(async () => {
    app = await startApp({ screen: '1366x768x24', client: null });
  });
  after(async () => {
    await app?.stop();
  });

  test('the window fits the laptop screen and the first start\'s guide makes FSK once', async () => {
    await app.waitFor(async () => (await app.startState()) === 'guide', { what: 'the first-start guide' });
    await app.displayShot(path.join(artifacts, 'clients-first-start-1366.png'));
    await app.addFirstClient();
    await waitForRail(app, ['FSK']);
    const rect = await app.windowRect();
    assert.ok(rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= 1366 && rect.y + rect.height <= 768, JSON.stringify(rect));
    assert.equal((await tickersByCode(app)).FSK.length, 1);
  });

  test('two clients added, a figure each, switching, restart, archive', async () => {
    await waitForRail(app, ['FSK']);
    // Bad input is refused beside the fields and creates nothing.
    await addClient(app, { ticker: 'fsk', npwp: '01.234.567.8-901' });
    await app.waitFor(async () => (await bodyText(app)).includes('Kode FSK sudah dipakai klien lain.'), { what: 'the code message' });
    const refused = await bodyText(app);
    assert.ok(refused.includes('Nama perusahaan wajib diisi.'));
    assert.ok(refused.includes('NPWP harus 15 atau 16 digit.'));
    await app.displayShot(path.join(artifacts, 'clients-add-refused-1366.png'));
    await chord(app, '\uE00C'); // Escape closes the dialog
    await app.waitFor(() => app.execute('return !document.querySelector("[role=dialog]")'), { what: 'the dialog to close' });
    assert.deepEqual(Object.keys(await tickersByCode(app)), ['FSK']);

    await addClient(app, { ticker: 'ALF', nama_perusahaan: 'PT Alfa Sejahtera', npwp: '01.234.567.8-901.000' });
    await waitForRail(app, ['FSK', 'ALF']);
    assert.equal(await activeCode(app), 'ALF');
    await saveFigure(app, 'ALF', '1111');
    await addClient(app, { ticker: 'BRV', nama_perusahaan: 'PT Bravo Nusantara', npwp: '0123456789012345' });
    await waitForRail(app, ['FSK', 'ALF', 'BRV']);
    await saveFigure(app, 'BRV', '2222');

    // Back and forth by click and by Ctrl+2 / Ctrl+3; the title bar names the client.
    await app.click(`${RAIL} [data-client-code="ALF"]`);
    await app.waitFor(async () => (await cellText(app)) === '1.111', { what: "ALF's figure" });
    assert.equal(await app.text('[data-testid="client-name"]'), 'PT Alfa Sejahtera');
    assert.equal(await app.text('[data-testid="client-npwp"]'), '01.234.567.8-901.000');
    await chord(app, CONTROL, '3');
    await app.waitFor(async () => (await cellText(app)) === '2.222', { what: "BRV's figure" });
    await chord(app, CONTROL, '1');
    await app.waitFor(async () => (await cellText(app)) === '-', { what: "FSK's empty year" });
    await chord(app, CONTROL, '2');
    await app.waitFor(async () => (await cellText(app)) === '1.111', { what: "ALF's figure again" });

    await app.restart();
    await waitForRail(app, ['FSK', 'ALF', 'BRV']);
    assert.equal(await activeCode(app), 'ALF');
    await go(app, '/spt-tahunan');
    await app.waitFor(async () => (await cellText(app)) === '1.111', { what: "ALF's figure after the restart" });
    await app.click(`${RAIL} [data-client-code="BRV"]`);
    await app.waitFor(async () => (await cellText(app)) === '2.222', { what: "BRV's figure after the restart" });
    assert.equal((await tickersByCode(app)).FSK.length, 1);

    // Archive BRV from its settings page after the confirmation that names it.
    const brv = (await tickersByCode(app)).BRV[0];
    await go(app, '/settings/ticker');
    await clickWhenShown(app, 'Arsipkan Klien');
    await app.waitFor(async () => (await bodyText(app)).includes('BRV — PT Bravo Nusantara'), { what: 'the confirmation' });
    await app.displayShot(path.join(artifacts, 'clients-archive-confirm-1366.png'));
    await clickWhenShown(app, 'Arsipkan');
    await waitForRail(app, ['FSK', 'ALF']);
    const docs = await app.invoke('get_entities', { query: { entity_type: 'spt_tahunan', parent_id: brv.id } });
    assert.equal(docs.value.length, 1);
    assert.equal(JSON.parse(docs.value[0].data_json).laporan_keuangan.peredaran_usaha, 2222);
    assert.equal((await tickersByCode(app)).BRV[0].status, 'deleted');
  });

  test('Ctrl+K finds a client by name and goes there', async () => {
    await go(app, '/ratio');
    await waitForRail(app, ['FSK', 'ALF']);
    await chord(app, CONTROL, 'k');
    const input = '[role="dialog"] input[role="combobox"]';
    await app.waitFor(() => app.execute('return !!document.querySelector(arguments[0])', input), { what: 'the palette' });
    await app.sendKeys(input, 'alfa');
    await app.waitFor(() => app.execute('return document.querySelectorAll(\'[role="dialog"] [role="option"]\').length === 1'), { what: 'one match' });
    await app.displayShot(path.join(artifacts, 'clients-palette-1366.png'));
    await chord(app, ENTER);
    await app.waitFor(async () => (await activeCode(app)) === 'ALF', { what: 'ALF active' });
  });
});
