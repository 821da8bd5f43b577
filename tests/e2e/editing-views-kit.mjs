// Helpers of the editing-view tests in the real program (see harness.mjs).
import assert from 'node:assert/strict';

export const YEARS = [2026, 2025, 2024, 2023, 2022, 2021];
export const KEY = {
  enter: '\uE007',
  escape: '\uE00C',
  delete: '\uE017',
  shift: '\uE008',
  control: '\uE009',
  right: '\uE014',
  down: '\uE015',
};
export const cellCss = (row, col) => `[role="grid"] [data-row="${row}"][data-col="${col}"]`;

// Grid rows (section headers do not count) of the figures used in the tests.
export const PPN = { status: 0, dpp: 2, ppn: 3, ppnbm: 4, tidakTerutang: 13 };
export const TAHUNAN = { peredaran: 0, pembelian: 1, biayaProduksi: 2, gaji: 3, hpp: 15, labaBruto: 16, setelahPajak: 48 };

export async function pageText(app, css) {
  return app.execute('const el = document.querySelector(arguments[0]); return el ? el.textContent : null;', css);
}

export async function pending(app) {
  return app.execute('return document.body.textContent.match(/(\\d+) perubahan belum disimpan/)?.[1] ?? null;');
}

/** Waits for a button with this label and clicks it. */
export async function pressButton(app, label) {
  await app.waitFor(
    () => app.execute('return [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === arguments[0] && !b.disabled);', label),
    { what: `the button ${label}` },
  );
  await app.clickButton(label);
}

/**
 * Opens a view by loading its address and waits until the new page shows the
 * active ticker's table. The old page answers scripts until the new one
 * replaces it, so it is marked first and the wait holds until the mark is gone.
 */
export async function openView(app, route) {
  await app.waitFor(async () => (await app.invoke('get_tickers', {})).value?.length > 0, { what: 'the first client' });
  await app.execute('window.__leftBehind = true; location.href = arguments[0]', `fiskora://localhost${route}`);
  await app.waitFor(
    () =>
      app.execute(
        `return !window.__leftBehind && !!document.querySelector("[role=grid]") && !!document.querySelector("[aria-label=Klien] [title]")
           && [...document.querySelectorAll("button")].some((b) => ["Ubah", "Lihat"].includes(b.textContent.trim()))`,
      ),
    { what: `the table of ${route}` },
  );
}

export async function chooseYear(app, year) {
  await app.click('button[aria-label="Tahun"]');
  await app.waitFor(() => app.execute('return document.querySelectorAll("[role=option]").length === 6'), { what: 'the year list' });
  await app.click(`[role="option"]:nth-child(${YEARS.indexOf(year) + 1})`);
  await app.waitFor(async () => (await pageText(app, '[role="grid"] thead')).includes(`Januari ${year}`), { what: `the columns of ${year}` });
}

/** Clicks a cell open, types the text and presses Enter, as a user does. */
export async function enter(app, row, col, text) {
  await app.click(cellCss(row, col));
  await app.sendKeys(`${cellCss(row, col)} input`, text + KEY.enter);
  await app.waitFor(() => app.execute('return !document.querySelector("[role=grid] input")'), { what: 'the box to close' });
}

/** Selects a cell without opening it: click, then Escape closes the box it opened. */
export async function select(app, row, col) {
  await app.click(cellCss(row, col));
  const open = await app.execute('return !!document.querySelector("[role=grid] input")');
  if (open) await app.sendKeys(`${cellCss(row, col)} input`, KEY.escape);
  await app.waitFor(() => app.execute('return document.activeElement?.getAttribute("role") === "grid"'), { what: 'the grid to take the focus' });
}

/** Keys sent to the focused grid (modifier keys stay down until the end of the text). */
export async function gridKeys(app, text) {
  await app.sendKeys('[role="grid"]', text);
}

export async function saveAll(app) {
  await pressButton(app, 'Simpan Semua');
  await app.waitFor(async () => (await pending(app)) === null && (await pageText(app, 'body')).includes('Simpan Semua'), {
    what: 'the save to finish',
  });
}

export async function stored(app, type) {
  const tickers = (await app.invoke('get_tickers', {})).value;
  const list = await app.invoke('get_entities', { query: { entity_type: type, parent_id: tickers[0].id } });
  assert.equal(list.ok, true, list.error);
  return { tickerId: tickers[0].id, docs: list.value.map((e) => ({ id: e.id, doc: JSON.parse(e.data_json) })) };
}

/** The text of the open dialog with this role, or null. */
export async function dialogText(app, role = 'dialog') {
  return app.execute('const d = document.querySelector(`[role="${arguments[0]}"]`); return d ? d.textContent : null;', role);
}

/** Puts text on the system clipboard the way a user copies it from a text field: select it, Ctrl+C. */
export async function copyToClipboard(app, text) {
  await app.execute(
    `const t = document.createElement('textarea');
     t.id = 'clipboard-source';
     t.value = arguments[0];
     document.body.appendChild(t);
     t.focus();
     t.select();`,
    text,
  );
  await app.sendKeys('#clipboard-source', `${KEY.control}c`);
  await app.execute('document.getElementById("clipboard-source").remove()');
}
