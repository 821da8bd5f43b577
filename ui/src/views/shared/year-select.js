import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { YEARS } from "@/data/periods";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/shell/ui/select";
/** A drop-down of the working papers' years. */
export function YearSelect({ year, onChange, label }) {
    return (_jsxs(Select, { value: String(year), onValueChange: (v) => onChange(Number(v)), children: [_jsx(SelectTrigger, { "aria-label": label, children: _jsx(SelectValue, {}) }), _jsx(SelectContent, { children: YEARS.map((y) => (_jsx(SelectItem, { value: String(y), children: y }, y))) })] }));
}
