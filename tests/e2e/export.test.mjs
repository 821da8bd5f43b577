// Export and print in the real program: the workbook written through the core
// command (the path the save dialog would answer), read back with openpyxl; the
// SPT Tahunan paper printed straight to PDF through the host, read back with
// poppler's tools.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/export.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { startApp } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(process.cwd(), 'e2e-artifacts');
const COMPANY = 'PT Sumber Makmur Abadi';
const NPWP = '01.234.567.8-901.000';

function run(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8', timeout: 60000 });
  assert.equal(result.status, 0, `${command} ${args.join(' ')}: ${result.stderr}`);
  return result.stdout;
}

async function ok(app, cmd, args) {
  const reply = await app.invoke(cmd, args);
  assert.ok(reply.ok, `${cmd}: ${reply.error}`);
  return reply.value;
}

describe('export and print in the real program', () => {
  let app;
  let out;
  let tickerId;
  before(async () => {
    out = mkdtempSync(path.join(os.tmpdir(), 'fiskora-export-'));
    app = await startApp();
    await app.waitFor(async () => (await app.invoke('get_tickers', {})).value?.length > 0, { what: 'the first client' });
    const [ticker] = await ok(app, 'get_tickers', {});
    tickerId = ticker.id;
    const identity = { ...JSON.parse(ticker.data_json), nama_perusahaan: COMPANY, npwp: NPWP, ticker: 'SMA' };
    await ok(app, 'update_entity', { id: tickerId, input: { data: identity } });
    const annual = (tahun, lk) => ok(app, 'create_entity', { input: { entity_type: 'spt_tahunan', parent_id: tickerId, data: { tahun, laporan_keuangan: lk } } });
    await annual(2026, {
      peredaran_usaha: 1250000.5,
      pembelian: 400000,
      biaya_produksi: { total: 100000, rincian: { biaya_gaji: 100000 } },
      persediaan_awal: 50000,
      persediaan_akhir: 30000,
      pph_terutang: 77000,
      laba_netto_setelah_pajak: 653000.5,
    });
    await annual(2025, { peredaran_usaha: 300000, pembelian: 500000, laba_netto_setelah_pajak: -200000 });
    await ok(app, 'create_entity', {
      input: {
        entity_type: 'spt_ppn',
        parent_id: tickerId,
        data: { masa_pajak: 'Maret 2026', data_keuangan: { penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 700000 }, penyerahaan_tidak_terutang: 0 } } },
      },
    });
    // The page reads the client's name again on a fresh load.
    await app.execute('location.reload()');
    await app.waitFor(() => app.execute('return document.querySelector("[data-testid=client-name]")?.textContent === arguments[0]', COMPANY), {
      what: 'the client name',
      timeout: 30000,
    });
  });
  after(async () => {
    await app?.stop();
    if (out) rmSync(out, { recursive: true, force: true });
  });

  test('the workbook written through the command reads back with its four papers, their findings and formulas', async () => {
    const file = path.join(out, 'SMA-Kertas-Kerja-2026.xlsx');
    assert.equal(await ok(app, 'export_workbook', { tickerId, path: file }), file);
    const book = JSON.parse(run('/usr/bin/python3', [path.join(here, '../core/read_workbook.py'), file]));
    assert.deepEqual(book.sheets, ['SPT Masa PPN', 'SPT Tahunan', 'Equalisasi', 'Rasio Keuangan', 'Temuan']);
    const tahunan = book.cells['SPT Tahunan'];
    assert.equal(tahunan.A1.stored, COMPANY);
    assert.equal(tahunan.A2.stored, `NPWP: ${NPWP}`);
    assert.equal(tahunan.B10.stored, 1250000.5);
    assert.equal(tahunan.B26.formula, '=B10-B25');
    assert.equal(tahunan.B26.stored, 730000.5);
    assert.equal(tahunan.B26.recalculated, 730000.5);
    // The profit after tax: the commercial profit less the taxes.
    assert.equal(tahunan.A53.stored, 'Laba Netto Setelah Pajak');
    assert.equal(tahunan.B53.formula, '=B44-B50-B52');
    assert.equal(tahunan.B53.recalculated, 653000.5);
    assert.equal(book.cells.Equalisasi.C14.formula, "='SPT Masa PPN'!D13+'SPT Masa PPN'!D16");
    assert.equal(book.cells['Rasio Keuangan'].D10.stored, (300000 - 500000) / 300000);
    // The findings: a March with DPP but no VAT, a 2026 tax below the 31E figure and not paid, turnover left unexplained.
    const temuan = book.cells.Temuan;
    assert.equal(temuan.A1.stored, COMPANY);
    const rows = [];
    for (let r = 9; temuan[`A${r}`]; r++) rows.push([temuan[`A${r}`].stored, temuan[`B${r}`].stored, temuan[`C${r}`].stored]);
    assert.deepEqual(rows, [
      ['SPT Masa PPN', 'Maret 2026', 'Penyerahan Terutang: PPN'],
      ['SPT Tahunan', '2026', 'PPh Terutang'],
      ['SPT Tahunan', '2026', 'PPh Pasal 29 (Kurang Bayar)'],
      ['Equalisasi', '2026', 'Selisih yang belum dijelaskan'],
      ['Equalisasi', '2025', 'Selisih yang belum dijelaskan'],
    ]);
    assert.match(temuan.D10.stored, /^Menurut hitungan: 80\.300\nPKP 730\.000: 730\.000 × 11% \(Pasal 31E\)\nDiisi: 77\.000\nSelisih: -3\.300$/);

    // A choice of papers: only those show, the annual return behind the ratios hidden.
    const chosen = path.join(out, 'SMA-Rasio-Keuangan-2026.xlsx');
    await ok(app, 'export_workbook', { tickerId, path: chosen, years: [2026], papers: ['Rasio Keuangan'] });
    const part = JSON.parse(run('/usr/bin/python3', [path.join(here, '../core/read_workbook.py'), chosen]));
    assert.deepEqual(part.sheets, ['SPT Tahunan', 'Rasio Keuangan', 'Temuan']);
    assert.equal(part.setup['SPT Tahunan'].state, 'hidden');
    assert.equal(part.cells.Temuan.A9.stored, 'Tidak ada temuan: semua pemeriksaan sesuai.');

    // Bad input: a clear text, nothing written.
    const refused = await app.invoke('export_workbook', { tickerId, path: path.join(out, 'missing', 'a.xlsx') });
    assert.deepEqual(refused, { ok: false, error: `Folder not found: ${path.join(out, 'missing')}`, errorType: 'string' });
  });

  test('Ekspor Excel offers the paper in view and its year, and writes nothing when cancelled', async () => {
    await app.go('/spt-masa-ppn', 'SPT Masa PPN');
    const year = await app.execute('return document.querySelector("button[aria-label=Tahun]")?.textContent.trim()');
    assert.match(year, /^20\d\d$/);
    await app.clickButton('Ekspor Excel');
    await app.waitFor(() => app.execute('return document.querySelectorAll("[role=dialog] input[type=checkbox]").length === 10'), {
      what: 'the choice of papers and years',
    });
    const checked = await app.execute(
      'return [...document.querySelectorAll("[role=dialog] input[type=checkbox]")].filter((c) => c.checked).map((c) => c.parentElement.textContent.trim())',
    );
    assert.deepEqual(checked, ['SPT Masa PPN', year]);
    await app.clickButton('Batal');
    await app.waitFor(() => app.execute('return !document.querySelector("[role=dialog]")'), { what: 'the dialog to close' });
  });

  test('the SPT Tahunan paper prints to PDF with the client on every page and the sign-off at the end', async () => {
    await app.go('/spt-tahunan', 'SPT Tahunan PPh Badan');
    await app.waitFor(() => app.execute('return [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === "Cetak")'), {
      what: 'the print button',
    });
    const pdf = path.join(out, 'spt-tahunan.pdf');
    assert.equal(await ok(app, 'plugin:print|to_pdf', { path: pdf }), pdf);
    assert.ok(statSync(pdf).size > 1000);
    // The print sheets are gone again once printing is over.
    await app.waitFor(() => app.execute('return !document.getElementById("print-root")'), { what: 'the print sheets to go' });

    const pages = Number(/Pages:\s+(\d+)/.exec(run('pdfinfo', [pdf]))[1]);
    assert.equal(pages, 3, 'the 53 rows on two pages, the findings with the sign-off below them on the third');
    const first = run('pdftotext', ['-layout', '-f', '1', '-l', '1', pdf, '-']);
    assert.match(first, new RegExp(COMPANY));
    assert.match(first, new RegExp(NPWP.replace(/\./g, '\\.')));
    assert.match(first, /SPT Tahunan PPh Badan/);
    assert.match(first, /1\.250\.000,5/);
    assert.match(first, /Halaman 1 dari 3/);
    // Whole words in the text layer: no ligature swallows the "tt" of "Netto".
    assert.match(run('pdftotext', ['-f', '2', '-l', '2', pdf, '-']), /Laba Netto Komersial/);
    assert.doesNotMatch(first, /Ekspor Excel|Simpan Semua|Modul Pajak/);
    const last = run('pdftotext', ['-layout', '-f', `${pages}`, '-l', `${pages}`, pdf, '-']);
    for (const label of ['Temuan', 'Disusun oleh', 'Direviu oleh', 'Tanggal', COMPANY, `Halaman ${pages} dari ${pages}`]) {
      assert.match(last, new RegExp(label));
    }
    mkdirSync(artifacts, { recursive: true });
    run('pdftoppm', ['-png', '-r', '80', '-f', '1', '-l', '1', pdf, path.join(artifacts, 'spt-tahunan-print')]);

    const refused = await app.invoke('plugin:print|to_pdf', { path: 'relative.pdf' });
    assert.equal(refused.error, 'The PDF path must be an absolute file path: relative.pdf');
  });
});
