// Prints how the number of clients weighs on start-up and on a client switch;
// a benchmark, not a test: it never fails on a figure.
//
//   node tests/e2e/clients-bench.mjs --app <build>/src/app/fiskora-e2e [--rounds N]
//
// Two stores are built in the same run through the real commands, each client
// holding six SPT Tahunan years and 72 SPT Masa PPN months: a large one of 200
// clients and a small one of 2 (the smallest store in which a switch exists).
// Per round the program is restarted and we take
//   start-up:    program start until the ratio view has drawn the active client's figures
//   cold switch: a click on a client not shown since the start, until its ratio view has drawn
//   warm switch: the click back to the client shown before (its documents are cached)
import path from 'node:path';
import { benchContext } from '../../bench/host/bench-context.mjs';
import { startApp } from './harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const executable = path.resolve(option('--app', process.env.FISKORA_E2E_APP ?? ''));
const rounds = Number(option('--rounds', '5'));
const YEARS = [2026, 2025, 2024, 2023, 2022, 2021];
const MONTHS = ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember'];

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

const code = (i) => `C${String(i).padStart(3, '0')}`;

async function fill(app, clients) {
  for (let i = 0; i < clients; i++) {
    const ticker = await app.invoke('create_ticker', {
      data: { ticker: code(i), nama_perusahaan: `PT Klien ${i}`, npwp: '012345678901000', status_pkp: 'pkp' },
    });
    if (!ticker.ok) throw new Error(ticker.error);
    const id = ticker.value.id;
    const changes = [];
    for (const [k, tahun] of YEARS.entries()) {
      const peredaran = 1e9 + i * 1e6 + k * 1e7;
      changes.push({
        input: {
          entity_type: 'spt_tahunan',
          parent_id: id,
          data: {
            tahun,
            laporan_keuangan: {
              peredaran_usaha: peredaran,
              harga_pokok_penjualan: peredaran * 0.6,
              laba_bruto: peredaran * 0.4,
              laba_netto_usaha: peredaran * 0.2,
              laba_netto_komersial: peredaran * 0.18,
              pph_terutang: peredaran * 0.04,
              laba_netto_setelah_pajak: peredaran * 0.14,
              persediaan_awal: peredaran * 0.1,
              persediaan_akhir: peredaran * 0.12,
            },
          },
        },
      });
      for (const month of MONTHS) {
        changes.push({
          input: {
            entity_type: 'spt_ppn',
            parent_id: id,
            data: { masa_pajak: `${month} ${tahun}`, penyerahan: { dpp: peredaran / 12, ppn: peredaran / 110 } },
          },
        });
      }
    }
    const saved = await app.invoke('save_entities', { changes });
    if (!saved.ok) throw new Error(saved.error);
  }
}

// In the page: whether the ratio view shows `wanted`'s figures (a year cell with a number). Pasted
// into the scripts as source, since the page's content policy allows no eval.
const DRAWN_FN = `(wanted) => {
  const code = document.querySelector('[data-testid=client-code]')?.textContent;
  const cell = document.querySelector('table [data-year="2025"]')?.textContent ?? '';
  return code === wanted && !document.querySelector('main [role=status]') && /\\d/.test(cell);
}`;
const DRAWN = `return (${DRAWN_FN})(arguments[0]);`;

async function startUp(app, wanted) {
  const t0 = Date.now();
  await app.restart();
  await app.waitFor(() => app.execute(DRAWN, wanted), { interval: 10, timeout: 60000, what: `${wanted} drawn` });
  return Date.now() - t0;
}

function clientSwitch(app, wanted) {
  return app.executeAsync(
    `const [wanted, done] = [arguments[0], arguments[arguments.length - 1]];
     const drawn = ${DRAWN_FN};
     const t0 = performance.now();
     document.querySelector('nav[aria-label="Klien"] [data-client-code="' + wanted + '"]').click();
     const check = () => (drawn(wanted) ? requestAnimationFrame(() => done(performance.now() - t0)) : requestAnimationFrame(check));
     requestAnimationFrame(check);`,
    wanted,
  );
}

async function measure(label, clients) {
  const app = await startApp({ executable });
  try {
    await app.waitFor(async () => (await app.invoke('get_tickers', {})).value?.length > 0, { what: 'the first client' });
    const built = Date.now();
    await fill(app, clients);
    const entities = clients * (1 + YEARS.length * 13);
    console.log(`${label}: ${clients} clients, ${entities} documents written in ${((Date.now() - built) / 1000).toFixed(1)} s`);
    await app.execute('location.href = "fiskora://localhost/ratio"');
    const home = code(0);
    await app.waitFor(async () => (await app.execute(`return !!document.querySelector('[data-client-code="${home}"]')`)), { what: 'the rail' });
    await app.execute(`document.querySelector('[data-client-code="${home}"]').click()`);
    await app.waitFor(() => app.execute(DRAWN, home), { what: 'the first client' });

    const start = [];
    const cold = [];
    const warm = [];
    for (let r = 0; r < rounds; r++) {
      start.push(await startUp(app, home));
      const other = code(clients === 2 ? 1 : 1 + ((r * 37) % (clients - 1)));
      cold.push(await clientSwitch(app, other));
      warm.push(await clientSwitch(app, home));
    }
    return { start: median(start), cold: median(cold), warm: median(warm) };
  } finally {
    await app.stop();
  }
}

const small = await measure('small store', 2);
const large = await measure('large store', 200);
const f = (n) => `${n.toFixed(1)} ms`.padStart(10);
const ratio = (a, b) => `${(a / b).toFixed(2)}x`.padStart(7);
console.log(`\n${benchContext(path.resolve(executable, '../../..'))}`);
console.log(`medians over ${rounds} rounds          2 clients   200 clients   ratio`);
console.log(`start-up to the ratio view drawn  ${f(small.start)}    ${f(large.start)} ${ratio(large.start, small.start)}`);
console.log(`cold switch, ratio view drawn     ${f(small.cold)}    ${f(large.cold)} ${ratio(large.cold, small.cold)}`);
console.log(`warm switch, ratio view drawn     ${f(small.warm)}    ${f(large.warm)} ${ratio(large.warm, small.warm)}`);
