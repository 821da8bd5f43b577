// Entry in the editing views of the real program as a consultant does it:
// Indonesian figures typed and pasted through the system clipboard, undo,
// copy and paste of a block, and the question before leaving with changes
// pending.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/editing-views-entry.test.mjs
import assert from 'node:assert/strict';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startApp } from './harness.mjs';
import {
  cellCss,
  chooseYear,
  copyToClipboard,
  dialogText,
  enter,
  gridKeys,
  KEY,
  openView,
  pageText,
  pending,
  PPN,
  pressButton,
  saveAll,
  select,
  stored,
} from './editing-views-kit.mjs';

const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(os.tmpdir(), 'fiskora-e2e-artifacts');
const texts = (app, cells) => Promise.all(cells.map(([r, c]) => pageText(app, cellCss(r, c))));
const month = (docs, key) => docs.find((d) => d.doc.masa_pajak === key)?.doc;
const deliveries = (doc) => doc.data_keuangan.penyerahan_barang_jasa;

describe('entry in the editing views of the real program', () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(async () => {
    await app?.stop();
  });

  test('an amount typed the Indonesian way is stored as its number', async () => {
    await openView(app, '/spt-masa-ppn');
    await pressButton(app, 'Ubah');
    await chooseYear(app, 2025);
    await enter(app, PPN.dpp, 0, '1.250.000,50');
    assert.equal(await pageText(app, cellCss(PPN.dpp, 0)), '1.250.000,5');
    // Something that is no amount keeps the old value and names what was typed.
    await enter(app, PPN.ppn, 0, '1.25.000');
    assert.equal(await pageText(app, cellCss(PPN.ppn, 0)), '0');
    assert.ok((await pageText(app, 'body')).includes('"1.25.000" bukan jumlah yang terbaca'));
    await saveAll(app);
    const { docs } = await stored(app, 'spt_ppn');
    assert.equal(deliveries(month(docs, 'Januari 2025')).penyerapan_terutang.dpp, 1250000.5);
    assert.equal(deliveries(month(docs, 'Januari 2025')).penyerapan_terutang.ppn, 0);
  });

  test('Riwayat lists a cell\'s earlier values and puts one back', async () => {
    // Januari 2025 holds 1.250.000,5 from the test before; a second value is saved over it.
    await openView(app, '/spt-masa-ppn');
    await pressButton(app, 'Ubah');
    await chooseYear(app, 2025);
    await enter(app, PPN.dpp, 0, '2.000.000');
    await saveAll(app);
    await select(app, PPN.dpp, 0);
    await gridKeys(app, `${KEY.control}h`);
    await app.waitFor(() => app.execute('return document.querySelectorAll("[role=dialog] [data-history-value]").length === 2'), { what: 'the history' });
    assert.deepEqual(
      await app.execute('return [...document.querySelectorAll("[role=dialog] [data-history-value]")].map((li) => li.dataset.historyValue)'),
      ['2000000', '1250000.5'],
    );
    await app.screenshot(path.join(artifacts, 'riwayat.png'));
    await pressButton(app, 'Pulihkan');
    await app.waitFor(async () => (await pending(app)) === '1', { what: 'the old value put back' });
    assert.equal(await pageText(app, cellCss(PPN.dpp, 0)), '1.250.000,5');
    await saveAll(app);
    const { docs } = await stored(app, 'spt_ppn');
    assert.equal(deliveries(month(docs, 'Januari 2025')).penyerapan_terutang.dpp, 1250000.5);
  });

  test('a block pasted from the clipboard in Indonesian form, then Ctrl+Z and Ctrl+Y', async () => {
    await openView(app, '/spt-masa-ppn');
    await pressButton(app, 'Ubah');
    await chooseYear(app, 2024);
    await copyToClipboard(app, '1.250.000,50\t77000000,5\n(1.500)\tRp 2.000\n');
    await select(app, PPN.dpp, 3);
    await gridKeys(app, `${KEY.control}v`);
    const block = [[PPN.dpp, 3], [PPN.dpp, 4], [PPN.ppn, 3], [PPN.ppn, 4]];
    await app.waitFor(async () => (await pending(app)) === '2', { what: 'the pasted block' });
    assert.deepEqual(await texts(app, block), ['1.250.000,5', '77.000.000,5', '-1.500', '2.000']);
    await app.screenshot(path.join(artifacts, 'spt-masa-ppn-pasted.png'));

    await gridKeys(app, `${KEY.control}z`);
    await app.waitFor(async () => (await pending(app)) === null, { what: 'the paste to be undone' });
    assert.deepEqual(await texts(app, block), ['0', '0', '0', '0']);
    await gridKeys(app, `${KEY.control}y`);
    await app.waitFor(async () => (await pending(app)) === '2', { what: 'the paste to be redone' });

    await saveAll(app);
    const { docs } = await stored(app, 'spt_ppn');
    assert.deepEqual(deliveries(month(docs, 'April 2024')).penyerapan_terutang, { dpp: 1250000.5, ppn: -1500, ppnbm: 0 });
    assert.deepEqual(deliveries(month(docs, 'Mei 2024')).penyerapan_terutang, { dpp: 77000000.5, ppn: 2000, ppnbm: 0 });
  });

  test('a block copied with Ctrl+C and pasted elsewhere brings the same values', async () => {
    await openView(app, '/spt-masa-ppn');
    await pressButton(app, 'Ubah');
    await chooseYear(app, 2024);
    // April and May of 2024 hold the block of the test before.
    await select(app, PPN.dpp, 3);
    await gridKeys(app, `${KEY.shift}${KEY.right}${KEY.down}`);
    await app.waitFor(() => app.execute('return document.querySelectorAll("[data-in-block]").length === 4'), { what: 'the block' });
    await gridKeys(app, `${KEY.control}c`);
    await select(app, PPN.dpp, 9);
    await gridKeys(app, `${KEY.control}v`);
    await app.waitFor(async () => (await pending(app)) === '2', { what: 'the block pasted into October and November' });
    assert.deepEqual(
      await texts(app, [[PPN.dpp, 9], [PPN.dpp, 10], [PPN.ppn, 9], [PPN.ppn, 10]]),
      ['1.250.000,5', '77.000.000,5', '-1.500', '2.000'],
    );
    // Delete clears the selected block as one change; undo puts it back.
    await gridKeys(app, `${KEY.shift}${KEY.right}${KEY.down}`);
    await gridKeys(app, KEY.delete);
    await app.waitFor(async () => (await pending(app)) === null, { what: 'the block cleared' });
    await gridKeys(app, `${KEY.control}z`);
    await app.waitFor(async () => (await pending(app)) === '2', { what: 'the clear undone' });
    await saveAll(app);
    const { docs } = await stored(app, 'spt_ppn');
    assert.deepEqual(deliveries(month(docs, 'Oktober 2024')).penyerapan_terutang, { dpp: 1250000.5, ppn: -1500, ppnbm: 0 });
    assert.deepEqual(deliveries(month(docs, 'November 2024')).penyerapan_terutang, { dpp: 77000000.5, ppn: 2000, ppnbm: 0 });
  });

  test('leaving with pending changes asks: Batal stays, Simpan saves and goes, Buang drops and goes', async () => {
    const leave = async () => {
      await app.click('button[aria-label="Pengaturan"]');
      await app.waitFor(() => dialogText(app), { what: 'the question' });
      assert.match(await dialogText(app), /1 dokumen punya perubahan yang belum disimpan/);
    };
    const onView = () => app.execute('return location.pathname === "/spt-masa-ppn" && !!document.querySelector("[role=grid]")');

    await openView(app, '/spt-masa-ppn');
    await pressButton(app, 'Ubah');
    await chooseYear(app, 2023);
    await enter(app, PPN.ppnbm, 0, '11');
    await leave();
    await app.screenshot(path.join(artifacts, 'leave-question.png'));
    await pressButton(app, 'Batal');
    await app.waitFor(async () => (await dialogText(app)) === null, { what: 'the question to close' });
    assert.equal(await onView(), true);
    assert.equal(await pending(app), '1');

    await leave();
    await pressButton(app, 'Simpan');
    await app.waitFor(() => app.execute('return location.pathname === "/settings/about"'), { what: 'the settings page' });
    let { docs } = await stored(app, 'spt_ppn');
    assert.equal(deliveries(month(docs, 'Januari 2023')).penyerapan_terutang.ppnbm, 11);

    // The breadcrumb's "Beranda" is a plain link that reloads the page.
    await openView(app, '/spt-masa-ppn');
    await pressButton(app, 'Ubah');
    await chooseYear(app, 2023);
    await enter(app, PPN.ppnbm, 0, '22');
    await app.execute('window.__beforeLeaving = true');
    await app.execute('[...document.querySelectorAll("a")].find((a) => a.textContent.trim() === "Beranda").click()');
    await app.waitFor(() => dialogText(app), { what: 'the question' });
    assert.equal(await app.execute('return window.__beforeLeaving === true'), true, 'the page reloaded before the answer');
    await pressButton(app, 'Buang');
    await app.waitFor(() => app.execute('return !window.__beforeLeaving && location.pathname === "/ratio"'), { what: 'the reload' });
    ({ docs } = await stored(app, 'spt_ppn'));
    assert.equal(deliveries(month(docs, 'Januari 2023')).penyerapan_terutang.ppnbm, 11);
  });

  // Last: each answer but Batal ends the program, and it is started again on the same folders.
  test('closing the window with pending changes asks: Batal keeps it open, Buang and Simpan close it', async () => {
    const closeAndAsk = async () => {
      const askedAt = performance.now();
      app.requestClose();
      await app.waitFor(() => dialogText(app), { what: 'the question' });
      assert.match(await dialogText(app), /1 dokumen punya perubahan yang belum disimpan/);
      return askedAt;
    };
    // The answer ends the program, maybe before the script's reply is back: a lost reply is no
    // failure, and the window closing (and what was stored) shows the button was pressed.
    const answerAndClose = async (label) => {
      const found = await app
        .execute(
          'const b = [...document.querySelectorAll("[role=dialog] button")].find((x) => x.textContent.trim() === arguments[0]); if (b) setTimeout(() => b.click()); return !!b;',
          label,
        )
        .catch(() => null);
      assert.notEqual(found, false, `no button ${label}`);
      await app.waitFor(() => !app.windowOpen(), { what: 'the window to close', timeout: 20000 });
    };
    const januaryPpnbm = async () => {
      const { docs } = await stored(app, 'spt_ppn');
      const january = month(docs, 'Januari 2022');
      return january && deliveries(january).penyerapan_terutang.ppnbm;
    };
    const typeInJanuary = async (text) => {
      await openView(app, '/spt-masa-ppn');
      await pressButton(app, 'Ubah');
      await chooseYear(app, 2022);
      await enter(app, PPN.ppnbm, 0, text);
      assert.equal(await pending(app), '1');
    };

    await typeInJanuary('33');
    const askedAt = await closeAndAsk();
    await app.displayShot(path.join(artifacts, 'close-question.png'));
    await pressButton(app, 'Batal');
    await app.waitFor(async () => (await dialogText(app)) === null, { what: 'the question to close' });
    // The host gives a silent page a few seconds; the page said no, so the window outlives them.
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, askedAt + 4000 - performance.now())));
    assert.equal(app.windowOpen(), true);
    assert.equal(await pending(app), '1');

    await closeAndAsk();
    await answerAndClose('Buang');
    await app.restart();
    assert.equal(await januaryPpnbm(), undefined, 'Buang stored the change');

    await typeInJanuary('44');
    await closeAndAsk();
    await answerAndClose('Simpan');
    await app.restart();
    assert.equal(await januaryPpnbm(), 44);
  });
});
