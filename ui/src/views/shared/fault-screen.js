import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { AlertTriangle, RefreshCw } from "lucide-react";
import { Component } from "react";
import { Button } from "@/shell/ui/button";
function asError(e) {
    return e instanceof Error ? e : new Error(String(e));
}
/** Catches a fault while drawing the wrapped view and offers a page reload or another try. */
export class FaultScreen extends Component {
    state = { error: null };
    static getDerivedStateFromError(error) {
        return { error: asError(error) };
    }
    componentDidCatch(error, info) {
        console.error("[ERROR BOUNDARY] Terjadi kesalahan kritis:", error, info.componentStack);
    }
    render() {
        const { error } = this.state;
        if (!error)
            return this.props.children;
        return (_jsxs("div", { role: "alert", className: "m-4 flex min-h-[300px] flex-col items-center justify-center gap-4 rounded-xl border border-destructive/40 bg-destructive/10 p-8 text-center text-destructive", children: [_jsx(AlertTriangle, { className: "size-10" }), _jsx("h2", { className: "text-lg font-bold", children: "Data tidak dapat diproses" }), _jsx("p", { className: "max-w-lg text-sm", children: "Terjadi kesalahan teknis saat memproses perhitungan atau tampilan data ini. Mohon cek log konsol atau coba muat ulang komponen." }), _jsxs("div", { className: "flex gap-2", children: [_jsx(Button, { variant: "outline", onClick: () => window.location.reload(), children: "Reload Webview" }), _jsxs(Button, { variant: "destructive", onClick: () => this.setState({ error: null }), children: [_jsx(RefreshCw, {}), "Coba Lagi"] })] }), _jsxs("p", { className: "font-mono text-xs", children: ["Error: ", error.message] })] }));
    }
}
