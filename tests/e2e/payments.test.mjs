// Tax payments in the real program: a VAT kurang bayar is marked unpaid until
// a payment of its period and amount is recorded in "Pembayaran Pajak".
// Run: FISKORA_E2E_APP=<build>/src/lib/fiskora-e2e node --test tests/e2e/payments.test.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startApp } from './harness.mjs';
import { chooseYear, KEY, openView, pageText, pressButton, saveAll, stored } from './editing-views-kit.mjs';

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
    await app.waitFor(async () => (await app.invoke('get_tickers', {})).value?.length > 0, { what: 'the default ticker' });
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
});
