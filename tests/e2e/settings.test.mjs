// The settings pages in the real program: the identity typed by the user is
// stored as typed, survives a restart, and "Batalkan" brings back the stored
// values; the about page shows the installed version and, in a build without
// a release endpoint (as with the network down), the manual check ends in its
// error toast while the silent check at start shows nothing; its Log panel shows
// the program's log lines as they are written.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/settings.test.mjs
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startApp } from './harness.mjs';

const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(process.cwd(), 'e2e-artifacts');

const FIELDS = {
  nama_perusahaan: '#ticker-nama',
  npwp: '#ticker-npwp',
  klu: '#ticker-klu',
  alamat: '#ticker-alamat',
  telepon: '#ticker-telepon',
};

const bodyText = (app) => app.execute('return document.body.textContent');
const valueOf = (app, css) => app.execute('return document.querySelector(arguments[0]).value', css);
const statusShown = (app) => app.execute('return document.querySelector("#ticker-status").textContent');

async function openSettings(app) {
  await app.waitFor(async () => (await app.invoke('get_tickers', {})).value?.length > 0, { what: 'the first client' });
  await app.execute('location.href = arguments[0]', 'fiskora://localhost/settings/ticker');
  await app.waitFor(() => app.execute('return !!document.querySelector("#ticker-nama")'), { what: 'the ticker form' });
  // The form takes the store's values once the active ticker is there.
  await app.waitFor(async () => (await valueOf(app, FIELDS.nama_perusahaan)) !== '', { what: 'the stored company name' });
}

/** Replaces a field's text by keystrokes, as a user does. */
async function typeInto(app, css, text) {
  await app.execute('document.querySelector(arguments[0]).select()', css);
  await app.sendKeys(css, text);
  await app.waitFor(async () => (await valueOf(app, css)) === text, { what: `${css} to read ${JSON.stringify(text)}` });
}

async function storedTicker(app) {
  const tickers = await app.invoke('get_tickers', {});
  assert.equal(tickers.ok, true, tickers.error);
  assert.equal(tickers.value.length, 1);
  return { id: tickers.value[0].id, doc: JSON.parse(tickers.value[0].data_json) };
}

describe('settings pages in the real program', () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(async () => {
    await app?.stop();
  });

  test("the ticker's identity is saved as typed and shows again after a restart", async () => {
    await openSettings(app);
    const before = await storedTicker(app);
    assert.equal(await app.text('[data-testid="ticker-code"]'), before.doc.ticker.slice(0, 6).toUpperCase());

    const typed = {
      nama_perusahaan: 'PT Sumber Makmur',
      npwp: ' 01.234.567.8-901.000x ',
      klu: '62010 - Aktivitas Pemrograman Komputer',
      alamat: 'Jl. Asia Afrika No. 8, Bandung',
      telepon: '022-7654321',
    };
    for (const [key, text] of Object.entries(typed)) await typeInto(app, FIELDS[key], text);
    await app.click('#ticker-status');
    await app.waitFor(() => app.execute('return document.querySelectorAll("[role=option]").length === 2'), { what: 'the status list' });
    await app.click('[role="option"]:nth-child(1)'); // "Pengusaha Kena Pajak (PKP)"
    await app.waitFor(async () => (await statusShown(app)) === 'Pengusaha Kena Pajak (PKP)', { what: 'the chosen status' });

    await app.clickButton('Simpan Perubahan');
    await app.waitFor(async () => (await bodyText(app)).includes('Data klien berhasil diperbarui'), { what: 'the success toast' });
    await app.screenshot(path.join(artifacts, 'settings-ticker-saved.png'));

    const after = await storedTicker(app);
    assert.equal(after.id, before.id);
    assert.deepEqual(after.doc, {
      ...typed,
      status_pkp: 'pkp',
      ticker: before.doc.ticker,
      user_id: before.doc.user_id,
    });

    await app.restart();
    await openSettings(app);
    for (const [key, text] of Object.entries(typed)) assert.equal(await valueOf(app, FIELDS[key]), text, key);
    assert.equal(await statusShown(app), 'Pengusaha Kena Pajak (PKP)');

    // Unsaved edits are dropped by "Batalkan", which reloads the page.
    await typeInto(app, FIELDS.alamat, 'Alamat yang tidak disimpan');
    await app.clickButton('Batalkan');
    await app.waitFor(async () => (await valueOf(app, FIELDS.alamat).catch(() => null)) === typed.alamat, {
      what: 'the stored address after the reload',
    });
    assert.equal((await storedTicker(app)).doc.alamat, typed.alamat);
  });

  test('about page: the installed version, and a failed check shows only its toast', async () => {
    await app.execute('location.href = arguments[0]', 'fiskora://localhost/settings/about');
    await app.waitFor(async () => (await app.execute('return document.querySelector("[data-testid=app-version]")?.textContent')) === '0.0.1', {
      what: 'the installed version',
    });
    // The silent check at this start failed as well, without a word.
    const quiet = await bodyText(app);
    assert.ok(!quiet.includes('Gagal'), quiet);
    assert.equal(await app.execute('return document.querySelectorAll("[role=dialog]").length'), 0);

    await app.clickButton('Periksa Pembaruan');
    await app.waitFor(async () => (await bodyText(app)).includes('Gagal memeriksa pembaruan'), {
      what: 'the error toast',
    });
    // The toast names the cause in plain words, never the host's technical text (that goes to the log).
    const toasts = await app.execute('return [...document.querySelectorAll("[data-toast]")].map((t) => t.textContent).join("\\n")');
    assert.match(toasts, /Gagal memeriksa pembaruan/);
    assert.doesNotMatch(toasts, /update failed|no update endpoint|not initialised/);
    await app.waitFor(() => app.execute('return [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === "Periksa Pembaruan" && !b.disabled)'), {
      what: 'the check button to come back',
    });
    assert.equal(await app.execute('return document.querySelectorAll("[role=dialog]").length'), 0);
    await app.screenshot(path.join(artifacts, 'settings-about-check-failed.png'));
  });

  test('about page: the Log panel shows the log lines written while it is open, and copies them', async () => {
    const logText = () => app.execute('return document.querySelector("pre[aria-label=Log]")?.textContent ?? ""');
    await app.execute('window.__e2eBefore = true; location.href = arguments[0]', 'fiskora://localhost/settings/about');
    await app.waitFor(async () => !(await app.execute('return window.__e2eBefore === true')) && (await logText()) !== '', {
      what: 'the Log panel of the new page',
    });
    // A command writes its log line; the host hands it to the page once the page listens, so the
    // command runs again until its line is there.
    await app.waitFor(
      async () => {
        await app.invoke('get_entities', { query: { entity_type: 'spt_ppn', parent_id: 'log-probe' } });
        return (await logText()).includes('[INFO] get_entities query: entity_type=Some("spt_ppn"), parent_id=Some("log-probe")');
      },
      { what: "the command's log line in the panel" },
    );
    // A real click: the web view lets the page copy only while it handles one.
    await app.execute('[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Salin").dataset.e2e = "copy-log"');
    await app.click('[data-e2e=copy-log]');
    await app.waitFor(async () => (await bodyText(app)).includes('Log disalin'), { what: 'the copy toast' });
    await app.screenshot(path.join(artifacts, 'settings-about-log.png'));
  });
});
