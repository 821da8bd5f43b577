// The shell fits the screen at 1366x768 and 1920x1080 with the module panel open: at most one
// vertical scroll bar, no cut row label, and, for a client whose figures run into the billions,
// the twelve SPT Masa PPN months and their total, the six Equalisasi years and the ratio view's
// columns in view with no sideways scroll and no header or figure cut. Screenshots of every
// working paper with those figures, the settings pages and the first-start guide, light and dark.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/shell-fit.test.mjs
// (FISKORA_E2E_ARTIFACTS=<folder> to keep the screenshots somewhere of your choosing.)
import assert from 'node:assert/strict';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { startApp } from './harness.mjs';

const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(os.tmpdir(), 'fiskora-e2e-artifacts');
const ORIGIN = 'fiskora://localhost';
const RAIL = 'nav[aria-label="Klien"]';
const YEARS = [2026, 2025, 2024, 2023, 2022, 2021];
const MONTHS = ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember'];
// A real company's month: DPP in the billions, its VAT at 11%.
const dppOf = (year, m) => 1_234_567_890 + (year - 2021) * 97_531_246 + m * 12_345_678;

const activeCode = (app) =>
  app.execute(`return document.querySelector('${RAIL} [aria-current="true"]')?.dataset.clientCode ?? null`);

async function go(app, route) {
  await app.execute('location.href = arguments[0]', ORIGIN + route);
  await app.waitFor(async () => (await app.execute('return location.pathname')) === route, { what: route });
}

/** Reloads the page; the caller's waits then see the new page, never the one going away. */
async function reload(app) {
  await app.execute('window.__leaving = true; location.reload()');
  await app.waitFor(async () => (await app.execute('return document.readyState === "complete" && !window.__leaving')), { what: 'the reloaded page' });
}

/** Opens a route afresh and waits for its client and, for a working paper, its table. */
async function open(app, route) {
  await go(app, route);
  await reload(app);
  // The about page names no client; it shows the program's version.
  const ready = route === '/settings/about' ? '[data-testid=app-version]' : '[data-testid=client-identity]';
  await app.waitFor(async () => (await activeCode(app)) === 'FSK' && (await app.execute('return !!document.querySelector(arguments[0])', ready)), {
    what: `${route} with its client`,
  });
  if (!route.startsWith('/settings')) {
    await app.waitFor(() => app.execute('return !!document.querySelector("table tbody tr")'), { what: `the table of ${route}` });
  }
  // Measured with the page's own font in place, not a fallback's wider figures.
  await app.loadPageFonts();
  await app.executeAsync('requestAnimationFrame(() => requestAnimationFrame(() => arguments[arguments.length - 1](true)))');
}

/**
 * Vertical scroll areas that actually scroll, and label cells whose text is cut. Equalisasi's
 * panel of reconciling items takes half the view at most and scrolls its own list beyond that;
 * it is not counted.
 */
function fitReport(app) {
  return app.execute(`
    const scrolling = [...document.querySelectorAll('*')].filter((el) => {
      const s = getComputedStyle(el);
      return ['auto', 'scroll'].includes(s.overflowY) && el.scrollHeight > el.clientHeight + 1 && el.clientHeight > 0
        && !el.closest('${RAIL}') && !el.closest('section[aria-label="Pos rekonsiliasi"]');
    }).map((el) => el.tagName + '.' + String(el.className).slice(0, 40));
    const cut = [...document.querySelectorAll('[role=grid] tbody td:first-child, table tbody td:first-child')]
      .filter((td) => td.scrollWidth > td.clientWidth + 1 || [...td.querySelectorAll('span')].some((s) => s.scrollWidth > s.clientWidth + 1))
      .map((td) => td.textContent);
    const doc = document.documentElement;
    return { scrolling, cut, pageScrolls: doc.scrollHeight > doc.clientHeight || document.body.scrollHeight > document.body.clientHeight };
  `);
}

/** The view's main table: whether it scrolls sideways, its headers in view and cut, its cells cut. */
function tableFit(app) {
  return app.execute(`
    const area = document.querySelector('[data-view-scroll]');
    const box = area.getBoundingClientRect();
    const heads = [...area.querySelectorAll('thead th')];
    const inside = (el) => { const r = el.getBoundingClientRect(); return r.left >= box.left - 1 && r.right <= box.right + 1; };
    const frozen = area.querySelector('thead th[data-frozen]');
    return {
      scrollWidth: area.scrollWidth,
      clientWidth: area.clientWidth,
      heads: heads.length,
      inView: heads.filter(inside).length,
      cutHeads: heads.filter((th) => th.scrollWidth > th.clientWidth + 1 || th.scrollHeight > th.clientHeight + 1).map((th) => th.textContent),
      // A grid's figure lies in its cell's box; a plain table's in the cell itself.
      cutCells: [...area.querySelectorAll('tbody td')].flatMap((td) => [td, ...td.querySelectorAll('[data-col]')])
        .filter((c) => c.scrollWidth > c.clientWidth + 1).map((c) => c.textContent).slice(0, 5),
      frozenInView: frozen ? inside(frozen) : null,
    };`);
}

const heading = (app) => app.execute('return document.querySelector("[data-view-scroll] thead th")?.textContent');
const pressedUnit = (app) => app.execute('return document.querySelector("[aria-labelledby=satuan-angka] [aria-pressed=true]")?.textContent ?? null');
const cellText = (app, row, col) =>
  app.execute('return document.querySelector(`[role=grid] [data-row="${arguments[0]}"][data-col="${arguments[1]}"]`)?.textContent ?? null', row, col);

/** Six years of annual returns and monthly VAT returns in the billions, a benchmark and a note. */
async function fillBillions(app) {
  const [client] = (await app.invoke('get_tickers', {})).value;
  const changes = [];
  for (const year of YEARS) {
    changes.push({
      input: {
        entity_type: 'spt_tahunan',
        parent_id: client.id,
        data: {
          tahun: year,
          laporan_keuangan: {
            peredaran_usaha: 15_012_345_678 + (year - 2021) * 1_234_567_890,
            pembelian: 9_876_543_210,
            persediaan_awal: 1_250_000_000,
            persediaan_akhir: 1_100_000_000 + (year - 2021) * 25_000_000,
            biaya_produksi: { total: 1, rincian: { biaya_gaji: 1_125_000_000 } },
            pph_terutang: 770_000_000,
          },
        },
      },
    });
    MONTHS.forEach((name, m) => {
      const dpp = dppOf(year, m);
      const ppn = Math.round(dpp * 0.11);
      changes.push({
        input: {
          entity_type: 'spt_ppn',
          parent_id: client.id,
          data: {
            masa_pajak: `${name} ${year}`,
            status_spt: 'NORMAL',
            data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp, ppn } }, perhitungan_kurang_lebih_bayar: { ppn_kurang_bayar: ppn } },
          },
        },
      });
    });
  }
  // Reconciling items for 2026, with long texts: rows of the table and of the panel below it.
  for (const [i, kategori] of ['uang_muka', 'beda_waktu', 'bukan_objek_ppn', 'ekspor', 'retur', 'lainnya'].entries()) {
    const data = { kunci: `pos-${i}`, tahun: 2026, kategori, uraian: `Penjelasan pos ke-${i + 1} dari kertas kerja pemeriksaan`, jumlah: 12_345_678 * (i + 1), referensi: `BKT-${i + 1}` };
    changes.push({ input: { entity_type: 'equalisasi_item', parent_id: client.id, data } });
  }
  changes.push({ input: { entity_type: 'benchmark_rasio', parent_id: client.id, data: { rasio: 'gross_profit_margin', nilai: 30, toleransi: 5, per_tahun: {} } } });
  changes.push({ input: { entity_type: 'catatan_rasio', parent_id: client.id, data: { rasio: 'gross_profit_margin', tahun: 2026, catatan: 'Margin naik karena harga jual disesuaikan.' } } });
  const saved = await app.invoke('save_entities', { changes });
  assert.equal(saved.ok, true, saved.error);
}

async function atSize(app, width, height) {
  // The configured 1400x918 fits a 1920x1080 screen; look at the page at the full screen too.
  await app.webdriver.request('POST', `${app.session}/window/rect`, { x: 0, y: 0, width, height });
  await app.waitFor(async () => (await app.execute('return [innerWidth, innerHeight]')).join() === `${width},${height}`, {
    what: `a ${width}x${height} page`,
  });
}

const SIZES = [
  [1366, 768],
  [1920, 1080],
];

describe('the shell fits the screen', () => {
  for (const [width, height] of SIZES) {
    test(`${width}x${height}: an empty year and a year in the billions fit beside the panel, screenshots light and dark`, async () => {
      const app = await startApp({ screen: `${width}x${height}x24` });
      try {
        await app.waitFor(async () => (await activeCode(app)) === 'FSK', { what: 'the first client' });
        await atSize(app, width, height);
        // The module panel pinned open, as a consultant keeps it.
        await app.execute('document.cookie = "sidebar_state=true; path=/; max-age=604800"');

        // A year without figures: whole rupiah, every month and the total in view.
        await open(app, '/spt-masa-ppn');
        const empty = await tableFit(app);
        assert.equal(await pressedUnit(app), 'Rupiah penuh');
        assert.equal(empty.heads, 14, 'the label column, twelve months and the total');
        assert.equal(empty.inView, 14, JSON.stringify(empty));
        assert.ok(empty.scrollWidth <= empty.clientWidth, JSON.stringify(empty));

        await fillBillions(app);

        // SPT Masa PPN: the year in the billions, in the unit the width allows.
        await open(app, '/spt-masa-ppn');
        // Row 0 is the return's status; row 2 the DPP of the taxed deliveries (row 1 is their group).
        await app.waitFor(async () => (await cellText(app, 0, 0)) === 'NORMAL', { what: 'the stored figures' });
        const dpp = dppOf(2026, 0);
        const full = dpp.toLocaleString('id-ID');
        const thousands = Math.round(dpp / 1000).toLocaleString('id-ID');
        const ppn = await tableFit(app);
        console.log(`SPT Masa PPN at ${width}x${height} with figures: ${await pressedUnit(app)} ${JSON.stringify(ppn)}`);
        assert.equal(ppn.inView, 14, 'all twelve months and the total in view');
        assert.ok(ppn.scrollWidth <= ppn.clientWidth, `no sideways scroll: ${JSON.stringify(ppn)}`);
        assert.deepEqual(ppn.cutHeads, [], 'no header is cut');
        assert.deepEqual(ppn.cutCells, [], 'no figure is cut');
        if (width < 1920) {
          // Whole rupiah would not fit: thousands, said in the heading and beside the choice, and the
          // exact amount on the selected cell.
          assert.equal(await pressedUnit(app), 'Ribuan Rupiah');
          assert.equal(await heading(app), 'Uraian (dalam ribuan Rupiah)');
          assert.equal(await cellText(app, 2, 0), thousands);
          assert.ok(await app.execute('return !!document.querySelector("[data-testid=unit-reason]")'), 'the reason for thousands is shown');
          await app.click('[role=grid] [data-row="2"][data-col="0"]');
          await app.waitFor(async () => (await app.execute('return document.querySelector("[data-testid=cell-note] [data-exact]")?.textContent ?? ""')).endsWith(`Rp\u00a0${full}`), {
            what: 'the exact amount of the selected cell',
          });

          // Whole rupiah on request: the months scroll under the frozen total, nothing is cut, and
          // the choice holds after a reload.
          await app.clickButton('Rupiah penuh');
          await app.waitFor(async () => (await cellText(app, 2, 0)) === full, { what: 'whole rupiah' });
          await reload(app);
          await app.waitFor(async () => (await cellText(app, 2, 0)) === full, { what: 'whole rupiah after a reload' });
          await app.executeAsync('requestAnimationFrame(() => requestAnimationFrame(() => arguments[arguments.length - 1](true)))');
          const scrolled = await tableFit(app);
          assert.equal(await heading(app), 'Uraian (dalam Rupiah)');
          assert.equal(scrolled.frozenInView, true, `"Jumlah" stays in view: ${JSON.stringify(scrolled)}`);
          assert.deepEqual(scrolled.cutHeads, []);
          assert.deepEqual(scrolled.cutCells, []);
          await app.execute('localStorage.removeItem("fiskora.satuan.spt-masa-ppn")');
        } else {
          assert.equal(await pressedUnit(app), 'Rupiah penuh');
          assert.equal(await heading(app), 'Uraian (dalam Rupiah)');
          assert.equal(await cellText(app, 2, 0), full);
        }

        // Equalisasi and the ratio view: every column in view, labels in two lines at most.
        for (const route of ['/equalisasi', '/ratio']) {
          await open(app, route);
          const fit = await tableFit(app);
          console.log(`${route} at ${width}x${height} with figures: ${JSON.stringify(fit)}`);
          assert.ok(fit.scrollWidth <= fit.clientWidth, `${route} does not scroll sideways: ${JSON.stringify(fit)}`);
          assert.equal(fit.inView, fit.heads, `${route}: every column in view`);
          assert.deepEqual(fit.cutHeads, [], route);
          assert.deepEqual(fit.cutCells, [], route);
        }
        await open(app, '/equalisasi');
        const overlong = await app.execute(`
          return [...document.querySelectorAll('[data-view-scroll] tbody td:first-child span')].filter((s) => {
            const lines = Math.round(s.getBoundingClientRect().height / parseFloat(getComputedStyle(s).lineHeight));
            return lines > 2 || s.scrollHeight > s.clientHeight + 1;
          }).map((s) => s.textContent);`);
        assert.deepEqual(overlong, [], 'Equalisasi labels in two lines at most, none clamped short');
        // The reconciling items below, with their form in edit mode, leave the table room for
        // several rows and its whole width.
        await app.clickButton('Ubah');
        await app.waitFor(() => app.execute('return !!document.querySelector("form[aria-label=\'Tambah pos rekonsiliasi\']")'), { what: 'the form of a new item' });
        const room = await app.execute(`
          const table = document.querySelector("[data-view-scroll]");
          return { height: table.clientHeight, view: table.parentElement.clientHeight, scrolls: table.scrollWidth > table.clientWidth };`);
        assert.ok(room.height >= Math.min(192, room.view / 2) && !room.scrolls, `the Equalisasi table keeps its room: ${JSON.stringify(room)}`);
        await app.displayShot(path.join(artifacts, `shell-equalisasi-items-${width}.png`));
        await app.clickButton('Lihat');

        for (const theme of ['light', 'dark']) {
          await app.execute('localStorage.setItem("theme", arguments[0])', theme);
          for (const route of ['/spt-masa-ppn', '/spt-tahunan', '/equalisasi', '/ratio', '/settings/ticker', '/settings/about']) {
            await open(app, route);
            const report = await fitReport(app);
            assert.ok(report.scrolling.length <= 1 && !report.pageScrolls, `${route}: ${JSON.stringify(report)}`);
            assert.deepEqual(report.cut, [], route);
            assert.equal(await app.execute('return document.querySelector(arguments[0])?.dataset.visible', 'aside[aria-label="Modules"]'), 'true', 'the panel is open');
            assert.equal(await app.execute('return document.documentElement.classList.contains(arguments[0])', theme), true, `${theme} is drawn`);
            const name = route.slice(1).replaceAll('/', '-');
            await app.displayShot(path.join(artifacts, `shell-${name}-${width}-${theme}.png`));
          }
        }
      } finally {
        await app.stop();
      }
    });
  }

  test('the first-start guide, at both sizes, light and dark', async () => {
    for (const [width, height] of SIZES) {
      const app = await startApp({ screen: `${width}x${height}x24`, client: null });
      try {
        await app.waitFor(async () => (await app.startState()) === 'guide', { what: 'the guide' });
        await atSize(app, width, height);
        for (const theme of ['light', 'dark']) {
          await app.execute('localStorage.setItem("theme", arguments[0]); window.__leaving = true; location.reload()', theme);
          await app.waitFor(async () => (await app.execute('return document.readyState === "complete" && !window.__leaving')) && (await app.startState()) === 'guide', {
            what: 'the guide again',
          });
          assert.equal(await app.execute('return document.documentElement.classList.contains(arguments[0])', theme), true, `${theme} is drawn`);
          const report = await fitReport(app);
          assert.ok(!report.pageScrolls, JSON.stringify(report));
          await app.displayShot(path.join(artifacts, `shell-guide-${width}-${theme}.png`));
        }
      } finally {
        await app.stop();
      }
    }
  });
});
