import { AlertTriangle, RefreshCw } from "lucide-react";
import { Component, type ErrorInfo, type ReactNode } from "react";
import { Button } from "@/shell/ui/button";

interface FaultScreenState {
  error: Error | null;
}

function asError(e: unknown): Error {
  return e instanceof Error ? e : new Error(String(e));
}

/** Catches a fault while drawing the wrapped view and offers a page reload or another try. */
export class FaultScreen extends Component<{ children: ReactNode }, FaultScreenState> {
  state: FaultScreenState = { error: null };

  static getDerivedStateFromError(error: unknown): FaultScreenState {
    return { error: asError(error) };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error("[ERROR BOUNDARY] Terjadi kesalahan kritis:", error, info.componentStack);
  }

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div
        role="alert"
        className="m-4 flex min-h-[300px] flex-col items-center justify-center gap-4 rounded-xl border border-destructive/40 bg-destructive/10 p-8 text-center text-destructive"
      >
        <AlertTriangle className="size-10" />
        <h2 className="text-lg font-bold">Data tidak dapat diproses</h2>
        <p className="max-w-lg text-sm">
          Terjadi kesalahan teknis saat menghitung atau menampilkan data ini. Data yang tersimpan tidak berubah. Klik Coba
          Lagi atau muat ulang halaman; bila terulang, kirimkan log aplikasi kepada pengembang.
        </p>
        <div className="flex gap-2">
          <Button variant="outline" onClick={() => window.location.reload()}>
            Muat Ulang Halaman
          </Button>
          <Button variant="destructive" onClick={() => this.setState({ error: null })}>
            <RefreshCw />
            Coba Lagi
          </Button>
        </div>
        <p className="font-mono text-xs">Keterangan teknis: {error.message}</p>
      </div>
    );
  }
}
