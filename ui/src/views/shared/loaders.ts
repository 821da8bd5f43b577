import { useQuery } from "@tanstack/react-query";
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
export function buildSptTahunanMap(entities: readonly Entity[]): Map<number, SptTahunan> {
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
    let year: number;
    let doc: SptTahunan;
    if (checked.success) {
      year = checked.data.tahun;
      doc = checked.data;
    } else {
      console.warn("[useSptTahunan] Validation failed for entity index", index, checked.error.issues);
      year = storedYear(parsed);
      if (year === 0) return;
      doc = parsed as SptTahunan;
    }
    if (!map.has(year)) map.set(year, doc);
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
export function buildSptPpnMap(entities: readonly Entity[]): Map<string, SptPpn> {
  const map = new Map<string, SptPpn>();
  for (const entity of entities) {
    const doc = readEntityDocument(entity);
    if (!isRecord(doc)) continue;
    const key = doc.masa_pajak;
    if (typeof key !== "string" || key === "") continue;
    if (!map.has(key)) map.set(key, doc as SptPpn);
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

const EMPTY_TAHUNAN: SptTahunanMap = new Map();
const EMPTY_PPN: SptPpnMap = new Map();

export function useSptTahunanMap(tickerId: string): MapQuery<SptTahunanMap> {
  const q = useQuery({
    queryKey: sptTahunanKey(tickerId),
    queryFn: async () => buildSptTahunanMap(validReply(await getEntities({ entity_type: "spt_tahunan", parent_id: tickerId }))),
    enabled: tickerId !== "",
  });
  return { data: q.data ?? EMPTY_TAHUNAN, isLoading: q.isLoading, isError: q.isError, error: q.error, refetch: q.refetch };
}

export function useSptPpnMap(tickerId: string): MapQuery<SptPpnMap> {
  const q = useQuery({
    queryKey: sptPpnKey(tickerId),
    queryFn: async () => buildSptPpnMap(validReply(await getEntities({ entity_type: "spt_ppn", parent_id: tickerId }))),
    enabled: tickerId !== "",
  });
  return { data: q.data ?? EMPTY_PPN, isLoading: q.isLoading, isError: q.isError, error: q.error, refetch: q.refetch };
}
