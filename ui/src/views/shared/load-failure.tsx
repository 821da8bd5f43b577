// What a view shows instead of its table while one of its reads has failed:
// never an empty table, which would invite typing figures over documents that
// exist but could not be read (a save would then write them a second time).

import { RefreshCw } from "lucide-react";
import { useState } from "react";
import { errorText } from "@/data/error-text";
import { Button } from "@/shell/ui/button";
import { ErrorPanel } from "./error-panel";

/** The part of a query that the panel needs. */
export interface DocumentRead {
  isError: boolean;
  error: unknown;
  refetch: () => Promise<unknown>;
}

/** The first failed read of a view, or null while every read holds what the store answered. */
export function failedRead(reads: readonly DocumentRead[]): DocumentRead | null {
  return reads.find((r) => r.isError) ?? null;
}

/**
 * The view's fault screen for a failed read: what could not be read, the store's text, and
 * "Coba lagi", which reads every failed read again (the panel stays until all of them succeed).
 */
export function LoadFailure({
  heading = "Gagal Memuat Data",
  text,
  reads,
}: {
  heading?: string;
  text: string;
  reads: readonly DocumentRead[];
}) {
  const failed = failedRead(reads);
  const [retrying, setRetrying] = useState(false);
  const retry = async () => {
    setRetrying(true);
    try {
      await Promise.all(reads.filter((r) => r.isError).map((r) => r.refetch()));
    } finally {
      setRetrying(false);
    }
  };
  return (
    <ErrorPanel heading={heading}>
      <p className="max-w-lg text-sm">{text}</p>
      <p className="max-w-lg text-sm">Tidak ada yang bisa diubah atau disimpan sebelum data terbaca.</p>
      {failed && (
        <pre className="max-w-lg whitespace-pre-wrap break-all rounded-md bg-destructive/10 px-3 py-2 font-mono text-xs">
          {errorText(failed.error)}
        </pre>
      )}
      <Button variant="destructive" size="sm" disabled={retrying} onClick={() => void retry()}>
        <RefreshCw />
        Coba lagi
      </Button>
    </ErrorPanel>
  );
}
