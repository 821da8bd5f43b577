// The two editing views in the real program: figures entered, saved once,
// still there after a restart; a save that the store refuses.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/editing-views.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startApp } from './harness.mjs';
import { cellCss, chooseYear, dialogText, enter, openView, pageText, pending, PPN, pressButton, saveAll, stored, TAHUNAN, YEARS } from './editing-views-kit.mjs';

const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(os.tmpdir(), 'fiskora-e2e-artifacts');

describe('editing views in the real program', () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(async () => {
    await app?.stop();
  });

  test('SPT Masa PPN: two months of two years saved at once survive a restart', async () => {
    await openView(app, '/spt-masa-ppn');
    await pressButton(app, 'Ubah');
    await chooseYear(app, 2025);
    await enter(app, PPN.dpp, 0, '1500000.5'); // Januari 2025
    await chooseYear(app, 2023);
    await enter(app, PPN.ppn, 2, '77'); // Maret 2023
    await enter(app, PPN.status, 2, 'PEMBETULAN 1');
    assert.equal(await pending(app), '2');
    await app.screenshot(path.join(artifacts, 'spt-masa-ppn-edit.png'));
    await saveAll(app);

    const { tickerId, docs } = await stored(app, 'spt_ppn');
    assert.deepEqual(docs.map((d) => d.doc.masa_pajak).sort(), ['Januari 2025', 'Maret 2023']);
    for (const { doc } of docs) assert.equal(doc.identitas_pkp.ticker, tickerId);

    await app.restart();
    await openView(app, '/spt-masa-ppn');
    await chooseYear(app, 2025);
    assert.equal(await pageText(app, cellCss(PPN.dpp, 0)), '1.500.000,5');
    await chooseYear(app, 2023);
    assert.equal(await pageText(app, cellCss(PPN.ppn, 2)), '77');
    assert.equal(await pageText(app, cellCss(PPN.status, 2)), 'PEMBETULAN 1');
    assert.equal(await pageText(app, cellCss(PPN.dpp, 2)), '0');
  });

  test('SPT Tahunan: two years saved at once come back with their derived rows', async () => {
    await openView(app, '/spt-tahunan');
    await pressButton(app, 'Ubah');
    const y2025 = YEARS.indexOf(2025);
    const y2022 = YEARS.indexOf(2022);
    await enter(app, TAHUNAN.peredaran, y2025, '1000000');
    await enter(app, TAHUNAN.pembelian, y2025, '400000');
    await enter(app, TAHUNAN.gaji, y2025, '100000.125');
    await enter(app, TAHUNAN.peredaran, y2022, '250000');
    assert.equal(await pending(app), '2');
    await app.screenshot(path.join(artifacts, 'spt-tahunan-edit.png'));
    await saveAll(app);

    const { docs } = await stored(app, 'spt_tahunan');
    const byYear = Object.fromEntries(docs.map((d) => [d.doc.tahun, d.doc.laporan_keuangan]));
    assert.deepEqual(Object.keys(byYear).sort(), ['2022', '2025']);
    assert.equal(byYear[2025].biaya_produksi.rincian.biaya_gaji, 100000.125);
    assert.equal(byYear[2025].biaya_produksi.total, 100000.13);
    assert.equal(byYear[2025].harga_pokok_penjualan, 500000.13);
    assert.equal(byYear[2025].laba_netto_setelah_pajak, 499999.87);

    await app.restart();
    await openView(app, '/spt-tahunan');
    const shown = async (row, col) => (await pageText(app, cellCss(row, col))).replace(/^[+-]?\d+,\d%|N\/A/, '');
    assert.equal(await shown(TAHUNAN.hpp, y2025), '500.000,125');
    assert.equal(await shown(TAHUNAN.labaBruto, y2025), '499.999,875');
    // Shown exact like every derived row; the stored document holds it rounded to the cent.
    assert.equal(await shown(TAHUNAN.setelahPajak, y2025), '499.999,875');
    assert.equal(await shown(TAHUNAN.labaBruto, y2022), '250.000');
    // A year without a return reads "-" outside edit mode.
    assert.equal(await shown(TAHUNAN.labaBruto, YEARS.indexOf(2021)), '-');
  });

  test('a save that the store refuses shows the core\'s text and keeps the pending changes', async () => {
    await openView(app, '/spt-masa-ppn');
    await pressButton(app, 'Ubah');
    await chooseYear(app, 2024);
    await enter(app, PPN.dpp, 5, '42');
    const { docs } = await stored(app, 'spt_ppn');

    const folder = path.join(app.home, '.local/share/com.fiskora.desk');
    const lock = (on) => {
      // Root ignores permission bits; the immutable attribute holds for root too.
      const r = process.getuid?.() === 0
        ? spawnSync('chattr', [on ? '+i' : '-i', folder, path.join(folder, 'fsk.db')], { encoding: 'utf8' })
        : spawnSync('chmod', [on ? 'a-w' : 'u+w', folder, path.join(folder, 'fsk.db')], { encoding: 'utf8' });
      assert.equal(r.status, 0, r.stderr);
    };
    lock(true);
    let coreText;
    try {
      // What the core answers to a write now, for comparison with the dialog.
      const direct = await app.invoke('update_entity', { id: docs[0].id, input: { data: docs[0].doc } });
      assert.equal(direct.ok, false, 'the store still takes writes');
      coreText = direct.error;

      await pressButton(app, 'Simpan Semua');
      const failure = await app.waitFor(() => dialogText(app, 'alertdialog'), { what: 'the dialog of the failed save' });
      // The batch names the change that failed: the only one here.
      assert.ok(failure.includes(`Gagal menyimpan: change 0: ${coreText}`), failure);
      await pressButton(app, 'Tutup');
      await app.waitFor(async () => (await dialogText(app, 'alertdialog')) === null, { what: 'the dialog to close' });
      assert.equal(await pending(app), '1');
      await app.waitFor(async () => (await pageText(app, 'body')).includes('Simpan Semua'), { what: 'the save button back' });
    } finally {
      lock(false);
    }
    await saveAll(app);
    const after = await stored(app, 'spt_ppn');
    assert.ok(after.docs.some((d) => d.doc.masa_pajak === 'Juni 2024' && d.doc.data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.dpp === 42));
  });
});
