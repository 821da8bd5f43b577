import { useEffect, useRef, useState } from "react";
import { toast } from "@/shell/notify";
import { Copy } from "lucide-react";
import { listenToLog, type LogLine } from "@/data/host-log";
import { Button } from "@/shell/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/shell/ui/card";

/** How many of the latest lines the panel keeps. */
export const LOG_LINES_KEPT = 200;

export function logText(lines: readonly LogLine[]): string {
  return lines.map((l) => `[${l.level}] ${l.message}`).join("\n");
}

/**
 * Puts a text on the clipboard. The copy command works in the web view, but only while the click
 * that asked for it is being handled, so it goes first, before anything waits; the clipboard API
 * (which the web view refuses to the page) is the fallback.
 */
async function copyText(text: string): Promise<boolean> {
  const onCopy = (e: ClipboardEvent) => {
    e.clipboardData?.setData("text/plain", text);
    e.preventDefault();
  };
  document.addEventListener("copy", onCopy);
  try {
    if (document.execCommand("copy")) return true;
  } catch {
    // no copy command here: try the clipboard API
  } finally {
    document.removeEventListener("copy", onCopy);
  }
  try {
    if (!navigator.clipboard?.writeText) return false;
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

/** The program's latest log lines while the page is open, to copy for support. */
export function LogPanel() {
  const [lines, setLines] = useState<readonly LogLine[]>([]);
  const boxRef = useRef<HTMLPreElement>(null);

  useEffect(
    () =>
      listenToLog((line) => {
        setLines((prev) => [...prev, line].slice(-LOG_LINES_KEPT));
      }),
    [],
  );

  useEffect(() => {
    const box = boxRef.current;
    if (box) box.scrollTop = box.scrollHeight;
  }, [lines]);

  async function copy() {
    if (await copyText(logText(lines))) toast.success("Log disalin", { description: `${lines.length} baris log.` });
    else toast.error("Gagal menyalin log");
  }

  return (
    <Card>
      <CardHeader className="flex-row items-start justify-between gap-4 space-y-0">
        <div className="flex flex-col gap-1.5">
          <CardTitle>Log</CardTitle>
          <CardDescription>
            Baris log terbaru sejak halaman ini dibuka. Salin dan kirimkan ke tim dukungan bila diminta.
          </CardDescription>
        </div>
        <Button variant="outline" size="sm" disabled={lines.length === 0} onClick={() => void copy()}>
          <Copy aria-hidden />
          Salin
        </Button>
      </CardHeader>
      <CardContent>
        <pre
          ref={boxRef}
          aria-label="Log"
          className="h-56 overflow-auto whitespace-pre-wrap break-all rounded-md border bg-muted/40 p-3 font-mono text-xs"
        >
          {lines.length === 0 ? "Belum ada baris log." : logText(lines)}
        </pre>
      </CardContent>
    </Card>
  );
}
