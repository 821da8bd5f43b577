import { useQuery, type QueryClient } from "@/data/query-cache";
import { getEntities, validReply } from "@/data/commands";
import { isRecord, storedYear } from "@/data/document";
import { sptPpnKey, sptTahunanKey } from "@/data/query-keys";
import { SptTahunanSchema, schemaForEntityType, type Entity, type SptPpn, type SptTahunan } from "@/data/schemas";

export type SptTahunanMap = ReadonlyMap<number, SptTahunan>;
export type SptPpnMap = ReadonlyMap<string, SptPpn>;

function parseDataJson(entity: Entity): unknown {
  const raw: unknown = entity.data_json;
  if (typeof raw !== "string") throw new TypeError(`data_json is not text (${typeof raw})`);
  return JSON.parse(raw);
}

/**
 * Year → annual-return document. Unparseable documents are skipped; a document that fails its
 * check is kept as stored under `tahun` (or `tahun_pajak`). The list comes newest first and the
 * first document of a year wins, so the view shows the document that a save then updates.
 */
export function buildSptTahunanMap(entities: readonly Entity[], ids?: Map<number, string>): Map<number, SptTahunan> {
  const map = new Map<number, SptTahunan>();
  entities.forEach((entity, index) => {
    let parsed: unknown;
    try {
      parsed = parseDataJson(entity);
    } catch (e) {
      console.error("[useSptTahunan] Parse error at index", index, e);
      return;
    }
    const checked = SptTahunanSchema.safeParse(parsed);
    // One rule finds a return's year, here and in the workbook, whether or not the document passes its check.
    const year = storedYear(parsed);
    if (year === 0) return;
    let doc: SptTahunan;
    if (checked.success) {
      doc = { ...checked.data, tahun: year };
    } else {
      console.warn("[useSptTahunan] Validation failed for entity index", index, checked.error.issues);
      doc = parsed as SptTahunan;
    }
    if (!map.has(year)) {
      map.set(year, doc);
      ids?.set(year, entity.id);
    }
  });
  return map;
}

/** Reads an entity as a document of its type, falling back to the stored data when the check fails. */
export function readEntityDocument(entity: Entity): unknown {
  let parsed: unknown;
  try {
    parsed = parseDataJson(entity);
  } catch (e) {
    console.error("[DataUtils] Critical parsing error for", entity.id, e);
    parsed = {};
  }
  const schema = schemaForEntityType(entity.entity_type);
  if (!schema) {
    console.warn("[DataUtils] No schema found for type:", entity.entity_type);
    return parsed;
  }
  const checked = schema.safeParse(parsed);
  if (checked.success) return checked.data;
  console.warn("[DataUtils] Validation failed for", entity.id, checked.error.issues);
  return parsed;
}

/** Period key ("Maret 2024") → VAT document; documents without `masa_pajak` are skipped, newest wins. */
export function buildSptPpnMap(entities: readonly Entity[], ids?: Map<string, string>): Map<string, SptPpn> {
  const map = new Map<string, SptPpn>();
  for (const entity of entities) {
    const doc = readEntityDocument(entity);
    if (!isRecord(doc)) continue;
    const key = doc.masa_pajak;
    if (typeof key !== "string" || key === "") continue;
    if (!map.has(key)) {
      map.set(key, doc as SptPpn);
      ids?.set(key, entity.id);
    }
  }
  return map;
}

export interface MapQuery<M> {
  /** The map; empty while nothing is cached. Do not mutate: it is shared through the cache. */
  data: M;
  /** True while no data is cached and a read runs. */
  isLoading: boolean;
  isError: boolean;
  error: unknown;
  refetch: () => Promise<unknown>;
}

/**
 * What the cache holds for a map: the documents and, under the same keys, their entity ids and the
 * `updated_at` of the copy read (the base that a save of the document sends).
 */
export interface CachedMap<K, D> {
  docs: ReadonlyMap<K, D>;
  ids: ReadonlyMap<K, string>;
  bases: ReadonlyMap<K, string>;
}

export interface DocumentMapQuery<K, D> extends MapQuery<ReadonlyMap<K, D>> {
  /** The entity id of each document of the map, so that a save needs no read to find them. */
  ids: ReadonlyMap<K, string>;
  /** The `updated_at` of each document as read. */
  bases: ReadonlyMap<K, string>;
}

type Builder<K, D> = (entities: readonly Entity[], ids: Map<K, string>) => Map<K, D>;

/** The `updated_at` of each key's entity. */
export function basesOf<K>(entities: readonly Entity[], ids: ReadonlyMap<K, string>): Map<K, string> {
  const times = new Map(entities.map((e) => [e.id, e.updated_at]));
  const bases = new Map<K, string>();
  for (const [key, id] of ids) {
    const time = times.get(id);
    if (time !== undefined) bases.set(key, time);
  }
  return bases;
}

function cachedMap<K, D>(entities: readonly Entity[], build: Builder<K, D>): CachedMap<K, D> {
  const ids = new Map<K, string>();
  const docs = build(entities, ids);
  return { docs, ids, bases: basesOf(entities, ids) };
}

/**
 * The cached map with the entities that a save returned laid over it: each takes its key's place,
 * as a later read would give it (a save writes the documents that the map shows).
 */
export function withSavedEntities<K, D>(
  cached: CachedMap<K, D> | undefined,
  saved: readonly Entity[],
  build: Builder<K, D>,
): CachedMap<K, D> {
  const docs = new Map(cached?.docs);
  const ids = new Map(cached?.ids);
  const bases = new Map(cached?.bases);
  const fresh = cachedMap(saved, build);
  for (const [key, doc] of fresh.docs) {
    docs.set(key, doc);
    ids.set(key, fresh.ids.get(key)!);
    bases.set(key, fresh.bases.get(key)!);
  }
  return { docs, ids, bases };
}

const NO_IDS = new Map<never, string>();
const NO_BASES = new Map<never, string>();
const EMPTY_TAHUNAN: SptTahunanMap = new Map();
const EMPTY_PPN: SptPpnMap = new Map();

const sptTahunanQuery = (tickerId: string) => ({
  queryKey: sptTahunanKey(tickerId),
  queryFn: async () =>
    cachedMap(validReply(await getEntities({ entity_type: "spt_tahunan", parent_id: tickerId })), buildSptTahunanMap),
});

const sptPpnQuery = (tickerId: string) => ({
  queryKey: sptPpnKey(tickerId),
  queryFn: async () => cachedMap(validReply(await getEntities({ entity_type: "spt_ppn", parent_id: tickerId })), buildSptPpnMap),
});

/**
 * Reads a client's annual returns and monthly VAT returns into the cache (what is fresh stays),
 * so that the views of a client switched to draw with their figures at once. Never rejects: a
 * failed read is left to the view, which reads again and shows the error.
 */
export async function prefetchClientDocuments(queryClient: QueryClient, tickerId: string): Promise<void> {
  await Promise.all([queryClient.prefetchQuery(sptTahunanQuery(tickerId)), queryClient.prefetchQuery(sptPpnQuery(tickerId))]);
}

export function useSptTahunanMap(tickerId: string): DocumentMapQuery<number, SptTahunan> {
  const q = useQuery({ ...sptTahunanQuery(tickerId), enabled: tickerId !== "" });
  const d = q.data;
  return { data: d?.docs ?? EMPTY_TAHUNAN, ids: d?.ids ?? NO_IDS, bases: d?.bases ?? NO_BASES, isLoading: q.isLoading, isError: q.isError, error: q.error, refetch: q.refetch };
}

export function useSptPpnMap(tickerId: string): DocumentMapQuery<string, SptPpn> {
  const q = useQuery({ ...sptPpnQuery(tickerId), enabled: tickerId !== "" });
  const d = q.data;
  return { data: d?.docs ?? EMPTY_PPN, ids: d?.ids ?? NO_IDS, bases: d?.bases ?? NO_BASES, isLoading: q.isLoading, isError: q.isError, error: q.error, refetch: q.refetch };
}
