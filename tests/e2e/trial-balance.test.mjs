// "Impor Neraca Saldo" in the real program: a trial balance chosen in the
// desktop's own open dialog, its accounts mapped by ranges, the preview beside
// the stored year, the year applied and saved, and the next year's file taken
// with the remembered mapping.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/trial-balance.test.mjs
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { startApp } from './harness.mjs';
import { cellCss, openView, pageText, pending, pressButton, saveAll, stored, TAHUNAN } from './editing-views-kit.mjs';
import { chooseInOpenDialog } from './file-dialog-kit.mjs';

const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(process.cwd(), 'e2e-artifacts');
const LK = 'laporan_keuangan';
const col = (year) => 2026 - year;

// Indonesian spreadsheets: ";" between fields, "." for thousands, "," for cents; credits negative.
const TB_2024 = `Neraca Saldo PT Fiskora 31-12-2024
No Akun;Nama Akun;Saldo
1100;Kas;25.000.000
4100;Penjualan;-900.000.000
4200;Pendapatan Jasa;-100.000.000,50
5100;Pembelian;400.000.000
6100;Gaji;120.000.000
7100;Bunga Bank;-8.000.000
`;
const TB_2025 = `No Akun;Nama Akun;Debit;Kredit
4100;Penjualan;;1.200.000.000
5100;Pembelian;500.000.000;
6100;Gaji;150.000.000;
7100;Bunga Bank;;9.000.000
`;

let app;
let folder;
before(async () => {
  folder = mkdtempSync(path.join(os.tmpdir(), 'fiskora-neraca-'));
  writeFileSync(path.join(folder, 'tb-2024.csv'), TB_2024);
  writeFileSync(path.join(folder, 'tb-2025.csv'), TB_2025);
  app = await startApp();
  await openView(app, '/spt-tahunan');
});
after(async () => {
  await app?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

async function chooseFile(name) {
  await chooseInOpenDialog(app, { button: 'Impor Neraca Saldo', title: 'Impor Neraca Saldo', target: path.join(folder, name), shot: 'trial-balance-dialog-stuck.png' });
  await app.waitFor(() => app.execute('return !!document.querySelector("[role=dialog] table[aria-label=\'Pratinjau SPT Tahunan\']")'), {
    what: 'the preview',
    timeout: 30000,
  });
}

const rule = (label) => `[role=dialog] input[aria-label="Akun ${label}"]`;
const preview = (field, which) => pageText(app, `[role=dialog] table[aria-label="Pratinjau SPT Tahunan"] tr[data-row="${LK}.${field}"] [data-col=${which}]`);
const cell = (row, year) => pageText(app, cellCss(row, col(year)));
// The cell's figure, without the trend marker before it ("+20,0%").
const digits = (text) => Number(String(text).replace(/^[+-]\d+,\d%/, '').replace(/\./g, '').replace(',', '.'));
const value = (css) => app.execute('return document.querySelector(arguments[0])?.value ?? null;', css);

async function applyAndSave(year) {
  await pressButton(app, `Terapkan ke ${year}`);
  await app.waitFor(async () => (await pending(app)) === '1', { what: 'the year pending' });
  await saveAll(app);
}

test('map a trial balance, preview, save, and reuse the mapping the next year', async () => {
  await chooseFile('tb-2024.csv');
  // The year is a native list: pick 2024 as the keyboard does.
  await app.execute(
    `const s = document.querySelector('[role=dialog] select[aria-label="Tahun pajak"]');
     s.value = '2024';
     s.dispatchEvent(new Event('change', { bubbles: true }));`,
  );
  await app.waitFor(async () => (await pageText(app, '[role=dialog] table[aria-label="Pratinjau SPT Tahunan"] thead')).includes('Tersimpan 2024'), {
    what: 'the year 2024',
  });
  await app.sendKeys(rule('Peredaran Usaha'), '4000-4999');
  await app.sendKeys(rule('Pembelian'), '5000-5999');
  await app.sendKeys(rule('Biaya Usaha Lain - Biaya Gaji'), '61*');
  await app.sendKeys(rule('Penghasilan Luar Usaha'), '7100');
  await app.waitFor(async () => (await preview('penghasilan_dari_luar_usaha', 'baru')) === '8.000.000', { what: 'the mapped preview' });
  assert.equal(await preview('peredaran_usaha', 'tersimpan'), '-');
  assert.equal(await preview('peredaran_usaha', 'baru'), '1.000.000.000,5');
  assert.equal(await preview('laba_bruto', 'baru'), '600.000.000,5');
  assert.equal(await preview('laba_netto_komersial', 'baru'), '488.000.000,5');
  assert.match(await pageText(app, '[role=dialog]'), /Akun tidak dipetakan \(1\)/);
  await app.displayShot(path.join(artifacts, 'trial-balance-preview.png'));
  await applyAndSave(2024);
  assert.equal(digits(await cell(TAHUNAN.peredaran, 2024)), 1000000000.5);
  assert.equal(digits(await cell(TAHUNAN.labaBruto, 2024)), 600000000.5);
  const saved = (await stored(app, 'spt_tahunan')).docs;
  assert.deepEqual(saved.map((d) => d.doc.tahun), [2024]);
  assert.equal(saved[0].doc.laporan_keuangan.pembelian, 400000000);

  // The next year: the same mapping, offered for 2025.
  await chooseFile('tb-2025.csv');
  assert.equal(await value('[role=dialog] select[aria-label="Tahun pajak"]'), '2025');
  assert.equal(await value(rule('Peredaran Usaha')), '4000-4999');
  await app.waitFor(async () => (await preview('peredaran_usaha', 'baru')) === '1.200.000.000', { what: 'the 2025 preview' });
  assert.equal(await preview('laba_bruto', 'baru'), '700.000.000');
  await app.displayShot(path.join(artifacts, 'trial-balance-next-year.png'));
  await applyAndSave(2025);
  assert.equal(digits(await cell(TAHUNAN.peredaran, 2025)), 1200000000);
  assert.equal(digits(await cell(TAHUNAN.peredaran, 2024)), 1000000000.5, 'the year before is kept');
  const years = (await stored(app, 'spt_tahunan')).docs.map((d) => d.doc.tahun).sort();
  assert.deepEqual(years, [2024, 2025]);
  const mapping = (await stored(app, 'pemetaan_neraca_saldo')).docs;
  assert.equal(mapping.length, 1);
  assert.equal(mapping[0].doc.tahun_terakhir, 2025);
});
