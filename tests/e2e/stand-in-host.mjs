// A stand-in for the host's bridge, for the built page in headless Chromium:
// context.addInitScript(standInHost, options) runs it in the page before the
// page's own script. Entity and ticker commands over a store kept in
// localStorage, so that a second page load sees the same store, as a restart
// of the program would. Self-contained: Playwright sends its source text.
//
//   options.delay  milliseconds before each reply (a real round trip takes
//                  some; the loading screen is drawn then), default 0
export function standInHost({ delay = 0 } = {}) {
  const KEY = '__fake_entities';
  const load = () => JSON.parse(localStorage.getItem(KEY) || '[]');
  const save = (rows) => localStorage.setItem(KEY, JSON.stringify(rows));
  let tick = 0;
  // Distinct and increasing, so that "newest first" is an order even within one millisecond.
  const stamp = () => new Date(Date.now() + tick++).toISOString().replace('Z', '+00:00');
  const newest = (rows) => rows.slice().reverse().sort((a, b) => (a.created_at < b.created_at ? 1 : a.created_at > b.created_at ? -1 : 0));
  const create = (rows, type, parent, data) => {
    const now = stamp();
    const e = { id: crypto.randomUUID(), entity_type: type, entity_status: 'active', parent_id: parent ?? null, data_json: JSON.stringify(data), metadata_json: null, created_at: now, updated_at: now };
    rows.push(e);
    return { ...e };
  };
  // As the core does: an absent or null data or metadata leaves that part as stored.
  const update = (rows, id, input) => {
    const e = rows.find((r) => r.id === id);
    if (!e) throw 'Entity not found';
    if (input?.data != null) e.data_json = JSON.stringify(input.data);
    if (input?.metadata != null) e.metadata_json = JSON.stringify(input.metadata);
    e.updated_at = stamp();
    return { ...e };
  };
  // A soft delete; a batch answers its item with the id.
  const remove = (rows, id) => {
    const e = rows.find((r) => r.id === id);
    if (!e) throw 'Entity not found';
    e.entity_status = 'deleted';
    e.updated_at = stamp();
    return id;
  };
  const writing = (fn) => (args) => {
    const rows = load();
    const reply = fn(rows, args);
    save(rows);
    return reply;
  };
  const handlers = {
    get_entities: ({ query }) =>
      newest(load().filter((e) => e.entity_status === 'active' && e.entity_type === query.entity_type && (query.parent_id == null || e.parent_id === query.parent_id))),
    create_entity: writing((rows, { input }) => create(rows, input.entity_type, input.parent_id, input.data)),
    update_entity: writing((rows, { id, input }) => update(rows, id, input)),
    // All or nothing, as one transaction: the store is written only when every change applied.
    save_entities: writing((rows, { changes }) =>
      changes.map((c, i) => {
        try {
          if (c.delete === true) return remove(rows, c.id);
          return c.id != null ? update(rows, c.id, c.input) : create(rows, c.input.entity_type, c.input.parent_id, c.input.data);
        } catch (e) {
          throw `change ${i}: ${e}`;
        }
      }),
    ),
    get_tickers: () => newest(load().filter((e) => e.entity_type === 'ticker' && e.entity_status === 'active')),
    create_ticker: writing((rows, { data }) =>
      create(rows, 'ticker', null, Object.fromEntries(['alamat', 'klu', 'nama_perusahaan', 'npwp', 'status_pkp', 'telepon', 'ticker', 'user_id'].map((k) => [k, data[k] ?? null]))),
    ),
    'plugin:app|version': () => '0.0.1',
  };
  window.__FISKORA_DESKTOP__ = true;
  window.__FISKORA__ = {
    invoke(cmd, args = {}) {
      const h = handlers[cmd];
      if (!h) return Promise.reject(`Command ${cmd} not found`);
      const run = (resolve, reject) => {
        try {
          resolve(h(args));
        } catch (e) {
          reject(e);
        }
      };
      return new Promise((resolve, reject) => (delay > 0 ? setTimeout(() => run(resolve, reject), delay) : run(resolve, reject)));
    },
    listen: () => () => {},
  };
}
