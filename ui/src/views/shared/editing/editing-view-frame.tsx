import { useMemo, type ReactNode } from "react";
import { failedRead, LoadFailure, type DocumentRead } from "@/views/shared/load-failure";
import { ViewLoading } from "@/views/shared/view-loading";
import { SessionEditBar } from "./session-edit-bar";
import { ConflictPanel } from "./conflict-panel";
import { GridRowsContext, useGridRowsRegistry } from "./grid-rows-context";
import { rowCellLabel, ServerChangeNotice } from "./server-change";
import type { EditingSession } from "./use-editing-session";

/**
 * The frame of an editing view: its fault screen while a read has failed, the loading state while
 * nothing is cached, and otherwise the edit bar above the view's own content.
 */
export function EditingViewFrame<K, D>({
  title,
  session,
  reads,
  loading,
  loadingText,
  failureText,
  actions,
  children,
}: {
  title: string;
  session: EditingSession<K, D>;
  /** Every read the view's figures or saves depend on; one failed read stands for all. */
  reads: readonly DocumentRead[];
  loading: boolean;
  loadingText: string;
  failureText: string;
  actions?: ReactNode;
  children: ReactNode;
}) {
  const [rowSets, registerRows] = useGridRowsRegistry();
  const rowLabel = useMemo(() => rowCellLabel(rowSets.flat()), [rowSets]);
  if (failedRead(reads)) return <LoadFailure text={failureText} reads={reads} />;
  if (loading) return <ViewLoading text={loadingText} />;
  return (
    <div className="flex h-full flex-col">
      <SessionEditBar title={title} session={session} actions={actions} />
      <ServerChangeNotice session={session} />
      <GridRowsContext.Provider value={registerRows}>{children}</GridRowsContext.Provider>
      <ConflictPanel session={session} rowLabel={rowLabel} />
    </div>
  );
}
