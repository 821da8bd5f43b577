// The two analysis views in the real program: figures entered and saved in the
// SPT Tahunan and SPT Masa PPN views appear, recomputed, in the equalisation
// and ratio views, all within one page load.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/analysis-views.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startApp } from './harness.mjs';

const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(process.cwd(), 'e2e-artifacts');
const YEARS = [2026, 2025, 2024, 2023, 2022, 2021];
const ENTER = '\uE007';

// Grid rows of the editing views (section headers do not count).
const TAHUNAN = { peredaran: 0, pembelian: 1, gaji: 3, persediaanAwal: 13, persediaanAkhir: 14 };
const PPN = { dpp: 2, ppn: 3, tidakTerutang: 13, kurangBayar: 24 };

function go(app, route, title) {
  return app.go(route, title);
}

// The X server's picture of the screen. WebDriver's screenshot stalls once the
// page has followed two links of the module panel, whichever the views.
function screenshot(app, name) {
  mkdirSync(artifacts, { recursive: true });
  const shot = spawnSync('import', ['-display', app.display, '-window', 'root', path.join(artifacts, name)], {
    encoding: 'utf8',
    timeout: 30000,
  });
  assert.equal(shot.status, 0, shot.stderr);
}

/** Texts of an analysis row's value cells, left to right, trend texts left out. */
async function cells(app, rowId) {
  const texts = await app.execute(
    'const tr = document.querySelector(`tr[data-row-id="${arguments[0]}"]`);' +
      'return tr ? [...tr.querySelectorAll("td")].slice(1).map((td) => td.textContent) : null;',
    rowId,
  );
  return texts?.map((t) => t.replace(/^(?:[+-]?\d+,\d%|N\/A)/, ''));
}

/** Opens an editing grid cell, types the figure and presses Enter. */
async function enter(app, row, col, text) {
  const css = `[role="grid"] [data-row="${row}"][data-col="${col}"]`;
  await app.click(css);
  await app.sendKeys(`${css} input`, text + ENTER);
  await app.waitFor(() => app.execute('return !document.querySelector("[role=grid] input")'), { what: 'the box to close' });
}

async function saveAll(app) {
  await app.clickButton('Simpan Semua');
  await app.waitFor(() => app.execute('return !/perubahan belum disimpan/.test(document.body.textContent)'), {
    what: 'the save to finish',
  });
}

async function chooseYear(app, year) {
  await app.click('button[aria-label="Tahun"]');
  await app.waitFor(() => app.execute('return document.querySelectorAll("[role=option]").length === 6'), { what: 'the year list' });
  await app.click(`[role="option"]:nth-child(${YEARS.indexOf(year) + 1})`);
  await app.waitFor(() => app.execute('return document.querySelector("[role=grid] thead").textContent.includes(arguments[0])', `Januari ${year}`), {
    what: `the months of ${year}`,
  });
}

describe('analysis views in the real program', () => {
  let app;
  before(async () => {
    app = await startApp();
    await app.waitFor(async () => (await app.invoke('get_tickers', {})).value?.length > 0, { what: 'the first client' });
    // Survives only as long as the page is not loaded again.
    await app.execute('window.__analysisPageMark = true');
  });
  after(async () => {
    await app?.stop();
  });

  test('without documents every year shows "-", the change of VAT turnover too', async () => {
    await go(app, '/equalisasi', 'Equalisasi PPh vs PPN (Omzet)');
    await app.waitFor(async () => (await cells(app, 'yoy_ppn'))?.length === 6, { what: 'the equalisation table' });
    for (const id of ['spt_tahunan', 'spt_masa_ppn', 'ppn_jan', 'selisih_plus', 'selisih_minus', 'akumulasi_ppn']) {
      assert.deepEqual(await cells(app, id), Array(6).fill('-'), id);
    }
    assert.deepEqual(await cells(app, 'yoy_ppn'), Array(6).fill('-'));

    await go(app, '/ratio', 'Rasio Keuangan');
    assert.deepEqual(await cells(app, 'gross_profit_margin'), Array(7).fill('-'));
    assert.deepEqual(await cells(app, 'inventory_turnover'), Array(7).fill('-'));
  });

  test('figures saved in the editing views are recomputed in both analysis views', async () => {
    const y2026 = YEARS.indexOf(2026);
    const y2025 = YEARS.indexOf(2025);
    await go(app, '/spt-tahunan', 'SPT Tahunan PPh Badan');
    await app.clickButton('Ubah');
    await enter(app, TAHUNAN.peredaran, y2026, '1000000');
    await enter(app, TAHUNAN.pembelian, y2026, '400000');
    await enter(app, TAHUNAN.gaji, y2026, '100000');
    await enter(app, TAHUNAN.persediaanAwal, y2026, '50000');
    await enter(app, TAHUNAN.persediaanAkhir, y2026, '30000');
    await enter(app, TAHUNAN.peredaran, y2025, '800000');
    await saveAll(app);

    await go(app, '/spt-masa-ppn', 'SPT Masa PPN');
    await app.clickButton('Ubah');
    await chooseYear(app, 2026);
    await enter(app, PPN.dpp, 0, '700000'); // Januari 2026
    await enter(app, PPN.tidakTerutang, 5, '500000'); // Juni 2026
    await chooseYear(app, 2025);
    await enter(app, PPN.dpp, 11, '1000000'); // Desember 2025
    await saveAll(app);

    await go(app, '/equalisasi', 'Equalisasi PPh vs PPN (Omzet)');
    await app.waitFor(async () => (await cells(app, 'spt_masa_ppn'))?.[y2026] === '1.200.000', { what: 'the VAT turnover of 2026' });
    // The unit is named once, in the heading; the figures carry no "Rp", as in the other views.
    assert.equal(await app.execute('return document.querySelector("thead th")?.textContent'), 'Uraian (dalam Rupiah)');
    assert.deepEqual(await cells(app, 'spt_tahunan'), ['1.000.000', '800.000', '-', '-', '-', '-']);
    assert.deepEqual(await cells(app, 'spt_masa_ppn'), ['1.200.000', '1.000.000', '-', '-', '-', '-']);
    assert.deepEqual(await cells(app, 'ppn_jun'), ['500.000', '-', '-', '-', '-', '-']);
    assert.deepEqual(await cells(app, 'ppn_des'), ['-', '1.000.000', '-', '-', '-', '-']);
    assert.deepEqual(await cells(app, 'selisih_plus'), ['200.000', '200.000', '-', '-', '-', '-']);
    assert.deepEqual(await cells(app, 'selisih_minus'), Array(6).fill('-'));
    assert.deepEqual(await cells(app, 'yoy_ppn'), ['20,00%', '-', '-', '-', '-', '-']);
    screenshot(app, 'equalisasi.png');

    await go(app, '/ratio', 'Rasio Keuangan');
    await app.waitFor(async () => (await cells(app, 'gross_profit_margin'))?.[1] === '48,00%', { what: 'the 2026 ratios' });
    // 2025 has turnover only: its cost of goods sold is 0, so all of it is gross profit.
    // The averages are over the two years with a return; years without one show "-".
    // 2025 has no stock, so its turnover ratios have no denominator: "n/a", left out of the average.
    assert.deepEqual(await cells(app, 'gross_profit_margin'), ['74,00%', '48,00%', '100,00%', '-', '-', '-', '-']);
    assert.deepEqual(await cells(app, 'rasio_bu_pu'), ['5,00%', '10,00%', '0,00%', '-', '-', '-', '-']);
    assert.deepEqual(await cells(app, 'inventory_turnover_ratio'), ['13,00', '13,00', 'n/a', '-', '-', '-', '-']);
    assert.deepEqual(await cells(app, 'inventory_turnover'), ['28,08', '28,08', 'n/a', '-', '-', '-', '-']);
    screenshot(app, 'ratio.png');

    assert.equal(await app.execute('return window.__analysisPageMark === true'), true, 'the page was loaded again');
  });
  test('two reconciling items shrink the unexplained difference of 2026 and survive a restart', async () => {
    const y2026 = YEARS.indexOf(2026);
    await go(app, '/equalisasi', 'Equalisasi PPh vs PPN (Omzet)');
    await app.waitFor(async () => (await cells(app, 'selisih_belum_dijelaskan'))?.[y2026] === '200.000', {
      what: 'the unexplained difference of 2026',
    });
    await app.clickButton('Ubah');
    // 2026 is the newest year with a difference left, so its items are the ones shown.
    assert.equal(await app.execute('return document.querySelector(\'button[aria-label="Tahun pos"]\').textContent'), '2026');
    const add = async (option, text, amount) => {
      await app.click('button[aria-label="Kategori"]');
      await app.waitFor(() => app.execute('return document.querySelectorAll("[role=option]").length === 8'), { what: 'the categories' });
      await app.click(`[role="option"]:nth-child(${option})`);
      await app.sendKeys('input[aria-label="Keterangan"]', text);
      await app.sendKeys('input[aria-label="Jumlah"]', amount);
      await app.clickButton('Tambah Pos');
      await app.waitFor(() => app.execute('return document.querySelector("input[aria-label=Jumlah]").value === ""'), { what: 'the item to be added' });
    };
    await add(1, 'Uang muka proyek A', '120.000'); // Uang muka diterima
    await add(5, 'Penyerahan DPP nilai lain', '30000'); // DPP nilai lain (11/12)
    await saveAll(app);
    assert.deepEqual((await cells(app, 'selisih_belum_dijelaskan'))?.[y2026], '50.000');

    await app.restart();
    // The start route first, with the active client in its title bar, before a link is followed.
    await app.waitFor(
      () => app.execute('return [...document.querySelectorAll("h2")].some((h) => h.textContent === "Rasio Keuangan") && !!document.querySelector("[data-testid=client-name]")'),
      { what: 'the start view' },
    );
    await go(app, '/equalisasi', 'Equalisasi PPh vs PPN (Omzet)');
    await app.waitFor(async () => (await cells(app, 'jumlah_pos'))?.[y2026] === '150.000', { what: 'the items after the restart' });
    assert.deepEqual(await cells(app, 'selisih_omset'), ['200.000', '200.000', '-', '-', '-', '-']);
    assert.deepEqual(await cells(app, 'selisih_belum_dijelaskan'), ['50.000', '200.000', '-', '-', '-', '-']);
    const state = await app.execute(
      'return document.querySelector(`tr[data-row-id="selisih_belum_dijelaskan"] td[data-year="2026"]`).dataset.state',
    );
    assert.equal(state, 'unexplained');
    const stored = (await app.invoke('get_all_entities_by_type', { entityType: 'equalisasi_item' })).value;
    assert.deepEqual(
      stored.map((e) => JSON.parse(e.data_json)).map(({ tahun, kategori, jumlah }) => ({ tahun, kategori, jumlah })).sort((a, b) => a.jumlah - b.jumlah),
      [
        { tahun: 2026, kategori: 'dpp_nilai_lain', jumlah: 30000 },
        { tahun: 2026, kategori: 'uang_muka', jumlah: 120000 },
      ],
    );
    screenshot(app, 'equalisasi-items.png');
  });

  test('a removed item and a new one are saved together, the removal by its stored id', async () => {
    const y2026 = YEARS.indexOf(2026);
    await go(app, '/equalisasi', 'Equalisasi PPh vs PPN (Omzet)');
    await app.waitFor(async () => (await cells(app, 'jumlah_pos'))?.[y2026] === '150.000', { what: 'the stored items' });
    const before = (await app.invoke('get_all_entities_by_type', { entityType: 'equalisasi_item' })).value;
    const removed = before.find((e) => JSON.parse(e.data_json).kategori === 'dpp_nilai_lain');
    await app.clickButton('Ubah');
    await app.click('button[aria-label^="Hapus pos DPP nilai lain"]');
    await app.click('button[aria-label="Kategori"]');
    await app.waitFor(() => app.execute('return document.querySelectorAll("[role=option]").length === 8'), { what: 'the categories' });
    await app.click('[role="option"]:nth-child(4)'); // Ekspor
    await app.sendKeys('input[aria-label="Keterangan"]', 'PEB Desember');
    await app.sendKeys('input[aria-label="Jumlah"]', '80.000');
    await app.clickButton('Tambah Pos');
    await app.waitFor(async () => (await cells(app, 'jumlah_pos'))?.[y2026] === '200.000', {
      what: 'the removal and the new item to count',
    });
    await saveAll(app);
    const after = (await app.invoke('get_all_entities_by_type', { entityType: 'equalisasi_item' })).value;
    const active = after.filter((e) => e.entity_status === 'active').map((e) => JSON.parse(e.data_json));
    assert.deepEqual(active.map(({ kategori, jumlah }) => ({ kategori, jumlah })).sort((a, b) => a.jumlah - b.jumlah), [
      { kategori: 'ekspor', jumlah: 80000 },
      { kategori: 'uang_muka', jumlah: 120000 },
    ]);
    // The removed item is the stored entity itself, not another one found by its key.
    assert.equal(after.some((e) => e.id === removed.id && e.entity_status === 'active'), false);
    assert.equal((await cells(app, 'jumlah_pos'))?.[y2026], '200.000');
  });

  test('a month with a wrong "PPN Kurang Bayar" shows the marker', async () => {
    await go(app, '/spt-masa-ppn', 'SPT Masa PPN');
    await app.clickButton('Ubah');
    await chooseYear(app, 2026);
    await enter(app, PPN.ppn, 0, '77000'); // output VAT of Januari 2026, nothing creditable
    await enter(app, PPN.kurangBayar, 0, '70000');
    await saveAll(app);
    const marker = `[role="grid"] [data-row="${PPN.kurangBayar}"][data-col="0"] [data-check="warning"]`;
    await app.waitFor(() => app.execute('return !!document.querySelector(arguments[0])', marker), { what: 'the marker' });
    const label = await app.execute('return document.querySelector(arguments[0]).getAttribute("aria-label")', marker);
    assert.match(label, /kurang bayar 77\.000/);
    assert.match(label, /Selisih: -7\.000/);
    // The other months with a document agree (Juni has deliveries but no VAT) and carry none.
    assert.equal(await app.execute('return document.querySelectorAll("[role=grid] [data-check=warning]").length'), 1);
    screenshot(app, 'spt-masa-ppn-check.png');
  });
});
