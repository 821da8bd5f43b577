// A consultant's day by keyboard only, in the real program: open a client from
// the palette, enter a month, paste a block copied with months as rows (taken
// turned), save with Ctrl+S, then print through the system print dialog (the
// GTK dialog answered with keys, as a user does) into a PDF that is read back.
// Run: FISKORA_E2E_APP=<build>/src/app/fiskora-e2e node --test tests/e2e/keyboard-day.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { startApp, waitFor } from './harness.mjs';
import { cellCss, copyToClipboard, KEY, pageText, pending, PPN, stored } from './editing-views-kit.mjs';

const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(process.cwd(), 'e2e-artifacts');
const COMPANY = 'PT Sumber Makmur Abadi';
const NPWP = '01.234.567.8-901.000';
const CODE = 'SMA';
const YEAR = 2026;
const TAB = '\uE004';
const HOME = '\uE011';
const UP = '\uE013';
const CONTROL = KEY.control;

function run(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8', timeout: 60000 });
  assert.equal(result.status, 0, `${command} ${args.join(' ')}: ${result.stderr}`);
  return result.stdout;
}

/** Keys pressed on whatever holds the focus, through WebDriver's input actions; `ctrl` holds Control around them. */
async function press(app, keys, { ctrl = false } = {}) {
  const actions = [];
  if (ctrl) actions.push({ type: 'keyDown', value: CONTROL });
  for (const key of keys) actions.push({ type: 'keyDown', value: key }, { type: 'keyUp', value: key });
  if (ctrl) actions.push({ type: 'keyUp', value: CONTROL });
  await app.webdriver.request('POST', `${app.session}/actions`, {
    actions: [{ type: 'key', id: 'keyboard', actions }],
  });
  await app.webdriver.request('DELETE', `${app.session}/actions`);
}

const typeText = (app, text) => press(app, [...text]);

/** Presses Tab (or Shift+Tab) until the focused element is the one `test` names. */
async function tabTo(app, what, test, { backwards = false } = {}) {
  for (let i = 0; i < 60; i++) {
    if (await app.execute(`const el = document.activeElement; return (${test})(el);`)) return;
    if (backwards) {
      await app.webdriver.request('POST', `${app.session}/actions`, {
        actions: [{ type: 'key', id: 'keyboard', actions: [
          { type: 'keyDown', value: KEY.shift }, { type: 'keyDown', value: TAB }, { type: 'keyUp', value: TAB }, { type: 'keyUp', value: KEY.shift },
        ] }],
      });
      await app.webdriver.request('DELETE', `${app.session}/actions`);
    } else {
      await press(app, [TAB]);
    }
  }
  assert.fail(`Tab never reached ${what}`);
}

const focusedText = (app) => app.execute('return document.activeElement?.textContent?.trim() ?? null');
const cellValue = (app, row, col) => pageText(app, `${cellCss(row, col)} span:last-child`);

const xdotool = (display, ...args) =>
  spawnSync('xdotool', args, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8', timeout: 10000 });

let app;
before(async () => {
  mkdirSync(artifacts, { recursive: true });
  app = await startApp({ screen: '1366x768x24' });
  await app.waitFor(async () => (await app.invoke('get_tickers', {})).value?.length > 0, { what: 'the first client' });
  const [first] = (await app.invoke('get_tickers', {})).value;
  const identity = { ...JSON.parse(first.data_json), nama_perusahaan: COMPANY, npwp: NPWP, ticker: CODE };
  const updated = await app.invoke('update_entity', { id: first.id, input: { data: identity } });
  assert.ok(updated.ok, updated.error);
  await app.execute('location.reload()');
  await app.waitFor(() => app.execute('return document.querySelector("[data-testid=client-name]")?.textContent === arguments[0]', COMPANY), {
    what: 'the client',
    timeout: 30000,
  });
});
after(async () => {
  await app?.stop();
});

test('a month entered, a turned block pasted, saved and printed through the dialog, by keyboard only', async () => {
  // Open the client and the view from the palette.
  await press(app, ['k'], { ctrl: true });
  await app.waitFor(() => app.execute('return document.activeElement?.tagName === "INPUT"'), { what: 'the palette' });
  await typeText(app, NPWP.replace(/\D/g, ''));
  await press(app, [KEY.enter]);
  await press(app, ['k'], { ctrl: true });
  await app.waitFor(() => app.execute('return document.activeElement?.tagName === "INPUT"'), { what: 'the palette again' });
  await typeText(app, 'SPT Masa PPN');
  await press(app, [KEY.enter]);
  await app.waitFor(() => app.execute('return !!document.querySelector("[role=grid]") && location.pathname === "/spt-masa-ppn"'), {
    what: 'the SPT Masa PPN table',
  });
  assert.match(await pageText(app, 'nav[aria-label="Navigasi halaman"]'), /Beranda›SPT Masa PPN/);

  // Into the grid with Tab, edit mode with Ctrl+E; type January's DPP as the user writes it.
  await tabTo(app, 'the grid', '(el) => el?.getAttribute("role") === "grid"');
  await press(app, ['e'], { ctrl: true });
  await app.waitFor(async () => (await app.execute('return [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === "Lihat")')), {
    what: 'edit mode',
  });
  // Down from "Status SPT" passes the group label to the DPP row.
  await press(app, [KEY.down]);
  await typeText(app, 'Rp. 5.000.000');
  await press(app, [KEY.enter]);
  await app.waitFor(async () => (await cellValue(app, PPN.dpp, 0)) === '5.000.000', { what: 'January DPP' });

  // A block copied from a spreadsheet, months as rows and DPP, PPN as columns, offered turned.
  const months = Array.from({ length: 12 }, (_, m) => [String((m + 1) * 1000000), String((m + 1) * 110000)]);
  await copyToClipboard(app, months.map((line) => line.join('\t')).join('\n') + '\n');
  await tabTo(app, 'the grid again', '(el) => el?.getAttribute("role") === "grid"');
  await press(app, [UP]); // back on the DPP row, January
  await press(app, [HOME]);
  await press(app, ['v'], { ctrl: true });
  await app.waitFor(() => app.execute('return document.activeElement?.dataset?.testid === "paste-transposed"'), { what: 'the question to paste turned' });
  await press(app, [KEY.enter]);
  await app.waitFor(async () => (await cellValue(app, PPN.ppn, 11)) === '1.320.000', { what: 'December PPN from the pasted block' });
  assert.equal(await cellValue(app, PPN.dpp, 5), '6.000.000');
  assert.equal(await pending(app), '12');

  // Ctrl+S saves everything.
  await press(app, ['s'], { ctrl: true });
  await app.waitFor(async () => (await pending(app)) === null, { what: 'the save', timeout: 30000 });
  const { docs } = await stored(app, 'spt_ppn');
  const june = docs.find((d) => d.doc.masa_pajak === `Juni ${YEAR}`);
  assert.equal(june?.doc.data_keuangan.penyerahan_barang_jasa.penyerapan_terutang.ppn, 660000);

  // "Cetak" by Shift+Tab from the grid, then the system dialog answered with keys.
  await tabTo(app, 'the print button', '(el) => el?.textContent?.trim() === "Cetak"', { backwards: true });
  assert.equal(await focusedText(app), 'Cetak');
  const pdf = path.join(app.home, `${CODE}-SPT-Masa-PPN-${YEAR}.pdf`);
  await press(app, [KEY.enter]);
  let dialog = '';
  await waitFor(
    () => {
      dialog = xdotool(app.display, 'search', '--onlyvisible', '--name', '^Cetak$').stdout.trim().split('\n')[0];
      return dialog !== '';
    },
    { what: 'the print dialog', timeout: 30000 },
  );
  spawnSync('import', ['-display', app.display, '-window', 'root', path.join(artifacts, 'keyboard-day-print-dialog.png')], { timeout: 30000 });
  xdotool(app.display, 'windowfocus', '--sync', dialog);
  // The printer list has the focus: Down chooses "Print to File" (the only printer here), whose
  // file name the dialog offers for this paper; Enter prints.
  for (const key of ['Down', 'Return']) {
    const pressed = xdotool(app.display, 'key', '--clearmodifiers', key);
    assert.equal(pressed.status, 0, pressed.stderr);
  }
  await waitFor(() => existsSync(pdf) && statSync(pdf).size > 10000, { what: 'the printed PDF', timeout: 60000 });
  await app.waitFor(() => app.execute('return !document.getElementById("print-root")'), { what: 'the print to end' });

  run('pdftoppm', ['-png', '-r', '80', '-f', '1', '-l', '1', pdf, path.join(artifacts, 'keyboard-day-print')]);
  const text = run('pdftotext', ['-layout', pdf, '-']);
  writeFileSync(path.join(artifacts, 'keyboard-day-print.txt'), text);
  for (const expected of [COMPANY, NPWP, 'SPT Masa PPN', '78.000.000', '1.320.000', 'Temuan (12)', 'PPN Kurang Bayar']) {
    assert.ok(text.includes(expected), `the PDF lacks ${expected}:\n${text.slice(0, 2000)}`);
  }
  const fonts = run('pdffonts', [pdf]);
  // The page's web font reaches the PDF as embedded glyph outlines (Type 3, no name); a system
  // font standing in for it (the monospace or sans fallbacks) would be listed by name.
  assert.doesNotMatch(fonts, /Courier|Mono|DejaVu|Liberation|Nimbus|FreeSans|Noto/i, fonts);
  // Columns from the right: emb sub uni object gen.
  for (const line of fonts.split('\n').slice(2).filter(Boolean)) assert.equal(line.trim().split(/\s+/).at(-5), 'yes', `a font not embedded: ${line}`);
});
