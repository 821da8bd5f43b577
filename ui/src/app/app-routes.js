import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { lazy, Suspense } from "react";
import { Navigate, Route, Routes } from "react-router";
import { ViewHost } from "./view-host";
import { ViewLoading } from "@/views/shared/view-loading";
const TickerSettingsPage = lazy(() => import("@/settings/ticker-settings-page").then((m) => ({ default: m.TickerSettingsPage })));
const AboutPage = lazy(() => import("@/settings/about-page").then((m) => ({ default: m.AboutPage })));
const DataPage = lazy(() => import("@/settings/data-page").then((m) => ({ default: m.DataPage })));
export function AppRoutes() {
    return (_jsx(Suspense, { fallback: _jsx(ViewLoading, { text: "Memuat halaman..." }), children: _jsxs(Routes, { children: [_jsx(Route, { path: "/", element: _jsx(Navigate, { to: "/ratio", replace: true }) }), _jsx(Route, { path: "/ratio", element: _jsx(ViewHost, { view: "ratio" }) }), _jsx(Route, { path: "/spt-masa-ppn", element: _jsx(ViewHost, { view: "spt-masa-ppn" }) }), _jsx(Route, { path: "/equalisasi", element: _jsx(ViewHost, { view: "equalisasi" }) }), _jsx(Route, { path: "/spt-tahunan", element: _jsx(ViewHost, { view: "spt-tahunan" }) }), _jsx(Route, { path: "/settings/ticker", element: _jsx(TickerSettingsPage, {}) }), _jsx(Route, { path: "/settings/about", element: _jsx(AboutPage, {}) }), _jsx(Route, { path: "/settings/data", element: _jsx(DataPage, {}) }), _jsx(Route, { path: "*", element: null })] }) }));
}
