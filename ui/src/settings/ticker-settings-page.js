import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useEffect, useState } from "react";
import { toast } from "sonner";
import { Archive, Building2, Hash, Loader2, MapPin, Phone, Save, ShieldCheck } from "lucide-react";
import { updateEntity, validReply } from "@/data/commands";
import { useTickerStore } from "@/shell/ticker-store";
import { Button } from "@/shell/ui/button";
import { ActiveClientIdentity } from "@/shell/view-title-bar";
import { useMaybeClientDialogs } from "@/shell/client-dialogs";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/shell/ui/card";
import { Input } from "@/shell/ui/input";
import { StatusPkpSelect } from "@/shell/status-pkp-select";
import { reloadPage } from "./reload-page";
import { emptyTickerForm, readTickerIdentity, shortTickerCode, shortTickerId, tickerDocument, } from "./ticker-form";
export function TickerSettingsPage() {
    const { activeTicker, reloadAfterTickerChange } = useTickerStore();
    const dialogs = useMaybeClientDialogs();
    const identity = readTickerIdentity(activeTicker);
    const [form, setForm] = useState(() => identity?.form ?? emptyTickerForm);
    const [saving, setSaving] = useState(false);
    // Refill the form whenever the stored identity changes, not on every new
    // object for the same values, so a re-render of the store keeps the edits.
    const storedKey = identity ? JSON.stringify([identity.id, identity.form]) : "";
    useEffect(() => {
        setForm(identity ? identity.form : emptyTickerForm);
    }, [storedKey]);
    if (!identity)
        return _jsx(NoTicker, {});
    const setField = (field, value) => setForm((f) => ({ ...f, [field]: value }));
    const textInput = (field, id, placeholder) => (_jsx(Input, { id: id, value: form[field], placeholder: placeholder, onChange: (e) => setField(field, e.target.value), className: "pl-9" }));
    async function save() {
        if (!identity)
            return;
        setSaving(true);
        try {
            validReply(await updateEntity(identity.id, { data: tickerDocument(form, identity) }));
            await reloadAfterTickerChange();
            toast.success("Data klien berhasil diperbarui", {
                description: `Informasi untuk ${identity.code} telah disimpan ke database.`,
            });
        }
        catch (error) {
            console.error("Failed to update ticker:", error);
            toast.error("Gagal memperbarui data", {
                description: "Terjadi kesalahan saat berkomunikasi dengan database.",
            });
        }
        finally {
            setSaving(false);
        }
    }
    // As high as the page's card, so the head and the foot bar stay while the body scrolls.
    return (_jsxs("div", { className: "flex h-full min-h-[28rem] flex-col", children: [_jsxs("header", { className: "shrink-0 border-b px-6 pt-6 pb-4", children: [_jsx("h1", { className: "text-3xl font-bold uppercase italic tracking-tight text-primary", children: "Info Klien" }), _jsx("p", { className: "mt-1 text-sm text-muted-foreground", children: "Kelola identitas dan detil legalitas WP." }), _jsx(ActiveClientIdentity, { className: "mt-2" })] }), _jsx("div", { className: "min-h-0 flex-1 overflow-y-auto p-6", children: _jsxs("div", { className: "grid grid-cols-1 gap-6 md:grid-cols-3", children: [_jsxs("div", { className: "flex flex-col gap-6", children: [_jsxs(Card, { children: [_jsx(CardHeader, { children: _jsx(CardTitle, { children: "Kode Klien" }) }), _jsxs(CardContent, { children: [_jsx("div", { className: "font-mono text-4xl font-bold", "data-testid": "ticker-code", children: identity.code ? shortTickerCode(identity.code) : "—" }), _jsx("div", { className: "mt-2 text-xs text-muted-foreground", children: shortTickerId(identity.id) })] })] }), _jsxs("div", { className: "flex gap-3 rounded-lg border border-primary/30 bg-primary/5 p-4", children: [_jsx(ShieldCheck, { className: "mt-0.5 size-5 shrink-0 text-primary", "aria-hidden": true }), _jsxs("div", { children: [_jsx("div", { className: "text-sm font-semibold", children: "Integritas Data" }), _jsx("p", { className: "mt-1 text-xs text-muted-foreground", children: "Pastikan NPWP dan Nama Perusahaan sesuai dengan dokumen legal (SKT/SPPKP) untuk akurasi pelaporan pajak." })] })] })] }), _jsxs(Card, { className: "md:col-span-2", children: [_jsxs(CardHeader, { children: [_jsx(CardTitle, { children: "Profil WP" }), _jsx(CardDescription, { children: "Informasi ini akan muncul di seluruh modul pelaporan dan ekspor dokumen." })] }), _jsx(CardContent, { children: _jsxs("div", { className: "grid grid-cols-1 gap-4 sm:grid-cols-2", children: [_jsx(Field, { label: "Nama Perusahaan", htmlFor: "ticker-nama", icon: _jsx(Building2, {}), children: textInput("nama_perusahaan", "ticker-nama", "PT Contoh Indonesia") }), _jsx(Field, { label: "NPWP (15/16 Digit)", htmlFor: "ticker-npwp", icon: _jsx(Hash, {}), children: textInput("npwp", "ticker-npwp", "01.234.567.8-901.000") }), _jsx(Field, { label: "KLU (Klasifikasi Lapangan Usaha)", htmlFor: "ticker-klu", children: _jsx(Input, { id: "ticker-klu", value: form.klu, placeholder: "62010 - Aktivitas Pemrograman Komputer", onChange: (e) => setField("klu", e.target.value) }) }), _jsx(Field, { label: "Status PKP", htmlFor: "ticker-status", children: _jsx(StatusPkpSelect, { id: "ticker-status", value: form.status_pkp, onChange: (v) => setField("status_pkp", v) }) }), _jsx(Field, { label: "Alamat Lengkap", htmlFor: "ticker-alamat", icon: _jsx(MapPin, {}), wide: true, children: _jsx("textarea", { id: "ticker-alamat", rows: 3, value: form.alamat, placeholder: "Jl. Sudirman No. 1, Jakarta Pusat...", onChange: (e) => setField("alamat", e.target.value), className: "w-full resize-none rounded-md border border-input bg-transparent py-2 pr-3 pl-9 text-sm shadow-xs outline-none placeholder:text-muted-foreground focus-visible:ring-2 focus-visible:ring-ring" }) }), _jsx(Field, { label: "Nomor Telepon", htmlFor: "ticker-telepon", icon: _jsx(Phone, {}), wide: true, children: textInput("telepon", "ticker-telepon", "021-1234567") })] }) })] })] }) }), _jsxs("footer", { className: "flex shrink-0 justify-end gap-3 border-t px-6 py-4", children: [dialogs && activeTicker && (_jsxs(Button, { variant: "ghost", className: "mr-auto text-destructive", onClick: () => dialogs.confirmArchive(activeTicker), children: [_jsx(Archive, { "aria-hidden": true }), "Arsipkan Klien"] })), _jsx(Button, { variant: "outline", disabled: saving, onClick: reloadPage, children: "Batalkan" }), _jsxs(Button, { disabled: saving, onClick: () => void save(), children: [saving ? _jsx(Loader2, { className: "animate-spin", "aria-hidden": true }) : _jsx(Save, { "aria-hidden": true }), saving ? "Menyimpan..." : "Simpan Perubahan"] })] })] }));
}
function Field(props) {
    return (_jsxs("div", { className: props.wide ? "flex flex-col gap-2 sm:col-span-2" : "flex flex-col gap-2", children: [_jsx("label", { htmlFor: props.htmlFor, className: "text-sm font-medium", children: props.label }), _jsxs("div", { className: "relative", children: [props.icon && (_jsx("span", { className: "pointer-events-none absolute top-2.5 left-3 text-muted-foreground [&_svg]:size-4", "aria-hidden": true, children: props.icon })), props.children] })] }));
}
function NoTicker() {
    return (_jsxs("div", { className: "flex h-full min-h-[24rem] flex-col items-center justify-center gap-4 p-8 text-center", children: [_jsx("div", { className: "flex size-16 items-center justify-center rounded-full bg-muted", children: _jsx(Building2, { className: "size-8 text-muted-foreground", "aria-hidden": true }) }), _jsx("h2", { className: "text-xl font-semibold", children: "Tidak Ada Klien Terpilih" }), _jsx("p", { className: "max-w-md text-sm text-muted-foreground", children: "Silakan pilih klien terlebih dahulu melalui panel kiri untuk melihat atau mengubah informasi detail perusahaan." })] }));
}
