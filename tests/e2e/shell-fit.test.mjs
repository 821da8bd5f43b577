// The shell fits the screen at 1366x768 and 1920x1080: at most one vertical
// scroll bar, no cut row label, as many SPT Masa PPN months as fit, and
// screenshots of every working paper and the settings page, light and dark.
// Run: FISKORA_E2E_APP=<build>/src/lib/fiskora-e2e node --test tests/e2e/shell-fit.test.mjs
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
        for (const theme of ['light', 'dark']) {
          await app.execute('localStorage.setItem("theme", arguments[0])', theme);
          for (const route of ['/spt-masa-ppn', '/spt-tahunan', '/equalisasi', '/ratio', '/settings/ticker']) {
            await go(app, route);
            await app.execute('location.reload()');
            await app.waitFor(async () => (await activeCode(app)) === 'FSK' && (await app.execute('return !!document.querySelector("[data-testid=client-identity]")')), {
              what: `${route} with its client`,
            });
            if (route !== '/settings/ticker') {
              await app.waitFor(() => app.execute('return !!document.querySelector("table tbody tr")'), { what: `the table of ${route}` });
            }
            const report = await fitReport(app);
            assert.ok(report.scrolling.length <= 1 && !report.pageScrolls, `${route}: ${JSON.stringify(report)}`);
            assert.deepEqual(report.cut, [], route);
            const name = route.slice(1).replaceAll('/', '-');
            await app.displayShot(path.join(artifacts, `shell-${name}-${width}-${theme}.png`));
          }
        }
        // As many months as fit: every month at 1920, most of them on the laptop screen.
        await go(app, '/spt-masa-ppn');
        await app.waitFor(() => app.execute('return !!document.querySelector("[role=grid] table thead th") && !!document.querySelector("[data-testid=client-identity]")'), {
          what: 'the month columns',
        });
        // Measured with the page's own font in place, not a fallback's wider figures.
        await app.executeAsync('document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => arguments[arguments.length - 1](true))))');
        const months = await app.execute(`
          const area = document.querySelector('[role=grid] table').parentElement.getBoundingClientRect();
          return [...document.querySelectorAll('[role=grid] thead th')].slice(1).filter((th) => th.getBoundingClientRect().right <= area.right + 1).length;`);
        console.log(`SPT Masa PPN at ${width}x${height}: ${months} of 12 months in view`);
        assert.ok(months >= (width >= 1920 ? 12 : 8), `${months} months in view`);
      } finally {
        await app.stop();
      }
    });
  }
});
