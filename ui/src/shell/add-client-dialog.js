import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useState } from "react";
import { toast } from "sonner";
import { emptyNewClientForm } from "./client-rules";
import { useTickerStore } from "./ticker-store";
import { Button } from "./ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "./ui/dialog";
import { Input } from "./ui/input";
import { StatusPkpSelect } from "./status-pkp-select";
/** "Tambah Klien": the identity fields of the settings page plus the code; checked before anything is created. */
export function AddClientDialog({ open, onOpenChange }) {
    const { addClient } = useTickerStore();
    const [form, setForm] = useState(emptyNewClientForm);
    const [errors, setErrors] = useState({});
    const [saving, setSaving] = useState(false);
    const change = (next) => {
        if (!next) {
            setForm(emptyNewClientForm);
            setErrors({});
        }
        onOpenChange(next);
    };
    const set = (field, value) => {
        setForm((f) => ({ ...f, [field]: value }));
        setErrors((e) => ({ ...e, [field]: undefined }));
    };
    async function submit() {
        setSaving(true);
        try {
            const result = await addClient(form);
            setErrors(result.errors);
            if (result.created)
                change(false);
        }
        catch (error) {
            console.error("Failed to add client:", error);
            toast.error("Gagal menambah klien", { description: "Terjadi kesalahan saat berkomunikasi dengan database." });
        }
        finally {
            setSaving(false);
        }
    }
    const text = (field, label, placeholder, autoFocus = false) => (_jsx(ClientField, { id: `client-${field}`, label: label, error: errors[field], children: _jsx(Input, { id: `client-${field}`, value: form[field], placeholder: placeholder, autoFocus: autoFocus, "aria-invalid": errors[field] ? true : undefined, "aria-describedby": errors[field] ? `client-${field}-error` : undefined, onChange: (e) => set(field, e.target.value) }) }));
    return (_jsx(Dialog, { open: open, onOpenChange: change, children: _jsxs(DialogContent, { className: "max-h-[calc(100vh-2rem)] max-w-2xl overflow-y-auto", children: [_jsxs(DialogHeader, { children: [_jsx(DialogTitle, { children: "Tambah Klien" }), _jsx(DialogDescription, { children: "Identitas WP baru. Kode klien tidak dapat diubah setelah disimpan." })] }), _jsxs("form", { noValidate: true, className: "grid grid-cols-1 gap-4 sm:grid-cols-2", onSubmit: (e) => {
                        e.preventDefault();
                        void submit();
                    }, children: [text("ticker", "Kode Klien", "SMK", true), text("nama_perusahaan", "Nama Perusahaan", "PT Contoh Indonesia"), text("npwp", "NPWP (15/16 Digit)", "01.234.567.8-901.000"), text("klu", "KLU (Klasifikasi Lapangan Usaha)", "62010 - Aktivitas Pemrograman Komputer"), _jsx(ClientField, { id: "client-status_pkp", label: "Status PKP", children: _jsx(StatusPkpSelect, { id: "client-status_pkp", value: form.status_pkp, onChange: (v) => set("status_pkp", v) }) }), text("telepon", "Nomor Telepon", "021-1234567"), _jsx("div", { className: "sm:col-span-2", children: text("alamat", "Alamat Lengkap", "Jl. Sudirman No. 1, Jakarta Pusat...") }), _jsxs(DialogFooter, { className: "sm:col-span-2", children: [_jsx(Button, { type: "button", variant: "outline", onClick: () => change(false), children: "Batal" }), _jsx(Button, { type: "submit", disabled: saving, children: saving ? "Menyimpan..." : "Tambah Klien" })] })] })] }) }));
}
function ClientField({ id, label, error, children }) {
    return (_jsxs("div", { className: "flex flex-col gap-1.5", children: [_jsx("label", { htmlFor: id, className: "text-sm font-medium", children: label }), children, error && (_jsx("p", { id: `${id}-error`, role: "alert", className: "text-xs text-destructive", children: error }))] }));
}
