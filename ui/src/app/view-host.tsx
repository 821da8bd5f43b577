import { lazy, Suspense, type ReactNode } from "react";
import { useTickerStore } from "@/shell/ticker-store";
import { FaultScreen } from "@/views/shared/fault-screen";
import { ViewLoading } from "@/views/shared/view-loading";

// Each view is its own chunk, so the first drawing does not wait for the others.
const RatioView = lazy(() => import("@/views/ratio/ratio-view").then((m) => ({ default: m.RatioView })));
const SptMasaPpnView = lazy(() =>
  import("@/views/spt-masa-ppn/spt-masa-ppn-view").then((m) => ({ default: m.SptMasaPpnView })),
);
const EqualisasiView = lazy(() =>
  import("@/views/equalisasi/equalisasi-view").then((m) => ({ default: m.EqualisasiView })),
);
const SptTahunanView = lazy(() =>
  import("@/views/spt-tahunan/spt-tahunan-view").then((m) => ({ default: m.SptTahunanView })),
);
const PembayaranPajakView = lazy(() =>
  import("@/views/pembayaran-pajak/pembayaran-pajak-view").then((m) => ({ default: m.PembayaranPajakView })),
);

export type ViewName = "ratio" | "spt-masa-ppn" | "equalisasi" | "spt-tahunan" | "pembayaran-pajak";

function EmptyWorkspace() {
  return (
    <div className="flex h-full min-h-[400px] items-center justify-center p-6">
      <div className="flex max-w-md flex-col items-center gap-4 rounded-xl border-2 border-dashed p-10 text-center">
        <div className="flex size-12 items-center justify-center rounded-full bg-muted text-xl font-bold text-muted-foreground">
          ?
        </div>
        <h2 className="text-lg font-bold">Ruang Kerja Belum Aktif</h2>
        <p className="text-sm text-muted-foreground">
          Sistem sedang menyiapkan data ticker perdana untuk Anda. Silakan tunggu sebentar atau pilih ticker di sidebar.
        </p>
      </div>
    </div>
  );
}

function renderView(view: ViewName, tickerId: string): ReactNode {
  switch (view) {
    case "equalisasi":
      return (
        <FaultScreen>
          <EqualisasiView tickerId={tickerId} />
        </FaultScreen>
      );
    case "spt-tahunan":
      return <SptTahunanView tickerId={tickerId} />;
    case "ratio":
      return (
        <FaultScreen>
          <RatioView tickerId={tickerId} />
        </FaultScreen>
      );
    case "spt-masa-ppn":
      return <SptMasaPpnView tickerId={tickerId} />;
    case "pembayaran-pajak":
      return <PembayaranPajakView tickerId={tickerId} />;
  }
}

/** Mounts a working-paper view for the active ticker ("default" while the tickers load). */
export function ViewHost({ view }: { view: ViewName }) {
  const { activeTicker, loading } = useTickerStore();
  if (!activeTicker && !loading) return <EmptyWorkspace />;
  const tickerId = activeTicker?.id ?? "default";
  return (
    <div className="h-full w-full border-0 bg-transparent shadow-none">
      <Suspense fallback={<ViewLoading text="Memuat tampilan..." />}>{renderView(view, tickerId)}</Suspense>
    </div>
  );
}
