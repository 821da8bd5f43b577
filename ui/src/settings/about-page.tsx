import { Download, Info, Loader2, RefreshCw, Rocket } from "lucide-react";
import { Button } from "@/shell/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/shell/ui/card";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { Progress } from "@/shell/ui/progress";
import { LogPanel } from "./log-panel";
import { ThemeCard } from "./theme-card";
import { openDialog } from "./update-state";
import { useUpdateFlow, type UpdateFlow } from "./use-update-flow";

const NO_NOTES = "Peningkatan performa dan perbaikan bug.";

// None of the dialogs closes by Escape or a click outside, and none shows a
// cross that would do nothing: the update dialog has its own buttons, the
// other two end with the download.
const keepOpen = {
  showClose: false,
  onEscapeKeyDown: (e: Event) => e.preventDefault(),
  onPointerDownOutside: (e: Event) => e.preventDefault(),
  onInteractOutside: (e: Event) => e.preventDefault(),
};
const ignoreClose = () => {};

export function AboutPage() {
  const flow = useUpdateFlow();
  return (
    <div className="flex flex-col gap-6 p-6">
      <div>
        <h1 className="text-2xl font-bold uppercase tracking-tight">Tentang Aplikasi</h1>
        <p className="mt-1 text-sm text-muted-foreground">Informasi versi dan pembaruan sistem Fiskora.</p>
      </div>

      <div className="grid grid-cols-1 gap-6 md:grid-cols-2">
        <InstalledVersionCard flow={flow} />
        <ProductCard />
      </div>

      <ThemeCard />

      <LogPanel />

      <UpdateDialogs flow={flow} />
    </div>
  );
}

function InstalledVersionCard({ flow }: { flow: UpdateFlow }) {
  const { version, state, runCheck } = flow;
  const busy = state.checking || state.downloading;
  return (
    <Card className="relative overflow-hidden">
      <Rocket className="pointer-events-none absolute -top-4 -right-4 size-32 opacity-5" aria-hidden />
      <CardHeader>
        <CardTitle className="flex items-center gap-2">
          Versi Terpasang <Info className="size-4 text-muted-foreground" aria-hidden />
        </CardTitle>
        <CardDescription>Detail rilis aplikasi saat ini</CardDescription>
      </CardHeader>
      <CardContent className="flex flex-col gap-6">
        <div className="flex items-baseline gap-3">
          <span className="text-4xl font-bold tracking-tight" data-testid="app-version">
            {version}
          </span>
          <span className="rounded-full border px-2 py-0.5 text-xs text-muted-foreground">Rilis Stabil</span>
        </div>
        <Button variant="outline" className="w-full" disabled={busy} onClick={() => void runCheck()}>
          <RefreshCw className={state.checking ? "animate-spin" : undefined} aria-hidden />
          {state.checking ? "Memeriksa..." : "Periksa Pembaruan"}
        </Button>
      </CardContent>
    </Card>
  );
}

function ProductCard() {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Fiskora</CardTitle>
        <CardDescription>Kertas kerja pajak untuk konsultan pajak.</CardDescription>
      </CardHeader>
      <CardContent>
        <p className="text-sm leading-relaxed">
          Fiskora memuat kertas kerja tiap klien: SPT Masa PPN per bulan, SPT Tahunan PPh Badan dengan laporan
          keuangannya, equalisasi omzet PPh dan PPN, serta sebelas rasio keuangan dengan benchmark. Angka yang tidak
          cocok dengan hitungan ditandai dan dikumpulkan dalam daftar temuan; kertas kerja dapat dicetak, disimpan
          sebagai PDF, atau diekspor ke Excel.
        </p>
        <div className="mt-4 border-t pt-3 text-xs text-muted-foreground">
          © 2026 Fiskora · Seluruh data tersimpan di perangkat Anda.
        </div>
      </CardContent>
    </Card>
  );
}

function UpdateDialogs({ flow }: { flow: UpdateFlow }) {
  const { state, dispatch, runDownload, relaunch } = flow;
  const dialog = openDialog(state);
  return (
    <>
      <Dialog open={dialog === "update"} onOpenChange={ignoreClose}>
        <DialogContent {...keepOpen}>
          <DialogHeader className="items-center text-center">
            <div className="flex size-14 items-center justify-center rounded-full bg-primary/10">
              <Download className="size-7 animate-bounce text-primary" aria-hidden />
            </div>
            <DialogTitle>Pembaruan Tersedia</DialogTitle>
            <DialogDescription>
              Versi baru <strong>v{state.offered?.version}</strong> telah dirilis.
            </DialogDescription>
          </DialogHeader>
          <div className="max-h-[200px] overflow-y-auto whitespace-pre-wrap rounded-md border bg-muted/40 p-3 text-sm">
            {state.offered?.body || NO_NOTES}
          </div>
          <DialogFooter>
            <Button variant="ghost" onClick={() => dispatch({ type: "dismissed" })}>
              Nanti Saja
            </Button>
            <Button onClick={() => void runDownload()}>Unduh dan Pasang</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={dialog === "download"} onOpenChange={ignoreClose}>
        <DialogContent {...keepOpen} className="pointer-events-none">
          <DialogHeader>
            <DialogTitle className="flex items-center gap-2">
              <Loader2 className="size-5 animate-spin" aria-hidden /> Mengunduh...
            </DialogTitle>
            <DialogDescription>Harap tunggu, sistem sedang menyiapkan pembaruan Anda.</DialogDescription>
          </DialogHeader>
          <Progress value={state.progress} />
          <div className="text-right text-sm font-medium tabular-nums" data-testid="download-progress">
            {state.progress}%
          </div>
        </DialogContent>
      </Dialog>

      <Dialog open={dialog === "finished"} onOpenChange={ignoreClose}>
        <DialogContent {...keepOpen}>
          <DialogHeader className="items-center text-center">
            <div className="flex size-14 items-center justify-center rounded-full bg-green-500/10">
              <Rocket className="size-7 text-green-600" aria-hidden />
            </div>
            <DialogTitle className="text-green-600">Selesai!</DialogTitle>
            <DialogDescription>Pembaruan telah berhasil diunduh dan siap untuk dipasang.</DialogDescription>
          </DialogHeader>
          <p className="text-center text-sm text-muted-foreground">
            Aplikasi perlu dimulai ulang untuk menerapkan pembaruan.
          </p>
          <Button variant="success" className="w-full" onClick={() => void relaunch()}>
            Restart Sekarang
          </Button>
        </DialogContent>
      </Dialog>
    </>
  );
}
