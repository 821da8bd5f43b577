// Host benchmark: prints figures and ratios, never fails on a time.
//   node bench/host/bench.mjs BUILD_DIR [runs] [PROGRAM]
// PROGRAM (default BUILD_DIR/src/app/fiskora) is timed at start-up; an
// installed copy can be given there (scripts/bench-installed.sh).
// Start-up (process start to window shown, median of `runs`) and memory after
// load (PSS of the program and its web processes), and bridge round trips
// measured in the page, each against a bare WebKitGTK window (bare_window.cpp)
// serving the same embedded page, in the same run.
import { readFileSync, readdirSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startApp, startPlain } from '../../tests/e2e/harness.mjs';
import { benchContext } from './bench-context.mjs';

const buildDir = path.resolve(process.argv[2] ?? 'build');
const runs = Number(process.argv[3] ?? 10);
const program = path.resolve(process.argv[4] ?? path.join(buildDir, 'src/app/fiskora'));
const automationProgram = path.join(buildDir, 'src/app/fiskora-e2e');
const bare = path.join(buildDir, 'bench/host/fiskora-bare-window');
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function descendants(pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      /* gone */
    }
  }
  const out = [pid];
  for (let i = 0; i < out.length; i++) out.push(...(children.get(out[i]) ?? []));
  return out;
}

function pssMiB(pid) {
  let kb = 0;
  for (const p of descendants(pid)) {
    try {
      const m = /^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${p}/smaps_rollup`, 'utf8'));
      if (m) kb += Number(m[1]);
    } catch {
      /* gone */
    }
  }
  return kb / 1024;
}

async function startup(executable, env) {
  const plain = await startPlain({ executable, env });
  try {
    if (!plain.windowShownAt) throw new Error(`${executable}: no window\n${plain.output()}`);
    await sleep(1500);
    return { ms: plain.windowShownAt - plain.startedAt, pss: pssMiB(plain.pid) };
  } finally {
    await plain.stop();
  }
}

// Milliseconds per call of `call` (a page-side async function's source) over one batch. The source
// is pasted into the script: the page's content policy allows no eval.
async function batch(app, call, count) {
  return app.executeAsync(
    `const [count] = arguments; const done = arguments[arguments.length - 1];
     const call = ${call};
     (async () => {
       const t0 = performance.now();
       for (let i = 0; i < count; i++) await call();
       done((performance.now() - t0) / count);
     })().catch((e) => done(String(e)));`,
    count,
  );
}

// Batches of the two programs alternate so that both see the same machine load.
async function compare(ours, bare, count, batches) {
  const a = [];
  const b = [];
  await batch(ours.app, ours.call, 3);
  await batch(bare.app, bare.call, 3);
  for (let i = 0; i < batches; i++) {
    a.push(await batch(ours.app, ours.call, count));
    b.push(await batch(bare.app, bare.call, count));
  }
  return [median(a), median(b)];
}

const row = (name, ours, base, unit, target) =>
  console.log(
    `${name.padEnd(34)} fiskora ${ours.toFixed(unit === 'ms' && ours < 10 ? 3 : 1).padStart(9)} ${unit}   bare ${base
      .toFixed(unit === 'ms' && base < 10 ? 3 : 1)
      .padStart(9)} ${unit}   ratio ${(ours / base).toFixed(2)}${target ? ` (target <= ${target})` : ''}`,
  );

const work = mkdtempSync(path.join(os.tmpdir(), 'fiskora-bench-'));
try {
  // Start-up and memory, alternating the two programs.
  const ours = [];
  const base = [];
  for (let i = 0; i < runs; i++) {
    ours.push(await startup(program, {}));
    base.push(await startup(bare, {}));
  }

  // Bridge round trips: the tiny command and the 1 MiB reply, in the page.
  const app = await startApp({ executable: automationProgram });
  let tiny;
  let big;
  let bigText;
  try {
    const id = await app.executeAsync(
      `const done = arguments[arguments.length - 1];
       const data = { rows: Array.from({ length: 9000 }, (_, i) => ({ i, name: 'row ' + i, amount: i * 1000.5, note: 'x'.repeat(60) })) };
       window.__FISKORA__.invoke('create_entity', { input: { entity_type: 'bench', data } }).then((e) => done(e.id), (e) => done('error: ' + e));`,
    );
    bigText = await app.executeAsync(
      `const done = arguments[arguments.length - 1];
       window.__FISKORA__.invoke('get_entity_by_id', { id: arguments[0] }).then((e) => done(JSON.stringify(e)), (e) => done('error: ' + e));`,
      id,
    );
    const bigFile = path.join(work, 'big.json');
    writeFileSync(bigFile, bigText);
    // The bare window has no page of ours, so no first-start guide either.
    const bareApp = await startApp({ executable: bare, env: { BARE_BIG_FILE: bigFile }, client: null });
    try {
      tiny = await compare(
        { app, call: `() => window.__FISKORA__.invoke('greet', { name: 'x' })` },
        { app: bareApp, call: `() => window.webkit.messageHandlers.bare.postMessage('echo:' + JSON.stringify({ name: 'x' })).then((r) => JSON.parse(r))` },
        300,
        15,
      );
      big = await compare(
        { app, call: `() => window.__FISKORA__.invoke('get_entity_by_id', { id: ${JSON.stringify(id)} })` },
        { app: bareApp, call: `() => window.webkit.messageHandlers.bare.postMessage('big').then((r) => JSON.parse(r))` },
        8,
        15,
      );
    } finally {
      await bareApp.stop();
    }
  } finally {
    await app.stop();
  }

  console.log(`Host benchmark (${runs} start-ups each, WEBKIT_DISABLE_DMABUF_RENDERER=1, Xvfb), ${benchContext(buildDir)}`);
  row('start-up to window shown (median)', median(ours.map((r) => r.ms)), median(base.map((r) => r.ms)), 'ms', 1.0);
  row('memory after load, PSS (median)', median(ours.map((r) => r.pss)), median(base.map((r) => r.pss)), 'MiB', 1.1);
  row('round trip, tiny command (greet)', tiny[0], tiny[1], 'ms', 1.15);
  row(`round trip, ${(bigText.length / 1048576).toFixed(2)} MiB JSON reply`, big[0], big[1], 'ms', 1.5);
  console.log('(the 1 MiB round trip includes the core command itself: see host_bridge_bench)');
} finally {
  rmSync(work, { recursive: true, force: true });
}
