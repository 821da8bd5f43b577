// A write loop for documents that a batch save cannot express (a removal):
// read the stored list afresh, then one awaited update, removal or create per
// pending document, in the given order.
/** The text of a failure: the core rejects with a plain string. */
export function errorText(error) {
    if (typeof error === "string")
        return error;
    if (error instanceof Error)
        return error.message;
    return String(error);
}
function parseData(entity) {
    try {
        return JSON.parse(entity.data_json);
    }
    catch {
        return undefined;
    }
}
/**
 * Writes every entry or stops at the first failure. `written` maps each key to
 * the very pending object that was written, so that the caller can tell it
 * apart from a newer edit made meanwhile.
 */
export async function writePending(plan) {
    console.log(plan.heading, plan.entries);
    console.log("Ticker ID:", plan.tickerId);
    const written = new Map();
    try {
        const stored = await plan.readStored();
        console.log("Current entities in DB:", stored);
        const parsed = stored.map((entity) => ({ entity, data: parseData(entity) }));
        for (const [key, doc] of plan.entries) {
            if (plan.traceSteps)
                console.log("Processing:", key, doc);
            const checked = plan.prepare(doc);
            const match = parsed.find((p) => p.data !== undefined && plan.matches(p.data, key));
            if (match) {
                if (plan.traceSteps)
                    console.log("Updating entity:", match.entity.id);
                await plan.update(match.entity.id, checked);
            }
            else {
                if (plan.traceSteps)
                    console.log("Creating new entity for:", key);
                const result = await plan.create(checked);
                if (plan.traceSteps)
                    console.log("Create result:", result);
            }
            written.set(key, doc);
        }
    }
    catch (error) {
        console.error("Failed to save:", error);
        return { ok: false, error: errorText(error) };
    }
    return { ok: true, written };
}
