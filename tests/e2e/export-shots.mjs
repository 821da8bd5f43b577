// Screenshots of the export and print buttons, and PDFs of all four papers,
// for a person to look at (not a test). Writes into $FISKORA_E2E_ARTIFACTS.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node tests/e2e/export-shots.mjs
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { startApp } from './harness.mjs';

const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(process.cwd(), 'e2e-artifacts');
mkdirSync(artifacts, { recursive: true });
const papers = [
  ['/spt-masa-ppn', 'SPT Masa PPN', 'masa-ppn'],
  ['/spt-tahunan', 'SPT Tahunan PPh Badan', 'tahunan'],
  ['/equalisasi', 'Equalisasi PPh vs PPN (Omzet)', 'equalisasi'],
  ['/ratio', 'Rasio Keuangan', 'ratio'],
];

async function ok(app, cmd, args) {
  const reply = await app.invoke(cmd, args);
  if (!reply.ok) throw new Error(`${cmd}: ${reply.error}`);
  return reply.value;
}

for (const [width, height] of [[1366, 768], [1920, 1080]]) {
  const app = await startApp({ screen: `${width}x${height}x24` });
  try {
    await app.webdriver.request('POST', `${app.session}/window/rect`, { x: 0, y: 0, width, height });
    await app.waitFor(async () => (await app.invoke('get_tickers', {})).value?.length > 0, { what: 'the first client' });
    const [ticker] = await ok(app, 'get_tickers', {});
    const identity = { ...JSON.parse(ticker.data_json), nama_perusahaan: 'PT Sumber Makmur Abadi', npwp: '01.234.567.8-901.000', ticker: 'SMA' };
    await ok(app, 'update_entity', { id: ticker.id, input: { data: identity } });
    for (const year of [2026, 2025, 2023]) {
      await ok(app, 'create_entity', { input: { entity_type: 'spt_tahunan', parent_id: ticker.id, data: { tahun: year, laporan_keuangan: { peredaran_usaha: 1234567890.5 * (year - 2020), pembelian: 600000000, persediaan_awal: 50000000, persediaan_akhir: 40000000, biaya_produksi: { total: 1, rincian: { biaya_gaji: 125000000.125 } }, pph_terutang: 77000000 } } } });
      for (let m = 0; m < 12; m += 1) {
        const name = ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember'][m];
        await ok(app, 'create_entity', { input: { entity_type: 'spt_ppn', parent_id: ticker.id, data: { masa_pajak: `${name} ${year}`, status_spt: 'NORMAL', data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 98765432.5 + m, ppn: 10864197.58, ppnbm: 0 }, penyerahaan_tidak_terutang: 0 } } } } });
      }
    }
    // A benchmark two years miss, a note, and a month whose declared result disagrees: findings to print.
    await ok(app, 'create_entity', { input: { entity_type: 'benchmark_rasio', parent_id: ticker.id, data: { rasio: 'gross_profit_margin', nilai: 30, toleransi: 5 } } });
    await ok(app, 'create_entity', { input: { entity_type: 'catatan_rasio', parent_id: ticker.id, data: { rasio: 'gross_profit_margin', tahun: 2026, catatan: 'Margin naik karena harga jual disesuaikan.' } } });
    await ok(app, 'create_entity', { input: { entity_type: 'spt_ppn', parent_id: ticker.id, data: { masa_pajak: 'Maret 2024', status_spt: 'NORMAL', data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 1000000, ppn: 110000 } }, perhitungan_kurang_lebih_bayar: { ppn_kurang_bayar: 99000 } } } } });
    for (const theme of ['light', 'dark']) {
      // The module panel pinned open, as a consultant keeps it.
      await app.execute(`localStorage.setItem("theme", arguments[0]); document.cookie = "sidebar_state=true; path=/; max-age=604800"; location.reload()`, theme);
      await app.waitFor(() => app.execute('return !!document.querySelector("[data-testid=client-name]")'), { what: 'the page', timeout: 30000 });
      for (const [route, title, name] of papers) {
        // The module panel may be folded away at this width: the router follows history too.
        await app.execute('history.pushState({}, "", arguments[0]); dispatchEvent(new PopStateEvent("popstate"))', route);
        await app.waitFor(() => app.execute('return [...document.querySelectorAll("h2")].some((h) => h.textContent === arguments[0])', title), { what: title });
        await new Promise((r) => setTimeout(r, 700));
        spawnSync('import', ['-display', app.display, '-window', 'root', path.join(artifacts, `${name}-${width}-${theme}.png`)], { timeout: 30000 });
        if (theme === 'dark' && width === 1366) {
          const pdf = path.join(artifacts, `${name}.pdf`);
          await ok(app, 'plugin:print|to_pdf', { path: pdf });
          spawnSync('pdftoppm', ['-png', '-r', '70', pdf, path.join(artifacts, `${name}-print`)]);
        }
      }
    }
  } finally {
    await app.stop();
  }
}
