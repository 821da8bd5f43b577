import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { z } from "zod";
import { installFakeBridge, type FakeBridge } from "@/test/fake-bridge";
import { invoke } from "./bridge";
import {
  createEntity,
  createTicker,
  getEntities,
  getTickers,
  invokeChecked,
  UnexpectedReplyError,
  updateEntity,
  validReply,
} from "./commands";

let bridge: FakeBridge;
let warn: ReturnType<typeof vi.spyOn>;
let log: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  bridge = installFakeBridge();
  warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  log = vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

describe("desktop-host flag", () => {
  it("entity operations fail at once outside the desktop host and invoke nothing", async () => {
    window.__FISKORA_DESKTOP__ = false;
    for (const call of [
      () => getEntities({ entity_type: "spt_ppn" }),
      () => createEntity({ entity_type: "spt_ppn", parent_id: "t", data: {} }),
      () => updateEntity("x", { data: {} }),
    ]) {
      await expect(call()).rejects.toThrow(/not running in the desktop host/);
    }
    expect(bridge.calls).toEqual([]);
  });

  it("ticker operations do not test the flag", async () => {
    window.__FISKORA_DESKTOP__ = false;
    await createTicker({ ticker: "FSK", nama_perusahaan: "PT Fiskora", status_pkp: "non_pkp" });
    expect(validReply(await getTickers())).toHaveLength(1);
  });

  it("a missing bridge fails with an error object, not a text", async () => {
    bridge.uninstall();
    await expect(invoke("get_tickers")).rejects.toBeInstanceOf(Error);
  });
});

describe("commands against the in-memory core", () => {
  it("sends the argument keys the core reads and gets entities newest first", async () => {
    const a = validReply(await createEntity({ entity_type: "spt_ppn", parent_id: "t1", data: { masa_pajak: "Maret 2024" } }));
    const b = validReply(await createEntity({ entity_type: "spt_ppn", parent_id: "t1", data: { masa_pajak: "April 2024" } }));
    await createEntity({ entity_type: "spt_ppn", parent_id: "t2", data: { masa_pajak: "Mei 2024" } });
    expect(bridge.calls[0]).toEqual({
      cmd: "create_entity",
      args: { input: { entity_type: "spt_ppn", parent_id: "t1", data: { masa_pajak: "Maret 2024" } } },
    });
    const list = validReply(await getEntities({ entity_type: "spt_ppn", parent_id: "t1" }));
    expect(list.map((e) => e.id)).toEqual([b.id, a.id]);
    expect(bridge.calls.at(-1)!.args).toEqual({ query: { entity_type: "spt_ppn", parent_id: "t1" } });

    const doc = { masa_pajak: "Maret 2024", status_spt: "PEMBETULAN" };
    const updated = validReply(await updateEntity(a.id, { data: doc }));
    expect(bridge.calls.at(-1)!.args).toEqual({ id: a.id, input: { data: doc } });
    expect(JSON.parse(updated.data_json)).toEqual(doc);
  });

  it("passes the core's plain error text through", async () => {
    await expect(updateEntity("missing", { data: {} })).rejects.toBe("Entity not found");
    await expect(invoke("greet")).rejects.toBe("Command greet not found");
  });

  it("creates the ticker with the local user as owner and maps it", async () => {
    const t = validReply(await createTicker({ ticker: "FSK", nama_perusahaan: "PT Fiskora", status_pkp: "non_pkp" }));
    expect(bridge.calls[0]!.args).toEqual({
      data: { user_id: "local-user", ticker: "FSK", nama_perusahaan: "PT Fiskora", status_pkp: "non_pkp" },
    });
    expect(t).toMatchObject({ ticker: "FSK", user_id: "local-user", status_pkp: "non_pkp", klu: null });
  });
});

describe("response check", () => {
  const Schema = z.object({ n: z.number(), keep: z.string().default("d") });

  it("returns the checked value on success", async () => {
    bridge.replyWith("probe", { n: 1, extra: true });
    await expect(invokeChecked("probe", {}, Schema, "entity")).resolves.toEqual({
      valid: true,
      value: { n: 1, keep: "d" },
    });
    expect(warn).not.toHaveBeenCalled();
  });

  it("returns the raw value with its issues, not as the checked type, and logs the entity-operation line", async () => {
    bridge.replyWith("probe", { n: "x" });
    const reply = await invokeChecked("probe", {}, Schema, "entity");
    expect(reply).toMatchObject({ valid: false, command: "probe", raw: { n: "x" } });
    expect(reply.valid ? [] : reply.issues.map((i) => i.path)).toEqual([["n"]]);
    expect(warn).toHaveBeenCalledWith("[VALIDASI API] probe GAGAL:", expect.stringContaining("n"));
    const thrown = (() => {
      try {
        return validReply(reply);
      } catch (e) {
        return e;
      }
    })();
    expect(thrown).toBeInstanceOf(UnexpectedReplyError);
    expect(thrown).toMatchObject({ command: "probe", raw: { n: "x" }, message: "The reply to probe does not have the expected form" });
  });

  it("logs which fields of a ticker reply failed, never the reply itself (it holds client data)", async () => {
    const raw = [{ id: "t1", entity_type: "ticker", data_json: '{"npwp":"01.234"}', parent_id: null, created_at: "c" }];
    bridge.replyWith("get_tickers", raw);
    await expect(getTickers()).resolves.toMatchObject({ valid: false, raw });
    expect(warn).toHaveBeenCalledWith("[API VALIDATION] get_tickers failed:", expect.any(Array));
    expect(JSON.stringify([...warn.mock.calls, ...log.mock.calls])).not.toContain("01.234");
  });
});
