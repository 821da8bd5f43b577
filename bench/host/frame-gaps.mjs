// Frame-gap benchmark: prints figures, never fails on a time.
//   node bench/host/frame-gaps.mjs [BUILD_DIR] [rounds]
// While a twelve-month save (`save_entities`) and a 1 MiB `update_entity` run,
// the page keeps counting animation frames; the longest gap between two frames
// is printed beside the same figure measured with no command running, in the
// same run. Commands run on the host's worker thread, so the window's own
// thread should keep drawing (target: no gap over 50 ms).
import path from 'node:path';
import { startApp } from '../../tests/e2e/harness.mjs';
import { benchContext } from './bench-context.mjs';

const buildDir = path.resolve(process.argv[2] ?? 'build');
const rounds = Number(process.argv[3] ?? 10);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// Runs `work` in the page (a script body that returns a promise) while frames
// are counted; answers the longest gap between frames in milliseconds.
const measure = (app, work) =>
  app.executeAsync(`
    const done = arguments[arguments.length - 1];
    const gaps = [];
    let last = performance.now();
    let running = true;
    const tick = (now) => { gaps.push(now - last); last = now; if (running) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
    (async () => { ${work} })().then(
      () => { running = false; done(Math.max(0, ...gaps)); },
      (e) => { running = false; done('error: ' + e); });`);

const app = await startApp({ executable: path.join(buildDir, 'src/app/fiskora-e2e') });
try {
  const ticker = await app.invoke('create_ticker', { userId: 'local-user', data: { user_id: 'local-user', ticker: 'BNC', nama_perusahaan: 'PT Bench', status_pkp: 'pkp' } });
  if (!ticker.ok) throw new Error(`create_ticker: ${ticker.error}`);
  const tickerId = ticker.value.id;
  const months = ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember'];
  const created = await app.invoke('save_entities', {
    changes: months.map((m) => ({ input: { entity_type: 'spt_ppn', parent_id: tickerId, data: { masa_pajak: `${m} 2025`, penyerahan: 1 } } })),
  });
  if (!created.ok) throw new Error(`save_entities: ${created.error}`);
  const ids = created.value.map((e) => e.id);
  const big = await app.invoke('create_entity', { input: { entity_type: 'analysis_result', parent_id: tickerId, data: {} } });
  if (!big.ok) throw new Error(`create_entity: ${big.error}`);

  const idle = [];
  const busy = [];
  for (let round = 0; round < rounds; round++) {
    idle.push(await measure(app, `await new Promise((r) => setTimeout(r, 300));`));
    busy.push(
      await measure(
        app,
        `const ids = ${JSON.stringify(ids)};
         await Promise.all([
           window.__FISKORA__.invoke('save_entities', { changes: ids.map((id, i) => ({ id, input: { data: { masa_pajak: 'Januari 2025', penyerahan: ${round} * 100 + i } } })) }),
           window.__FISKORA__.invoke('update_entity', { id: ${JSON.stringify(big.value.id)}, input: { data: { text: 'x'.repeat(1024 * 1024) } } }),
         ]);`,
      ),
    );
  }
  const bad = [...idle, ...busy].find((x) => typeof x !== 'number');
  if (bad) throw new Error(String(bad));
  console.log(benchContext(buildDir));
  console.log(`longest frame gap, median of ${rounds} rounds`);
  console.log(`  no command running:                 ${median(idle).toFixed(1)} ms (worst ${Math.max(...idle).toFixed(1)} ms)`);
  console.log(`  twelve-month save + 1 MiB write:    ${median(busy).toFixed(1)} ms (worst ${Math.max(...busy).toFixed(1)} ms)`);
  console.log(`  ratio: ${(median(busy) / median(idle)).toFixed(2)}  (target: no gap over 50 ms)`);
} finally {
  await app.stop();
}
