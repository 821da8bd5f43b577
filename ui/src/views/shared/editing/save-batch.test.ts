import { describe, expect, it, vi } from "vitest";
import type { EntityChange } from "@/data/commands";
import type { Entity } from "@/data/schemas";
import { writeBatch, type BatchSavePlan } from "./save-batch";

type Doc = { key: string; v: number; gone?: true };

const a = { key: "a", v: 1 };
const b = { key: "b", v: 2 };

function plan(entries: Array<[string, Doc]>): BatchSavePlan<string, Doc> {
  return {
    tickerId: "T",
    entityType: "spt_ppn",
    entries,
    ids: new Map([["b", "e-b"]]),
    prepare: (doc) => ({ ...doc, v: doc.v * 10 }),
    isRemoval: (doc) => doc.gone === true,
  };
}

const entity = (id: string): Entity => ({
  id,
  entity_type: "spt_ppn",
  entity_status: "active",
  parent_id: "T",
  data_json: "{}",
  metadata_json: null,
  created_at: "",
  updated_at: "",
});

describe("writeBatch", () => {
  it("sends one batch: an update where the map knows the id, a create elsewhere, checked, in entry order", async () => {
    const sent: EntityChange[][] = [];
    const saved = [entity("e-b"), entity("e-new")];
    const outcome = await writeBatch(plan([["b", b], ["a", a]]), async (changes) => {
      sent.push([...changes]);
      return { valid: true, value: saved.map((e) => ({ kind: "stored" as const, entity: e })) };
    });
    expect(sent).toEqual([
      [
        { id: "e-b", input: { data: { key: "b", v: 20 } } },
        { input: { entity_type: "spt_ppn", parent_id: "T", data: { key: "a", v: 10 } } },
      ],
    ]);
    expect(outcome).toEqual({ ok: true, written: new Map([["b", b], ["a", a]]), saved });
    // The written map holds the pending objects themselves, not the checked copies.
    if (outcome.ok) expect(outcome.written.get("b")).toBe(b);
  });

  it("deletes a removed document by its id in the same batch; one never stored needs no change", async () => {
    const sent: EntityChange[][] = [];
    const p = plan([["b", { ...b, gone: true }], ["a", { ...a, gone: true }]]);
    const outcome = await writeBatch(p, async (changes) => {
      sent.push([...changes]);
      return { valid: true, value: [{ kind: "deleted", id: "e-b" }] };
    });
    expect(sent).toEqual([[{ id: "e-b", delete: true }]]);
    // Both removals are written: the pending entries go, and nothing is laid over the map.
    expect(outcome).toMatchObject({ ok: true, saved: [] });
    if (outcome.ok) expect([...outcome.written.keys()]).toEqual(["b", "a"]);
  });

  it("reports a reply of an unexpected form as written, with nothing to refresh the map from", async () => {
    const outcome = await writeBatch(plan([["a", a]]), async () => ({ valid: false, command: "save_entities", raw: 1, issues: [] }));
    expect(outcome).toMatchObject({ ok: true, saved: null });
  });

  it.each([
    ["the core's plain text", () => Promise.reject("change 1: Entity not found"), "change 1: Entity not found"],
    ["an error object's message", () => Promise.reject(new Error("broken bridge")), "broken bridge"],
  ])("fails with %s", async (_, save, text) => {
    expect(await writeBatch(plan([["b", b], ["a", a]]), save)).toEqual({ ok: false, error: text });
  });

  it("fails before sending anything when the last check of a document fails", async () => {
    const p = plan([["a", a]]);
    p.prepare = () => {
      throw new Error("invalid document");
    };
    const save = vi.fn();
    expect(await writeBatch(p, save)).toEqual({ ok: false, error: "invalid document" });
    expect(save).not.toHaveBeenCalled();
  });
});
