import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { lazy, Suspense } from "react";
import { useTickerStore } from "@/shell/ticker-store";
import { FaultScreen } from "@/views/shared/fault-screen";
import { ViewLoading } from "@/views/shared/view-loading";
// Each view is its own chunk, so the first drawing does not wait for all four.
const RatioView = lazy(() => import("@/views/ratio/ratio-view").then((m) => ({ default: m.RatioView })));
const SptMasaPpnView = lazy(() => import("@/views/spt-masa-ppn/spt-masa-ppn-view").then((m) => ({ default: m.SptMasaPpnView })));
const EqualisasiView = lazy(() => import("@/views/equalisasi/equalisasi-view").then((m) => ({ default: m.EqualisasiView })));
const SptTahunanView = lazy(() => import("@/views/spt-tahunan/spt-tahunan-view").then((m) => ({ default: m.SptTahunanView })));
function EmptyWorkspace() {
    return (_jsx("div", { className: "flex h-full min-h-[400px] items-center justify-center p-6", children: _jsxs("div", { className: "flex max-w-md flex-col items-center gap-4 rounded-xl border-2 border-dashed p-10 text-center", children: [_jsx("div", { className: "flex size-12 items-center justify-center rounded-full bg-muted text-xl font-bold text-muted-foreground", children: "?" }), _jsx("h2", { className: "text-lg font-bold", children: "Ruang Kerja Belum Aktif" }), _jsx("p", { className: "text-sm text-muted-foreground", children: "Sistem sedang menyiapkan data ticker perdana untuk Anda. Silakan tunggu sebentar atau pilih ticker di sidebar." })] }) }));
}
function renderView(view, tickerId) {
    switch (view) {
        case "equalisasi":
            return (_jsx(FaultScreen, { children: _jsx(EqualisasiView, { tickerId: tickerId }) }));
        case "spt-tahunan":
            return _jsx(SptTahunanView, { tickerId: tickerId });
        case "ratio":
            return (_jsx(FaultScreen, { children: _jsx(RatioView, { tickerId: tickerId }) }));
        case "spt-masa-ppn":
            return _jsx(SptMasaPpnView, { tickerId: tickerId });
    }
}
/** Mounts a working-paper view for the active ticker ("default" while the tickers load). */
export function ViewHost({ view }) {
    const { activeTicker, loading } = useTickerStore();
    if (!activeTicker && !loading)
        return _jsx(EmptyWorkspace, {});
    const tickerId = activeTicker?.id ?? "default";
    return (_jsx("div", { className: "h-full w-full border-0 bg-transparent shadow-none", children: _jsx(Suspense, { fallback: _jsx(ViewLoading, { text: "Memuat tampilan..." }), children: renderView(view, tickerId) }) }));
}
