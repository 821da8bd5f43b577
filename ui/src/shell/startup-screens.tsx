import { Button } from "./ui/button";

export function LoadingState() {
  return (
    <div className="flex h-full w-full items-center justify-center">
      <div className="flex flex-col items-center gap-5">
        <div className="relative flex size-16 items-center justify-center">
          <div className="absolute inset-0 animate-spin rounded-full border-4 border-primary/20 border-t-primary" />
          <div className="size-5 animate-pulse rounded-md bg-primary" />
        </div>
        <div className="text-center">
          <h1 className="text-lg font-bold">FSK Desktop</h1>
          <p className="animate-pulse text-sm text-muted-foreground">Menyiapkan data WP Anda...</p>
        </div>
      </div>
    </div>
  );
}

export function CriticalErrorScreen({ error }: { error: string }) {
  return (
    <div className="flex h-full w-full items-center justify-center p-6">
      <div
        role="alert"
        className="flex w-full max-w-md flex-col items-center gap-4 rounded-xl border border-destructive/40 bg-destructive/10 p-8 text-center"
      >
        <div className="flex size-12 items-center justify-center rounded-full bg-destructive text-xl font-bold text-destructive-foreground">
          !
        </div>
        <h1 className="text-lg font-bold text-destructive">Koneksi Database Terputus</h1>
        <p className="text-sm text-muted-foreground">{error}</p>
        <Button variant="destructive" className="w-full" onClick={() => window.location.reload()}>
          Mencoba Hubungkan Kembali
        </Button>
      </div>
    </div>
  );
}
