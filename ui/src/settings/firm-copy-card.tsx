import { useState } from "react";
import { ArrowLeftRight, Loader2 } from "lucide-react";
import { copyStore, type CopyCounts, type FirmMode } from "@/data/firm";
import { plainError } from "@/data/error-text";
import { Button } from "@/shell/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/shell/ui/card";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";

const COPIES: Record<FirmMode, { button: string; question: string; text: string }> = {
  server: {
    button: "Salin data ke server",
    question: "Salin data komputer ini ke server?",
    text: "Seluruh data di komputer ini disalin ke database server kantor, yang harus masih kosong. Hanya administrator kantor yang boleh melakukannya.",
  },
  local: {
    button: "Salin data server ke komputer ini",
    question: "Salin data server ke komputer ini?",
    text: "Data server yang boleh Anda lihat disalin ke berkas data di komputer ini, yang harus masih kosong.",
  },
};

const number = (n: number) => n.toLocaleString("id-ID");

export function copiedText(counts: CopyCounts): string {
  return `Tersalin ${number(counts.entities)} dokumen dan ${number(counts.history)} baris riwayat; jumlahnya sudah diperiksa.`;
}

/** Moving a whole store between this computer and the firm's server, after a confirmation. */
export function FirmCopyCard() {
  const [asking, setAsking] = useState<FirmMode | null>(null);
  const [busy, setBusy] = useState(false);
  const [result, setResult] = useState<{ ok: boolean; text: string } | null>(null);

  async function copy(to: FirmMode) {
    setBusy(true);
    setResult(null);
    try {
      setResult({ ok: true, text: copiedText(await copyStore(to)) });
    } catch (error) {
      setResult({ ok: false, text: `Penyalinan gagal; tidak ada yang ditulis. ${plainError(error)}` });
    } finally {
      setBusy(false);
      setAsking(null);
    }
  }

  return (
    <Card>
      <CardHeader>
        <CardTitle className="flex items-center gap-2">
          <ArrowLeftRight className="size-4" aria-hidden /> Pindah Data
        </CardTitle>
        <CardDescription>Salin seluruh data antara komputer ini dan server kantor. Jumlah yang tersalin diperiksa sesudahnya.</CardDescription>
      </CardHeader>
      <CardContent className="flex flex-col gap-3">
        <div className="flex flex-wrap gap-2">
          {(["server", "local"] as const).map((to) => (
            <Button key={to} variant="outline" disabled={busy} onClick={() => setAsking(to)}>
              {COPIES[to].button}
            </Button>
          ))}
        </div>
        {result && (
          <p role="status" className={result.ok ? "text-sm" : "text-sm text-destructive"}>
            {result.text}
          </p>
        )}
      </CardContent>
      <Dialog open={asking !== null} onOpenChange={(open) => !open && !busy && setAsking(null)}>
        <DialogContent aria-describedby="firm-copy-text">
          <DialogHeader>
            <DialogTitle>{asking ? COPIES[asking].question : ""}</DialogTitle>
            <DialogDescription id="firm-copy-text">{asking ? COPIES[asking].text : ""}</DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button variant="outline" disabled={busy} onClick={() => setAsking(null)}>
              Batal
            </Button>
            <Button disabled={busy} onClick={() => asking && void copy(asking)}>
              {busy && <Loader2 className="animate-spin" aria-hidden />}
              Salin
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </Card>
  );
}
