// "Impor Faktur" in the real program: a year of output invoices chosen in the
// desktop's own open dialog (typed into it like a user), the preview's totals,
// the grid's figures after "Impor", a second import that doubles nothing, and
// the import taken back in one step.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/invoice-import.test.mjs
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { startApp } from './harness.mjs';
import { cellCss, chooseYear, openView, pageText, pressButton, PPN } from './editing-views-kit.mjs';
import { chooseInOpenDialog } from './file-dialog-kit.mjs';

const NPWP = '01.234.567.8-901.000';
const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(process.cwd(), 'e2e-artifacts');

// Twelve months of 2025, two invoices a month: DPP nilai lain counts from 2025.
function yearOfInvoices() {
  let xml = '<?xml version="1.0" encoding="utf-8"?>\n<TaxInvoiceBulk><TIN>0012345678901000</TIN><ListOfTaxInvoice>\n';
  for (let month = 1; month <= 12; month++) {
    for (const n of [1, 2]) {
      const price = month * 1200000 * n;
      const other = (price * 11) / 12;
      xml += `<TaxInvoice><TaxInvoiceDate>2025-${String(month).padStart(2, '0')}-${n === 1 ? '01' : '28'}</TaxInvoiceDate>
<TaxInvoiceOpt>Normal</TaxInvoiceOpt><TrxCode>04</TrxCode><RefDesc>INV-${month}-${n}</RefDesc>
<BuyerTin>0987654321098000</BuyerTin><BuyerName>PT Pembeli</BuyerName><ListOfGoodService><GoodService>
<TaxBase>${price}</TaxBase><OtherTaxBase>${other}</OtherTaxBase><VATRate>12</VATRate><VAT>${other * 0.12}</VAT><STLGRate>0</STLGRate><STLG>0</STLG>
</GoodService></ListOfGoodService></TaxInvoice>\n`;
    }
  }
  return `${xml}</ListOfTaxInvoice></TaxInvoiceBulk>\n`;
}

let app;
let folder;
let file;
before(async () => {
  folder = mkdtempSync(path.join(os.tmpdir(), 'fiskora-faktur-'));
  file = path.join(folder, 'faktur-2025.xml');
  writeFileSync(file, yearOfInvoices());
  app = await startApp();
  await app.waitFor(async () => (await app.invoke('get_tickers', {})).value?.length > 0, { what: 'the first client' });
  const [ticker] = (await app.invoke('get_tickers', {})).value;
  const identity = { ...JSON.parse(ticker.data_json), npwp: NPWP };
  assert.ok((await app.invoke('update_entity', { id: ticker.id, input: { data: identity } })).ok);
  await openView(app, '/spt-masa-ppn');
  await chooseYear(app, 2025);
});
after(async () => {
  await app?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// Clicks "Impor Faktur", answers the desktop's open dialog and waits for the preview.
async function chooseFile(target) {
  await chooseInOpenDialog(app, { button: 'Impor Faktur', title: 'Impor Faktur', target, shot: 'invoice-import-dialog-stuck.png' });
  await app.waitFor(() => app.execute('return !!document.querySelector("[role=dialog] table[aria-label=\'Pratinjau per masa\']")'), {
    what: 'the preview',
    timeout: 30000,
  });
}

const cell = (row, col) => pageText(app, cellCss(row, col));
const digits = (text) => Number(String(text).replace(/\./g, '').replace(',', '.'));

test('a year of invoices: preview, grid, a second import doubles nothing, undo', async () => {
  await chooseFile(file);
  assert.equal(await pageText(app, '[data-testid=import-new]'), '24 faktur baru');
  assert.match(await pageText(app, '[role=dialog]'), /Sejak 1 Januari 2025/);
  // January: 1.100.000 + 2.200.000 of DPP nilai lain; December: 13.200.000 + 26.400.000.
  const preview = await pageText(app, '[role=dialog] table[aria-label="Pratinjau per masa"]');
  assert.match(preview, /Januari 2025/);
  assert.match(preview, /3\.300\.000/);
  assert.match(preview, /39\.600\.000/);
  await app.displayShot(path.join(artifacts, 'invoice-import-preview.png'));
  await pressButton(app, 'Impor');
  await app.waitFor(() => app.execute('return [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === "Urungkan Impor")'), {
    what: 'the import',
  });
  await app.waitFor(async () => digits(await cell(PPN.dpp, 0)) === 3300000, { what: 'January in the grid' });
  assert.equal(digits(await cell(PPN.dpp, 11)), 39600000);
  assert.equal(digits(await cell(PPN.ppn, 11)), 4752000);
  assert.equal(digits(await cell(PPN.dpp, 12)), 257400000, 'the year total');
  await app.displayShot(path.join(artifacts, 'invoice-import-grid.png'));

  // The same file again: all "sudah diimpor", nothing to import, the grid unchanged.
  await chooseFile(file);
  assert.equal(await pageText(app, '[data-testid=import-new]'), '0 faktur baru');
  assert.equal(await pageText(app, '[data-testid=import-duplicates]'), '24 sudah diimpor / ganda');
  assert.ok(await app.execute('return [...document.querySelectorAll("[role=dialog] button")].find((b) => b.textContent.trim() === "Impor").disabled'));
  await pressButton(app, 'Batal');
  assert.equal(digits(await cell(PPN.dpp, 0)), 3300000);

  // Undo: every month back to nothing in one step.
  await pressButton(app, 'Urungkan Impor');
  await app.waitFor(async () => digits(await cell(PPN.dpp, 11)) === 0 && digits(await cell(PPN.dpp, 0)) === 0, { what: 'the undone import' });
  const months = (await app.invoke('get_entities', { query: { entity_type: 'spt_ppn' } })).value;
  assert.equal(months.length, 0);
});
