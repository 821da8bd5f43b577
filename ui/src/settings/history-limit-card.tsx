import { useEffect, useId, useState, type FormEvent } from "react";
import { toast } from "@/shell/notify";
import { History, Loader2 } from "lucide-react";
import { plainError } from "@/data/error-text";
import { getHistoryLimit, HISTORY_LIMIT_MAX, HISTORY_LIMIT_MIN, setHistoryLimit } from "@/data/history-limit";
import { Button } from "@/shell/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/shell/ui/card";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { Input } from "@/shell/ui/input";

const RANGE = `Isi bilangan bulat dari ${HISTORY_LIMIT_MIN} sampai ${HISTORY_LIMIT_MAX.toLocaleString("id-ID")}.`;

/** The typed number of versions, or why it is refused. Thousands may be written with dots. */
export function readHistoryLimit(text: string): { limit: number } | { error: string } {
  const digits = text.trim().replace(/\.(?=\d{3}(\D|$))/g, "");
  if (!/^\d+$/.test(digits)) return { error: RANGE };
  const limit = Number(digits);
  if (limit < HISTORY_LIMIT_MIN || limit > HISTORY_LIMIT_MAX) return { error: RANGE };
  return { limit };
}

/** The stored limit, the typed one, and saving it (a lower one only once the user said so). */
function useHistoryLimit() {
  const [stored, setStored] = useState<number | null>(null);
  const [readError, setReadError] = useState<string | null>(null);
  const [text, setText] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  // A lower limit removes the older versions at once: asked first.
  const [lowering, setLowering] = useState<number | null>(null);

  useEffect(() => {
    let live = true;
    getHistoryLimit().then(
      (limit) => {
        if (!live) return;
        setStored(limit);
        setText(String(limit));
      },
      (e: unknown) => live && setReadError(plainError(e)),
    );
    return () => {
      live = false;
    };
  }, []);

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const read = readHistoryLimit(text);
    if ("error" in read) {
      setError(read.error);
      return;
    }
    if (stored !== null && read.limit < stored) setLowering(read.limit);
    else void store(read.limit);
  };

  const store = async (wanted: number) => {
    setLowering(null);
    setSaving(true);
    try {
      const limit = await setHistoryLimit(wanted);
      setStored(limit);
      setText(String(limit));
      toast.success("Batas riwayat disimpan", { description: `${limit} versi terakhir setiap dokumen disimpan.` });
    } catch (err) {
      toast.error("Batas riwayat tidak dapat disimpan", { description: plainError(err) });
    } finally {
      setSaving(false);
    }
  };

  return { stored, readError, text, setText, error, setError, saving, lowering, setLowering, submit, store };
}

type HistoryLimitState = ReturnType<typeof useHistoryLimit>;

/** "Riwayat Perubahan": how many versions of each document the history keeps. */
export function HistoryLimitCard() {
  const limit = useHistoryLimit();
  const { readError, stored } = limit;
  return (
    <Card>
      <CardHeader>
        <CardTitle className="flex items-center gap-2">
          <History className="size-4" aria-hidden /> Riwayat Perubahan
        </CardTitle>
        <CardDescription>
          Setiap penyimpanan dokumen dicatat di riwayat (menu Riwayat pada sel). Versi yang lebih lama dari batas ini
          dihapus. Bawaan: 200 versi.
        </CardDescription>
      </CardHeader>
      <CardContent>
        {readError ? (
          <p className="text-sm text-destructive">Batas riwayat tidak dapat dibaca: {readError}</p>
        ) : stored === null ? (
          <p className="text-sm text-muted-foreground">Memuat batas riwayat...</p>
        ) : (
          <LimitForm limit={limit} />
        )}
      </CardContent>
      <LowerLimitQuestion limit={limit} />
    </Card>
  );
}

function LimitForm({ limit: { stored, text, setText, error, setError, saving, submit } }: { limit: HistoryLimitState }) {
  const id = useId();
  return (
    <form onSubmit={submit} noValidate className="flex flex-wrap items-start gap-3">
      <div className="w-48">
        <label htmlFor={`${id}-limit`} className="mb-1 block text-sm">
          Versi yang disimpan per dokumen
        </label>
        <Input
          id={`${id}-limit`}
          inputMode="numeric"
          className="text-right font-mono"
          value={text}
          onChange={(e) => {
            setText(e.target.value);
            setError(null);
          }}
          aria-invalid={error ? true : undefined}
          aria-describedby={`${id}-error`}
        />
        {error && (
          <p id={`${id}-error`} role="alert" className="mt-1 text-xs text-destructive">
            {error}
          </p>
        )}
      </div>
      <Button type="submit" size="sm" className="mt-6" disabled={saving || text.trim() === String(stored)}>
        {saving && <Loader2 className="animate-spin" aria-hidden />}
        Simpan
      </Button>
    </form>
  );
}

function LowerLimitQuestion({ limit: { lowering, setLowering, store } }: { limit: HistoryLimitState }) {
  return (
    <Dialog open={lowering !== null} onOpenChange={(open) => !open && setLowering(null)}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Kurangi batas riwayat?</DialogTitle>
          <DialogDescription>
            Hanya {lowering} versi terakhir setiap dokumen yang disimpan. Versi yang lebih lama dihapus sekarang dan
            tidak dapat dikembalikan.
          </DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button variant="outline" onClick={() => setLowering(null)}>
            Batal
          </Button>
          <Button variant="destructive" onClick={() => lowering !== null && void store(lowering)}>
            Kurangi
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
