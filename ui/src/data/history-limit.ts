import * as z from "zod/mini";
import { invokeChecked, validReply } from "./commands";

// How many versions of each document the store's history keeps (the newest
// ones; older versions are removed as new ones are written).

export const HISTORY_LIMIT_MIN = 10;
export const HISTORY_LIMIT_MAX = 10_000;

const LimitSchema = z.number().check(z.int());

export function getHistoryLimit(): Promise<number> {
  return invokeChecked("get_history_limit", {}, LimitSchema, "entity").then(validReply);
}

/** Stores the limit and trims every document's history to it; resolves with the limit stored. */
export function setHistoryLimit(limit: number): Promise<number> {
  return invokeChecked("set_history_limit", { limit }, LimitSchema, "entity").then(validReply);
}
