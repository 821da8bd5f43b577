import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
export function ViewLoading({ text }) {
    return (_jsxs("div", { className: "flex h-full min-h-[300px] w-full flex-col items-center justify-center gap-3 text-sm text-muted-foreground", children: [_jsx("div", { className: "size-6 animate-spin rounded-full border-2 border-primary border-t-transparent", role: "status" }), _jsx("p", { children: text })] }));
}
