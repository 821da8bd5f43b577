// Prints timings of the two editing views; a benchmark, not a test: it never
// fails on a figure.
//
//   node tests/e2e/editing-views-bench.mjs --app <build>/src/app/fiskora-e2e [--rounds N]
//     the real program in a real window under Xvfb (a fresh data folder), over
//     WebDriver: the one-cell change beside an empty redraw, and the save of
//     twelve months beside twelve update_entity calls against the real store.
//
//   node tests/e2e/editing-views-bench.mjs --page-only [--rounds N]
//     builds nothing: serves ui/dist (run `npm run build` in ui/ first), or the
//     folder in $PAGE_DIST, to headless Chromium with a stand-in for the
//     host's bridge (tests/e2e/stand-in-host.mjs, its store in localStorage).
//     Only the one-cell change is meaningful there (the stand-in store costs
//     nothing).
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { standInHost } from './stand-in-host.mjs';
import { measurePpnSave, measureTahunanChange, measureUndoRedo, prepareTahunan } from './editing-views-measure.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');

export function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

function mean(values) {
  return values.reduce((a, b) => a + b, 0) / values.length;
}

export function report(redraw, save, undo) {
  const f = (n) => n.toFixed(2);
  if (redraw) {
    const { change, empty, full, same } = redraw;
    console.log(`SPT Tahunan one-cell change (recalculate, validate, redraw 45x6): median ${f(median(change))} ms over ${change.length}`);
    console.log(`SPT Tahunan empty redraw (selection move, no figure changed):     median ${f(median(empty))} ms`);
    console.log(`SPT Tahunan full redraw (View to Edit, every cell redrawn):       median ${f(median(full))} ms`);
    console.log(`SPT Tahunan commit that changes nothing (Enter on the same figure): median ${f(median(same))} ms (${(median(same) / median(empty)).toFixed(2)}x the empty redraw)`);
    console.log(`one-cell change / empty redraw: ${(median(change) / median(empty)).toFixed(2)}x (target at most 1.25x)`);
    // A clock that counts whole milliseconds (the real program's) makes the medians coarse; the
    // means of many rounds see below its step.
    console.log(`means: change ${f(mean(change))} ms, empty redraw ${f(mean(empty))} ms, ratio ${(mean(change) / mean(empty)).toFixed(2)}x`);
  }
  if (undo) {
    const p = median(undo.paste);
    console.log(`SPT Masa PPN paste of twelve cells: median ${f(p)} ms over ${undo.paste.length}`);
    console.log(`its undo (Ctrl+Z): median ${f(median(undo.undo))} ms (${(median(undo.undo) / p).toFixed(2)}x the paste); redo (Ctrl+Y): median ${f(median(undo.redo))} ms (${(median(undo.redo) / p).toFixed(2)}x)`);
  }
  if (save) {
    const s = median(save.saves);
    const d = median(save.direct);
    console.log(`SPT Masa PPN save of ${save.months} changed months: median ${f(s)} ms over ${save.saves.length}`);
    console.log(`${save.months} update_entity back to back from the page: median ${f(d)} ms; ratio ${(s / d).toFixed(2)}x`);
  }
}

function serve(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2', '.svg': 'image/svg+xml' };
  const server = http.createServer(async (req, res) => {
    let file = path.join(root, path.normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)));
    let body;
    try { body = await readFile(file); } catch { file = path.join(root, 'index.html'); body = await readFile(file); }
    res.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' }).end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function pageOnly(rounds) {
  const { chromium } = await import(path.join(repo, 'ui/node_modules/playwright-core/index.mjs'));
  const server = await serve(process.env.PAGE_DIST ?? path.join(repo, 'ui/dist'));
  const base = `http://127.0.0.1:${server.address().port}`;
  const context = await chromium.launchPersistentContext('', {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 1400, height: 918 },
  });
  try {
    await context.addInitScript(standInHost);
    const page = context.pages()[0] ?? (await context.newPage());
    // Each view is loaded afresh: the stand-in keeps its store across the loads.
    const open = async (route) => {
      await page.goto(`${base}${route}`);
      await page.waitForSelector('[role="grid"]');
    };
    // The stand-in store starts empty: one client first, as the first start's guide adds it.
    await page.goto(base);
    await page.evaluate(() => window.__FISKORA__.invoke('create_ticker', { data: { ticker: 'UJI', nama_perusahaan: 'PT Uji Bangku' } }));
    await open('/spt-tahunan');
    console.log('prepared:', await page.evaluate(prepareTahunan));
    const change = await page.evaluate(measureTahunanChange, rounds);
    report(change, null);
    await open('/spt-masa-ppn');
    report(null, null, await page.evaluate(measureUndoRedo, rounds));
    await open('/spt-masa-ppn');
    const save = await page.evaluate(measurePpnSave, Math.max(5, Math.floor(rounds / 10)));
    console.log('(stand-in store in localStorage; the save ratio is not meaningful here)');
    report(null, save);
  } finally {
    await context.close();
    server.close();
  }
}

/** Runs one of the measuring functions in the page of the real program. */
function inPage(app, fn, ...args) {
  return app.executeAsync(
    `const done = arguments[arguments.length - 1];
     (${fn.toString()})(...Array.from(arguments).slice(0, -1)).then(done, (e) => done({ error: String(e) }));`,
    ...args,
  );
}

async function realProgram(executable, rounds) {
  const { startApp } = await import('./harness.mjs');
  const { openView } = await import('./editing-views-kit.mjs');
  const app = await startApp({ executable });
  try {
    const checked = (result) => {
      if (result?.error) throw new Error(result.error);
      return result;
    };
    await app.waitFor(async () => (await app.invoke('get_tickers', {})).value?.length > 0, { what: 'the first client' });
    for (const route of ['/spt-tahunan', '/spt-masa-ppn']) {
      await openView(app, route);
      // In batches, so that no single script runs into the driver's time limit.
      const batches = async (fn, total, size) => {
        const parts = [];
        for (let done = 0; done < total; done += size) parts.push(checked(await inPage(app, fn, Math.min(size, total - done))));
        return Object.fromEntries(Object.keys(parts[0]).map((k) => [k, Array.isArray(parts[0][k]) ? parts.flatMap((p) => p[k]) : parts[0][k]]));
      };
      if (route === '/spt-tahunan') {
        console.log('prepared:', checked(await inPage(app, prepareTahunan)));
        report(await batches(measureTahunanChange, rounds, 20), null);
      } else {
        report(null, null, await batches(measureUndoRedo, rounds, 20));
        report(null, await batches(measurePpnSave, Math.max(5, Math.floor(rounds / 5)), 5));
      }
    }
    const version = await app.execute('return navigator.userAgent');
    console.log(`(real program, ${version})`);
  } finally {
    await app.stop();
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const roundsAt = args.indexOf('--rounds');
  const rounds = roundsAt >= 0 ? Number(args[roundsAt + 1]) : 100;
  const appAt = args.indexOf('--app');
  if (appAt >= 0) await realProgram(path.resolve(args[appAt + 1]), rounds);
  else if (args.includes('--page-only')) await pageOnly(rounds);
  else {
    console.error('usage: node tests/e2e/editing-views-bench.mjs (--app EXECUTABLE | --page-only) [--rounds N]');
    process.exit(2);
  }
}
