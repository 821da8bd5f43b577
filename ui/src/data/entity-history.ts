import * as z from "zod/mini";
import { invokeChecked, validReply } from "./commands";
import { EntitySchema } from "./schemas";

// The history of one document: every write, newest first (docs/backups-and-history.md).

export const EntityHistoryRowSchema = z.object({
  id: z.number(),
  entity_id: z.string(),
  changed_at: z.string(),
  change_kind: z.enum(["create", "update", "delete", "hard_delete"]),
  before: z.nullable(EntitySchema),
  after: z.nullable(EntitySchema),
  changed_by: z.string(),
  origin: z.enum(["app", "cli"]),
  /** "before" and/or "after" when the stored text of that side is not a readable entity (then null). */
  unreadable: z.optional(z.array(z.string())),
});
export type EntityHistoryRow = z.output<typeof EntityHistoryRowSchema>;

/** One page of a history: at most `limit` rows, those older than the row `before` (a row id) when given. */
export interface HistoryPageRequest {
  limit?: number;
  before?: number;
}

export function getEntityHistory(id: string, page: HistoryPageRequest = {}): Promise<EntityHistoryRow[]> {
  return invokeChecked("get_entity_history", { id, ...page }, z.array(EntityHistoryRowSchema), "entity").then(validReply);
}
