// Tax payments in the real program: a VAT kurang bayar is marked unpaid until
// a payment of its period and amount is recorded in "Pembayaran Pajak".
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/payments.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { startApp } from './harness.mjs';
import { chooseYear, KEY, openView, pageText, pressButton, saveAll, stored } from './editing-views-kit.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const MONTHS = ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember'];
const UNPAID = '[data-check="warning"][aria-label^="Kurang bayar 1.100.000 belum dibayar"]';
const FORM = 'form[aria-label="Tambah pembayaran"]';
const field = (name) => `${FORM} input[aria-label="${name}"]`;

async function hasUnpaidMarker(app) {
  return app.execute('return !!document.querySelector(arguments[0])', UNPAID);
}

/** The 2024 columns with the month's figures drawn, and no unpaid marker among them. */
async function paidMonthShown(app) {
  const head = await pageText(app, '[role="grid"] thead');
  const body = await pageText(app, '[role="grid"] tbody');
  return !!head?.includes('Maret 2024') && !!body?.includes('1.100.000') && !(await hasUnpaidMarker(app));
}

describe('tax payments in the real program', () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(async () => {
    await app?.stop();
  });

  test('a payment recorded in Pembayaran Pajak clears the unpaid marker of its VAT month', async () => {
    await app.waitFor(async () => (await app.invoke('get_tickers', {})).value?.length > 0, { what: 'the first client' });
    const [ticker] = (await app.invoke('get_tickers', {})).value;
    const month = {
      masa_pajak: 'Maret 2024',
      status_spt: 'NORMAL',
      data_keuangan: {
        penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 10000000, ppn: 1100000 } },
        perhitungan_kurang_lebih_bayar: { ppn_kurang_bayar: 1100000 },
      },
    };
    const created = await app.invoke('create_entity', { input: { entity_type: 'spt_ppn', parent_id: ticker.id, data: month } });
    assert.equal(created.ok, true, created.error);

    await openView(app, '/spt-masa-ppn');
    await chooseYear(app, 2024);
    await app.waitFor(() => hasUnpaidMarker(app), { what: 'the unpaid marker of Maret 2024' });

    // The module panel leads to the payments; nothing is recorded yet.
    await app.go('/pembayaran-pajak', 'Pembayaran Pajak');
    await app.waitFor(async () => (await pageText(app, 'body')).includes('Belum ada pembayaran tercatat.'), { what: 'the empty list' });
    await pressButton(app, 'Ubah');
    await app.waitFor(() => app.execute('return !!document.querySelector(arguments[0])', FORM), { what: 'the form' });

    await app.click(`${FORM} [aria-label="Jenis pajak"]`);
    await app.waitFor(() => app.execute('return document.querySelectorAll("[role=option]").length > 0'), { what: 'the kinds of tax' });
    await app.execute('[...document.querySelectorAll("[role=option]")].find((o) => o.textContent === "PPN").click()');
    await app.waitFor(async () => (await pageText(app, `${FORM} [aria-label="Jenis pajak"]`)) === 'PPN', { what: 'PPN chosen' });
    await app.sendKeys(field('Masa pajak'), 'Maret 2024');
    await app.sendKeys(field('Tanggal bayar'), '2024-04-30');
    await app.sendKeys(field('Jumlah'), '1.100.000');
    // Fifteen characters: refused beside the field, nothing added.
    await app.sendKeys(field('NTPN'), `0123456789ABCDE${KEY.enter}`);
    await app.waitFor(async () => (await pageText(app, FORM)).includes('NTPN harus 16 karakter, hanya huruf dan angka.'), {
      what: 'the NTPN refused',
    });
    assert.equal(await pageText(app, 'body').then((t) => t.includes('perubahan belum disimpan')), false);

    await app.sendKeys(field('NTPN'), `F${KEY.enter}`);
    await app.waitFor(async () => (await pageText(app, '[role="grid"] tbody')).includes('0123456789ABCDEF'), { what: 'the payment in the list' });
    await saveAll(app);
    const { docs } = await stored(app, 'pembayaran_pajak');
    assert.deepEqual(
      docs.map((d) => d.doc),
      [{ jenis_pajak: 'PPN', masa_pajak: 'Maret 2024', tanggal_bayar: '2024-04-30', jumlah_bayar: 1100000, ntb_ntpn: '0123456789ABCDEF' }],
    );

    // Back in the VAT return, without a reload: the month is paid. (Until the payments are read
    // the month shows the marker, so its absence with the month's figures drawn is the answer.)
    await app.go('/spt-masa-ppn', 'SPT Masa PPN');
    await app.waitFor(() => paidMonthShown(app), { what: 'Maret 2024 without the unpaid marker' });
    // And after the page starts afresh, read from the store.
    await openView(app, '/spt-masa-ppn');
    await chooseYear(app, 2024);
    await app.waitFor(() => paidMonthShown(app), { what: 'Maret 2024 without the unpaid marker after a reload' });
  });

  test('a year that carries an overpayment forward shows no false marker, in the view and in the workbook', async () => {
    const [ticker] = (await app.invoke('get_tickers', {})).value;
    // 2025, VAT at 11% of the price: January credits more input VAT than it collects and carries
    // the 550.000 to February, which credits it; every month that owes VAT has paid it.
    const month = (i) => {
      const output = 1100000;
      const inputDpp = i === 0 ? 15000000 : i === 1 ? 2000000 : 0;
      const input = inputDpp * 0.11;
      const broughtForward = i === 1 ? 550000 : 0;
      const due = output - input - broughtForward;
      return {
        masa_pajak: `${MONTHS[i]} 2025`,
        status_spt: 'NORMAL',
        data_keuangan: {
          penyerahan_barang_jasa: { penyerapan_terutang: { dpp: 10000000, ppn: output, ppnbm: 0 } },
          perolehan_barang_jasa: { pajak_masukan_dapat_dikreditkan: { dpp: inputDpp, ppn: input } },
          perhitungan_kurang_lebih_bayar: {
            kompensasi_masa_sebelumnya: broughtForward,
            ppn_kurang_bayar: Math.max(0, due),
            ppn_lebih_bayar: Math.max(0, -due),
            ...(due < 0 ? { lebih_bayar_diminta: 'kompensasi' } : {}),
          },
        },
      };
    };
    const months = MONTHS.map((_, i) => month(i));
    const payments = months
      .filter((m) => m.data_keuangan.perhitungan_kurang_lebih_bayar.ppn_kurang_bayar > 0)
      .map((m, i) => ({
        jenis_pajak: 'PPN',
        masa_pajak: m.masa_pajak,
        tanggal_bayar: '2026-01-15',
        jumlah_bayar: m.data_keuangan.perhitungan_kurang_lebih_bayar.ppn_kurang_bayar,
        ntb_ntpn: `NTPN2025000000${String(i).padStart(2, '0')}`,
      }));
    const saved = await app.invoke('save_entities', {
      changes: [
        ...months.map((data) => ({ input: { entity_type: 'spt_ppn', parent_id: ticker.id, data } })),
        ...payments.map((data) => ({ input: { entity_type: 'pembayaran_pajak', parent_id: ticker.id, data } })),
      ],
    });
    assert.equal(saved.ok, true, saved.error);

    await openView(app, '/spt-masa-ppn');
    await chooseYear(app, 2025);
    await app.waitFor(async () => (await pageText(app, '[role="grid"] tbody'))?.includes('1.100.000'), { what: 'the figures of 2025' });
    const markers = await app.execute(
      'return [...document.querySelectorAll("[role=grid] [data-check]")].map((m) => m.getAttribute("data-check") + ": " + m.getAttribute("aria-label"))',
    );
    assert.deepEqual(markers, []);
    // The lebih bayar row's total is the overpayment carried out of December: none.
    const jumlah = await app.execute(
      'const cells = document.querySelector(`[role=grid] [data-row="25"][data-col="12"]`); return cells ? cells.textContent : null;',
    );
    assert.equal(jumlah, '0');

    const out = mkdtempSync(path.join(os.tmpdir(), 'fiskora-payments-'));
    try {
      const file = path.join(out, 'FSK-SPT-Masa-PPN-2025.xlsx');
      const written = await app.invoke('export_workbook', { tickerId: ticker.id, path: file, years: [2025], papers: ['SPT Masa PPN'] });
      assert.equal(written.ok, true, written.error);
      const read = spawnSync('/usr/bin/python3', [path.join(here, '../core/read_workbook.py'), file], { encoding: 'utf8' });
      assert.equal(read.status, 0, read.stderr);
      const temuan = JSON.parse(read.stdout).cells.Temuan;
      assert.equal(temuan.A9.stored, 'Tidak ada temuan: semua pemeriksaan sesuai.');
    } finally {
      rmSync(out, { recursive: true, force: true });
    }
  });
});
