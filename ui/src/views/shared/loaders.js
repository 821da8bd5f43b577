import { useQuery } from "@tanstack/react-query";
import { getEntities, validReply } from "@/data/commands";
import { isRecord, storedYear } from "@/data/document";
import { sptPpnKey, sptTahunanKey } from "@/data/query-keys";
import { SptTahunanSchema, schemaForEntityType } from "@/data/schemas";
function parseDataJson(entity) {
    const raw = entity.data_json;
    if (typeof raw !== "string")
        throw new TypeError(`data_json is not text (${typeof raw})`);
    return JSON.parse(raw);
}
/**
 * Year → annual-return document. Unparseable documents are skipped; a document that fails its
 * check is kept as stored under `tahun` (or `tahun_pajak`). The list comes newest first and the
 * first document of a year wins, so the view shows the document that a save then updates.
 */
export function buildSptTahunanMap(entities, ids) {
    const map = new Map();
    entities.forEach((entity, index) => {
        let parsed;
        try {
            parsed = parseDataJson(entity);
        }
        catch (e) {
            console.error("[useSptTahunan] Parse error at index", index, e);
            return;
        }
        const checked = SptTahunanSchema.safeParse(parsed);
        // One rule finds a return's year, here and in the workbook, whether or not the document passes its check.
        const year = storedYear(parsed);
        if (year === 0)
            return;
        let doc;
        if (checked.success) {
            doc = { ...checked.data, tahun: year };
        }
        else {
            console.warn("[useSptTahunan] Validation failed for entity index", index, checked.error.issues);
            doc = parsed;
        }
        if (!map.has(year)) {
            map.set(year, doc);
            ids?.set(year, entity.id);
        }
    });
    return map;
}
/** Reads an entity as a document of its type, falling back to the stored data when the check fails. */
export function readEntityDocument(entity) {
    let parsed;
    try {
        parsed = parseDataJson(entity);
    }
    catch (e) {
        console.error("[DataUtils] Critical parsing error for", entity.id, e);
        parsed = {};
    }
    const schema = schemaForEntityType(entity.entity_type);
    if (!schema) {
        console.warn("[DataUtils] No schema found for type:", entity.entity_type);
        return parsed;
    }
    const checked = schema.safeParse(parsed);
    if (checked.success)
        return checked.data;
    console.warn("[DataUtils] Validation failed for", entity.id, checked.error.issues);
    return parsed;
}
/** Period key ("Maret 2024") → VAT document; documents without `masa_pajak` are skipped, newest wins. */
export function buildSptPpnMap(entities, ids) {
    const map = new Map();
    for (const entity of entities) {
        const doc = readEntityDocument(entity);
        if (!isRecord(doc))
            continue;
        const key = doc.masa_pajak;
        if (typeof key !== "string" || key === "")
            continue;
        if (!map.has(key)) {
            map.set(key, doc);
            ids?.set(key, entity.id);
        }
    }
    return map;
}
function cachedMap(entities, build) {
    const ids = new Map();
    return { docs: build(entities, ids), ids };
}
/**
 * The cached map with the entities that a save returned laid over it: each takes its key's place,
 * as a later read would give it (a save writes the documents that the map shows).
 */
export function withSavedEntities(cached, saved, build) {
    const docs = new Map(cached?.docs);
    const ids = new Map(cached?.ids);
    const fresh = cachedMap(saved, build);
    for (const [key, doc] of fresh.docs) {
        docs.set(key, doc);
        ids.set(key, fresh.ids.get(key));
    }
    return { docs, ids };
}
const NO_IDS = new Map();
const EMPTY_TAHUNAN = new Map();
const EMPTY_PPN = new Map();
const sptTahunanQuery = (tickerId) => ({
    queryKey: sptTahunanKey(tickerId),
    queryFn: async () => cachedMap(validReply(await getEntities({ entity_type: "spt_tahunan", parent_id: tickerId })), buildSptTahunanMap),
});
const sptPpnQuery = (tickerId) => ({
    queryKey: sptPpnKey(tickerId),
    queryFn: async () => cachedMap(validReply(await getEntities({ entity_type: "spt_ppn", parent_id: tickerId })), buildSptPpnMap),
});
/**
 * Reads a client's annual returns and monthly VAT returns into the cache (what is fresh stays),
 * so that the views of a client switched to draw with their figures at once. Never rejects: a
 * failed read is left to the view, which reads again and shows the error.
 */
export async function prefetchClientDocuments(queryClient, tickerId) {
    await Promise.all([queryClient.prefetchQuery(sptTahunanQuery(tickerId)), queryClient.prefetchQuery(sptPpnQuery(tickerId))]);
}
export function useSptTahunanMap(tickerId) {
    const q = useQuery({ ...sptTahunanQuery(tickerId), enabled: tickerId !== "" });
    const d = q.data;
    return { data: d?.docs ?? EMPTY_TAHUNAN, ids: d?.ids ?? NO_IDS, isLoading: q.isLoading, isError: q.isError, error: q.error, refetch: q.refetch };
}
export function useSptPpnMap(tickerId) {
    const q = useQuery({ ...sptPpnQuery(tickerId), enabled: tickerId !== "" });
    const d = q.data;
    return { data: d?.docs ?? EMPTY_PPN, ids: d?.ids ?? NO_IDS, isLoading: q.isLoading, isError: q.isError, error: q.error, refetch: q.refetch };
}
