// The shell fits the screen at 1366x768 and 1920x1080 with the module panel open: at most one
// vertical scroll bar, no cut row label, the twelve SPT Masa PPN months and their total in view
// with no header or figure cut, Equalisasi labels in two lines at most, and screenshots of every
// working paper and the settings page, light and dark.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/shell-fit.test.mjs
import assert from 'node:assert/strict';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { startApp } from './harness.mjs';

const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(os.tmpdir(), 'fiskora-e2e-artifacts');
const ORIGIN = 'fiskora://localhost';
const RAIL = 'nav[aria-label="Klien"]';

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

/** Vertical scroll areas that actually scroll, and label cells whose text is cut. */
function fitReport(app) {
  return app.execute(`
    const scrolling = [...document.querySelectorAll('*')].filter((el) => {
      const s = getComputedStyle(el);
      return ['auto', 'scroll'].includes(s.overflowY) && el.scrollHeight > el.clientHeight + 1 && el.clientHeight > 0
        && !el.closest('${RAIL}');
    }).map((el) => el.tagName + '.' + String(el.className).slice(0, 40));
    const cut = [...document.querySelectorAll('[role=grid] tbody td:first-child, table tbody td:first-child')]
      .filter((td) => td.scrollWidth > td.clientWidth + 1 || [...td.querySelectorAll('span')].some((s) => s.scrollWidth > s.clientWidth + 1))
      .map((td) => td.textContent);
    const doc = document.documentElement;
    return { scrolling, cut, pageScrolls: doc.scrollHeight > doc.clientHeight || document.body.scrollHeight > document.body.clientHeight };
  `);
}

describe('the shell fits the screen', () => {
  for (const [width, height] of [
    [1366, 768],
    [1920, 1080],
  ]) {
    test(`${width}x${height}: one vertical scroll bar at most, labels whole, screenshots light and dark`, async () => {
      const app = await startApp({ screen: `${width}x${height}x24` });
      try {
        await app.waitFor(async () => (await activeCode(app)) === 'FSK', { what: 'the first client' });
        // The configured 1400x918 fits a 1920x1080 screen; look at the page at the full screen too.
        await app.webdriver.request('POST', `${app.session}/window/rect`, { x: 0, y: 0, width, height });
        await app.waitFor(async () => (await app.execute('return [innerWidth, innerHeight]')).join() === `${width},${height}`, {
          what: `a ${width}x${height} page`,
        });
        // The module panel pinned open, as a consultant keeps it.
        await app.execute('document.cookie = "sidebar_state=true; path=/; max-age=604800"');
        for (const theme of ['light', 'dark']) {
          await app.execute('localStorage.setItem("theme", arguments[0])', theme);
          for (const route of ['/spt-masa-ppn', '/spt-tahunan', '/equalisasi', '/ratio', '/settings/ticker']) {
            await go(app, route);
            await reload(app);
            await app.waitFor(async () => (await activeCode(app)) === 'FSK' && (await app.execute('return !!document.querySelector("[data-testid=client-identity]")')), {
              what: `${route} with its client`,
            });
            if (route !== '/settings/ticker') {
              await app.waitFor(() => app.execute('return !!document.querySelector("table tbody tr")'), { what: `the table of ${route}` });
            }
            const report = await fitReport(app);
            assert.ok(report.scrolling.length <= 1 && !report.pageScrolls, `${route}: ${JSON.stringify(report)}`);
            assert.deepEqual(report.cut, [], route);
            assert.equal(await app.execute('return document.querySelector(arguments[0])?.dataset.visible', 'aside[aria-label="Modules"]'), 'true', 'the panel is open');
            if (route === '/equalisasi') {
              // Two lines at most, and the whole label shown: none is clamped short.
              const long = await app.execute(`
                return [...document.querySelectorAll('tbody td:first-child span')].filter((s) => {
                  const lines = Math.round(s.getBoundingClientRect().height / parseFloat(getComputedStyle(s).lineHeight));
                  return lines > 2 || s.scrollHeight > s.clientHeight + 1;
                }).map((s) => s.textContent);`);
              assert.deepEqual(long, [], 'Equalisasi labels in two lines at most');
            }
            const name = route.slice(1).replaceAll('/', '-');
            await app.displayShot(path.join(artifacts, `shell-${name}-${width}-${theme}.png`));
          }
        }
        // Every month and the total in view, nothing cut: the empty year at both sizes, and a year
        // of figures in the millions on the wide screen. On the laptop screen such figures take
        // more room than thirteen columns have beside the panel: the grid then scrolls, the total
        // frozen at the right edge, and still no figure is cut.
        const [client] = (await app.invoke('get_tickers', {})).value;
        for (const filled of [false, true]) {
          if (filled) {
            const months = ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember'];
            const saved = await app.invoke('save_entities', {
              changes: months.map((m, i) => ({
                input: {
                  entity_type: 'spt_ppn',
                  parent_id: client.id,
                  data: { masa_pajak: `${m} 2026`, data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 7_800_000 + i * 125_000, ppn: 858_000 + i * 13_750 } } } },
                },
              })),
            });
            assert.equal(saved.ok, true, saved.error);
          }
          await go(app, '/spt-masa-ppn');
          await reload(app);
          await app.waitFor(
            () => app.execute('return !!document.querySelector("[role=grid] table thead th") && !!document.querySelector("[data-testid=client-identity]")'),
            { what: 'the month columns' },
          );
          if (filled) {
            await app.waitFor(() => app.execute('return [...document.querySelectorAll("[role=grid] [data-col]")].some((c) => c.textContent === "7.800.000")'), {
              what: 'the stored figures',
            });
          }
          // Measured with the page's own font in place, not a fallback's wider figures.
          await app.executeAsync('document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => arguments[arguments.length - 1](true))))');
          const fit = await app.execute(`
            const area = document.querySelector('[role=grid] table').parentElement;
            const box = area.getBoundingClientRect();
            const heads = [...document.querySelectorAll('[role=grid] thead th')].slice(1);
            return {
              heads: heads.length,
              inView: heads.filter((th) => th.getBoundingClientRect().left >= box.left - 1 && th.getBoundingClientRect().right <= box.right + 1).length,
              scrolls: area.scrollWidth > area.clientWidth + 1,
              cutHeads: heads.filter((th) => th.scrollWidth > th.clientWidth + 1 || th.scrollHeight > th.clientHeight + 1).map((th) => th.textContent),
              cutCells: [...document.querySelectorAll('[role=grid] [data-col]')].filter((c) => c.scrollWidth > c.clientWidth + 1).map((c) => c.textContent).slice(0, 5),
              total: (() => { const t = document.querySelector('[role=grid] thead th[data-frozen]').getBoundingClientRect(); return t.right <= box.right + 1 && t.left >= box.left; })(),
            };`);
          console.log(`SPT Masa PPN at ${width}x${height}${filled ? ' with figures' : ''}: ${JSON.stringify(fit)}`);
          assert.equal(fit.heads, 13);
          assert.deepEqual(fit.cutHeads, [], 'no header is cut');
          assert.deepEqual(fit.cutCells, [], 'no figure is cut');
          assert.ok(fit.total, '"Jumlah" stays in view');
          if (!filled || width >= 1920) {
            assert.equal(fit.inView, 13, 'all twelve months and the total in view');
            assert.equal(fit.scrolls, false, 'no horizontal scroll');
          }
          if (filled) await app.displayShot(path.join(artifacts, `shell-spt-masa-ppn-figures-${width}.png`));
        }
      } finally {
        await app.stop();
      }
    });
  }
});
