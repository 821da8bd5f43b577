// A document that someone else saved while the user's change of it was
// pending, put together again value by value (the leaves of the JSON
// document; an array counts as one value). A value that only one side changed
// takes that side's; a value both changed differently is a conflict that the
// user decides. Nothing is decided silently for a value both sides touched.

import { formatAmount } from "@/views/shared/formats";
import { sameDocument } from "./edit-history";

export type LeafPath = readonly string[];

/** A value both sides changed, each to its own figure. */
export interface CellConflict {
  path: LeafPath;
  mine: unknown;
  server: unknown;
}

export interface Merge<D> {
  /** The document with every undisputed value taken; a conflict holds the user's value. */
  merged: D;
  conflicts: CellConflict[];
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Every leaf of a document by its path (a path written as JSON, so that no two paths collide). */
export function leaves(doc: unknown, path: string[] = [], into = new Map<string, { path: LeafPath; value: unknown }>()) {
  if (isObject(doc) && (path.length === 0 || Object.keys(doc).length > 0)) {
    for (const [name, value] of Object.entries(doc)) leaves(value, [...path, name], into);
  } else if (path.length > 0) {
    into.set(JSON.stringify(path), { path, value: doc });
  }
  return into;
}

/** Sets (or, for undefined, removes) the value at `path`, making the objects on the way. */
export function setLeaf(doc: Record<string, unknown>, path: LeafPath, value: unknown): void {
  let at = doc;
  for (const name of path.slice(0, -1)) {
    if (!isObject(at[name])) at[name] = {};
    at = at[name] as Record<string, unknown>;
  }
  const last = path[path.length - 1]!;
  if (value === undefined) delete at[last];
  else at[last] = value;
}

export function threeWayMerge<D>(base: D | undefined, mine: D, server: D | undefined): Merge<D> {
  const b = leaves(base);
  const m = leaves(mine);
  const s = leaves(server);
  const merged = structuredClone(isObject(server) ? server : {}) as Record<string, unknown>;
  const conflicts: CellConflict[] = [];
  for (const id of new Set([...b.keys(), ...m.keys(), ...s.keys()])) {
    const path = (m.get(id) ?? s.get(id) ?? b.get(id))!.path;
    const [was, mineValue, serverValue] = [b.get(id)?.value, m.get(id)?.value, s.get(id)?.value];
    if (sameDocument(mineValue, serverValue) || sameDocument(mineValue, was)) continue;
    setLeaf(merged, path, mineValue);
    if (!sameDocument(serverValue, was)) conflicts.push({ path, mine: mineValue, server: serverValue });
  }
  return { merged: merged as D, conflicts };
}

export type Choice = "mine" | "server";

/** The merged document with each conflict set to the chosen side (the user's where none was chosen). */
export function resolveMerge<D>(merge: Merge<D>, choose: (conflict: CellConflict) => Choice): D {
  const doc = structuredClone(merge.merged) as Record<string, unknown>;
  for (const conflict of merge.conflicts) {
    if (choose(conflict) === "server") setLeaf(doc, conflict.path, conflict.server);
  }
  return doc as D;
}

/** A value as the user reads it. */
export function conflictValue(value: unknown): string {
  if (value === undefined || value === null || value === "") return "(kosong)";
  if (typeof value === "number") return formatAmount(value);
  if (typeof value === "boolean") return value ? "ya" : "tidak";
  return typeof value === "string" ? value : JSON.stringify(value);
}
