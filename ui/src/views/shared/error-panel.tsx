import { AlertTriangle } from "lucide-react";
import type { ReactNode } from "react";

/** The destructive panel that stands in for an analysis table whose data could not be read. */
export function ErrorPanel({ heading, children }: { heading: string; children?: ReactNode }) {
  return (
    <div
      role="alert"
      className="m-4 flex min-h-[300px] flex-col items-center justify-center gap-3 rounded-xl border border-destructive/40 bg-destructive/10 p-8 text-center text-destructive"
    >
      <AlertTriangle className="size-10" />
      <h2 className="text-lg font-bold">{heading}</h2>
      {children}
    </div>
  );
}
