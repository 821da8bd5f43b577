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
});
export function getEntityHistory(id) {
    return invokeChecked("get_entity_history", { id }, z.array(EntityHistoryRowSchema), "entity").then(validReply);
}
