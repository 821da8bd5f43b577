import { lazy, Suspense, type ReactNode } from "react";
import { ViewHost } from "./view-host";
import { Redirect, useLocation } from "@/shell/router";
import { HOME_PATH, ROUTES, type RouteName } from "@/shell/routes";
import { ViewLoading } from "@/views/shared/view-loading";

const TickerSettingsPage = lazy(() =>
  import("@/settings/ticker-settings-page").then((m) => ({ default: m.TickerSettingsPage })),
);
const AboutPage = lazy(() => import("@/settings/about-page").then((m) => ({ default: m.AboutPage })));
const DataPage = lazy(() => import("@/settings/data-page").then((m) => ({ default: m.DataPage })));
const FirmModePage = lazy(() => import("@/settings/firm-mode-page").then((m) => ({ default: m.FirmModePage })));

/** What each page of the route table draws. */
const PAGES: Record<RouteName, () => ReactNode> = {
  ratio: () => <ViewHost view="ratio" />,
  sptMasaPpn: () => <ViewHost view="spt-masa-ppn" />,
  equalisasi: () => <ViewHost view="equalisasi" />,
  sptTahunan: () => <ViewHost view="spt-tahunan" />,
  pembayaranPajak: () => <ViewHost view="pembayaran-pajak" />,
  clientSettings: () => <TickerSettingsPage />,
  dataSettings: () => <DataPage />,
  firmSettings: () => <FirmModePage />,
  aboutSettings: () => <AboutPage />,
};

const BY_PATH = new Map<string, () => ReactNode>(
  (Object.keys(ROUTES) as RouteName[]).map((name) => [ROUTES[name], PAGES[name]]),
);

/** The page of the current path; "/" leads home, an unknown path draws nothing. */
export function AppRoutes() {
  const { pathname } = useLocation();
  if (pathname === "/") return <Redirect to={HOME_PATH} />;
  const page = BY_PATH.get(pathname);
  return <Suspense fallback={<ViewLoading text="Memuat halaman..." />}>{page?.()}</Suspense>;
}
