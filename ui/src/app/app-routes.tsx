import { lazy, Suspense } from "react";
import { Navigate, Route, Routes } from "react-router";
import { ViewHost } from "./view-host";
import { ViewLoading } from "@/views/shared/view-loading";

const TickerSettingsPage = lazy(() =>
  import("@/settings/ticker-settings-page").then((m) => ({ default: m.TickerSettingsPage })),
);
const AboutPage = lazy(() => import("@/settings/about-page").then((m) => ({ default: m.AboutPage })));
const DataPage = lazy(() => import("@/settings/data-page").then((m) => ({ default: m.DataPage })));
const FirmModePage = lazy(() => import("@/settings/firm-mode-page").then((m) => ({ default: m.FirmModePage })));

export function AppRoutes() {
  return (
    <Suspense fallback={<ViewLoading text="Memuat halaman..." />}>
      <Routes>
        <Route path="/" element={<Navigate to="/ratio" replace />} />
        <Route path="/ratio" element={<ViewHost view="ratio" />} />
        <Route path="/spt-masa-ppn" element={<ViewHost view="spt-masa-ppn" />} />
        <Route path="/equalisasi" element={<ViewHost view="equalisasi" />} />
        <Route path="/spt-tahunan" element={<ViewHost view="spt-tahunan" />} />
        <Route path="/pembayaran-pajak" element={<ViewHost view="pembayaran-pajak" />} />
        <Route path="/settings/ticker" element={<TickerSettingsPage />} />
        <Route path="/settings/about" element={<AboutPage />} />
        <Route path="/settings/data" element={<DataPage />} />
        <Route path="/settings/firm" element={<FirmModePage />} />
        <Route path="*" element={null} />
      </Routes>
    </Suspense>
  );
}
