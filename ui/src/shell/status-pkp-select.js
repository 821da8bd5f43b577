import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "./ui/select";
/** The VAT-registration status of a client: "pkp" or "non_pkp" (any other value shows the placeholder). */
export function StatusPkpSelect({ id, value, onChange }) {
    return (_jsxs(Select, { value: value, onValueChange: onChange, children: [_jsx(SelectTrigger, { id: id, className: "w-full", children: _jsx(SelectValue, { placeholder: "Pilih status" }) }), _jsxs(SelectContent, { children: [_jsx(SelectItem, { value: "pkp", children: "Pengusaha Kena Pajak (PKP)" }), _jsx(SelectItem, { value: "non_pkp", children: "Non-PKP" })] })] }));
}
