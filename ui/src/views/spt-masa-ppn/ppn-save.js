/** The save of one ticker's pending months, in the order they were first changed. */
export function ppnSavePlan(tickerId, entries, ids) {
    return {
        tickerId,
        entityType: "spt_ppn",
        entries,
        ids,
        prepare: (doc) => doc,
        heading: "Saving SPT PPN changes:",
    };
}
