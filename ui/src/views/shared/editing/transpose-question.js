import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
/**
 * A pasted block that fits only turned (months as rows, as spreadsheets lay
 * them out): the user chooses. `null` is a cancelled paste.
 */
export function TransposeQuestion({ rows, columns, onAnswer, }) {
    return (_jsx(Dialog, { open: true, onOpenChange: (open) => !open && onAnswer(null), children: _jsxs(DialogContent, { showClose: false, "aria-describedby": "transpose-text", children: [_jsxs(DialogHeader, { children: [_jsx(DialogTitle, { children: "Tempel dengan baris menjadi kolom?" }), _jsxs(DialogDescription, { id: "transpose-text", children: ["Blok yang ditempel berukuran ", rows, " baris \u00D7 ", columns, " kolom dan tidak muat seperti aslinya. Jika ditukar, tiap baris blok (misalnya satu bulan) menjadi satu kolom tabel."] })] }), _jsxs(DialogFooter, { children: [_jsx(Button, { variant: "outline", onClick: () => onAnswer(null), children: "Batal" }), _jsx(Button, { variant: "outline", onClick: () => onAnswer(false), children: "Tempel apa adanya" }), _jsx(Button, { autoFocus: true, onClick: () => onAnswer(true), "data-testid": "paste-transposed", children: "Tempel ditukar" })] })] }) }));
}
