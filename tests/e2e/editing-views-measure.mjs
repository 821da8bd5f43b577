// In-page measurements of the two editing views. Each export is a plain
// function that is sent to the page as source text and run there (through
// WebDriver's execute/async or any other driver), so it may use nothing from
// this module's scope.

/** Opens SPT Tahunan in edit mode and fills all six years through one block paste. */
export async function prepareTahunan() {
  const yieldTask = () => new Promise((r) => { const c = new MessageChannel(); c.port1.onmessage = () => r(); c.port2.postMessage(0); });
  const waitFor = async (test, ms = 10000) => {
    const end = performance.now() + ms;
    while (!test()) { if (performance.now() > end) throw new Error('timed out'); await new Promise((r) => setTimeout(r, 20)); }
  };
  await waitFor(() => document.querySelector('[role="grid"]'));
  const button = (name) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === name);
  if (button('Ubah')) button('Ubah').click();
  await waitFor(() => button('Simpan Semua'));
  const grid = document.querySelector('[role="grid"]');
  const rows = grid.querySelectorAll('[data-col="0"]').length;
  const block = Array.from({ length: rows }, (_, r) => Array.from({ length: 6 }, (_, c) => String(1000 * (r + 1) + 137 * c + 0.25)).join('\t')).join('\n');
  grid.querySelector('[data-row="0"][data-col="0"]').click();
  await yieldTask();
  const data = new DataTransfer();
  data.setData('text/plain', block + '\n');
  grid.querySelector('input').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  await yieldTask();
  return { rows, pending: document.body.textContent.match(/(\d+) perubahan belum disimpan/)?.[1] ?? '0' };
}

/**
 * Times, `rounds` times each, in SPT Tahunan: a one-cell change (commit with
 * Enter: recalculation, validation, redraw of the 45x6 table), an empty redraw
 * (a selection move: the table's render pass with no figure changed, so every
 * unchanged row is skipped) and a full redraw (the View to Edit toggle, which
 * redraws every cell), and a commit that changes nothing (Enter in a box
 * opened on the figure it has). Each ends when the page has drawn and laid out the
 * result: the script, style and layout work; the browser paints afterwards.
 */
export async function measureTahunanChange(rounds) {
  const settle = async () => { await Promise.resolve(); await Promise.resolve(); void document.body.getBoundingClientRect().height; };
  const pause = () => new Promise((r) => setTimeout(r, 20));
  const grid = document.querySelector('[role="grid"]');
  const cell = (r, c) => grid.querySelector(`[data-row="${r}"][data-col="${c}"]`);
  const key = (el, k) => el.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));
  const button = (name) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === name);
  const change = [];
  const empty = [];
  const full = [];
  const same = [];
  for (let i = 0; i < rounds; i++) {
    cell(0, 2).click();
    await settle();
    await pause();
    const input = cell(0, 2).querySelector('input');
    input.value = String(2_000_000 + i);
    // A typed text is drawn before its Enter comes: its layout is no part of the change.
    void input.getBoundingClientRect().width;
    let t0 = performance.now();
    key(input, 'Enter');
    await settle();
    change.push(performance.now() - t0);
    if (!cell(0, 2).textContent.includes((2_000_000 + i).toLocaleString('id-ID'))) throw new Error('the change did not reach the cell');
    await pause();
    t0 = performance.now();
    key(grid, 'ArrowUp');
    await settle();
    empty.push(performance.now() - t0);
    await pause();
    button('Lihat').click();
    await settle();
    await pause();
    t0 = performance.now();
    button('Ubah').click();
    await settle();
    full.push(performance.now() - t0);
    await pause();
    // The box opened and closed with Enter on the figure it has: nothing changes.
    cell(0, 2).click();
    await settle();
    await pause();
    t0 = performance.now();
    key(cell(0, 2).querySelector('input'), 'Enter');
    await settle();
    same.push(performance.now() - t0);
    await pause();
  }
  return { change, empty, full, same };
}

/**
 * Times, `rounds` times each, in SPT Masa PPN: the paste of one row of twelve
 * months, its undo (Ctrl+Z) and its redo (Ctrl+Y), each until the page has
 * drawn and laid out the result. The pasted values change every round.
 */
export async function measureUndoRedo(rounds) {
  const settle = async () => { await Promise.resolve(); await Promise.resolve(); void document.body.getBoundingClientRect().height; };
  const pause = () => new Promise((r) => setTimeout(r, 20));
  const waitFor = async (test, ms = 10000) => {
    const end = performance.now() + ms;
    while (!test()) { if (performance.now() > end) throw new Error('timed out'); await new Promise((r) => setTimeout(r, 20)); }
  };
  const button = (name) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === name);
  if (button('Ubah')) button('Ubah').click();
  await waitFor(() => button('Simpan Semua'));
  const grid = document.querySelector('[role="grid"]');
  const pending = () => Number(document.body.textContent.match(/(\d+) perubahan belum disimpan/)?.[1] ?? 0);
  const key = (k, mods = {}) => grid.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true, ...mods }));
  // Row 2 is "- DPP" of the taxable deliveries; select its January cell without opening it.
  grid.querySelector('[data-row="2"][data-col="0"]').click();
  await settle();
  grid.querySelector('input').dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
  await waitFor(() => document.activeElement === grid);
  const paste = [];
  const undo = [];
  const redo = [];
  for (let i = 0; i < rounds; i++) {
    const data = new DataTransfer();
    data.setData('text/plain', Array.from({ length: 12 }, (_, m) => String(1000 * (i + 1) + m)).join('\t'));
    const start = pending();
    let t0 = performance.now();
    grid.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    await settle();
    paste.push(performance.now() - t0);
    if (pending() !== 12) throw new Error(`the paste did not reach the months (${start} → ${pending()})`);
    await pause();
    t0 = performance.now();
    key('z', { ctrlKey: true });
    await settle();
    undo.push(performance.now() - t0);
    await pause();
    t0 = performance.now();
    key('y', { ctrlKey: true });
    await settle();
    redo.push(performance.now() - t0);
    await pause();
  }
  // Leave nothing pending, so that the page can be left without the question.
  button('Buang Perubahan').click();
  await waitFor(() => [...document.querySelectorAll('[role="dialog"] button')].some((b) => b.textContent.trim() === 'Buang'));
  [...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent.trim() === 'Buang').click();
  await waitFor(() => pending() === 0);
  return { paste, undo, redo };
}

/**
 * Times one "Simpan Semua" of twelve changed months in SPT Masa PPN against
 * the same twelve update_entity calls issued back to back from the page, in
 * alternation, `rounds` times. The months are first created by one save.
 */
export async function measurePpnSave(rounds) {
  const yieldTask = () => new Promise((r) => { const c = new MessageChannel(); c.port1.onmessage = () => r(); c.port2.postMessage(0); });
  const waitFor = async (test, ms = 30000) => {
    if (test()) return;
    await new Promise((resolve, reject) => {
      const timer = setTimeout(() => { obs.disconnect(); reject(new Error('timed out')); }, ms);
      const obs = new MutationObserver(() => { if (test()) { clearTimeout(timer); obs.disconnect(); resolve(); } });
      obs.observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
    });
  };
  const button = (name) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === name);
  const pending = () => Number(document.body.textContent.match(/(\d+) perubahan belum disimpan/)?.[1] ?? 0);
  await waitFor(() => document.querySelector('[role="grid"]'));
  if (button('Ubah')) button('Ubah').click();
  await waitFor(() => button('Simpan Semua'));
  const grid = document.querySelector('[role="grid"]');
  // Row 2 is "- DPP" of the taxable deliveries; one pasted line changes all twelve months.
  const pasteRow = async (base) => {
    grid.querySelector('[data-row="2"][data-col="0"]').click();
    await yieldTask();
    const data = new DataTransfer();
    data.setData('text/plain', Array.from({ length: 12 }, (_, m) => String(base + m)).join('\t') + '\n');
    grid.querySelector('input').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    await waitFor(() => pending() === 12);
    // Let the window finish drawing the pasted row: the host runs commands on
    // the thread that also puts the page on screen, and a user never clicks
    // the save button within the same frame as a paste.
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    await new Promise((r) => setTimeout(r, 500));
  };
  const save = async () => {
    const t0 = performance.now();
    button('Simpan Semua').click();
    // Saved: nothing pending and the button's own label back ("Menyimpan..." while it runs); with
    // nothing left to save the button stays disabled.
    await waitFor(() => pending() === 0 && button('Simpan Semua'));
    return performance.now() - t0;
  };
  const ticker = (await window.__FISKORA__.invoke('get_tickers', {}))[0].id;
  const months = async () => {
    const list = await window.__FISKORA__.invoke('get_entities', { query: { entity_type: 'spt_ppn', parent_id: ticker } });
    return list.map((e) => JSON.parse(e.data_json)).slice(0, 12);
  };
  await pasteRow(1);
  await save();
  // The direct calls write the same documents into twelve copies outside any
  // client: writing the view's own months behind its back would leave its
  // copies older than the store, and its next save would be refused as a
  // conflict.
  const copies = [];
  for (const data of await months()) {
    copies.push((await window.__FISKORA__.invoke('create_entity', { input: { entity_type: 'spt_ppn', data } })).id);
  }
  const saves = [];
  const direct = [];
  for (let i = 0; i < rounds; i++) {
    await pasteRow(1000 * (i + 2));
    saves.push(await save());
    const docs = await months();
    const t0 = performance.now();
    for (let m = 0; m < docs.length; m++) {
      await window.__FISKORA__.invoke('update_entity', { id: copies[m], input: { data: docs[m] } });
    }
    direct.push(performance.now() - t0);
  }
  return { saves, direct, months: 12 };
}
