// The save shared by the two editing views: every pending document in one
// batch, which the store writes in one transaction (all of it or nothing).
// Documents that the map holds go as updates of their entity; the others as
// new entities under the ticker. No list is read before or after: the ids
// come with the map, and the reply refreshes it.
import { saveEntities } from "@/data/commands";
import { errorText } from "./save-loop";
/** The changes of one save, in the plan's order. */
export function batchOf(plan) {
    return plan.entries.map(([key, doc]) => {
        const data = plan.prepare(doc);
        const id = plan.ids.get(key);
        return id === undefined
            ? { input: { entity_type: plan.entityType, parent_id: plan.tickerId, data } }
            : { id, input: { data } };
    });
}
/**
 * Writes every entry or none. `written` maps each key to the very pending
 * object that was written, so that the caller can tell it apart from a newer
 * edit made meanwhile.
 */
export async function writeBatch(plan, save = saveEntities) {
    console.log(plan.heading, plan.entries.map(([key]) => key));
    console.log("Ticker ID:", plan.tickerId);
    try {
        const reply = await save(batchOf(plan));
        return { ok: true, written: new Map(plan.entries), saved: reply.valid ? reply.value : null };
    }
    catch (error) {
        console.error("Failed to save:", error);
        return { ok: false, error: errorText(error) };
    }
}
