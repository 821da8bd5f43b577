import { useEffect, useState } from "react";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "./ui/dialog";

interface Shortcut {
  keys: string;
  what: string;
}

/** Every key the program answers, as the help panel lists them. */
export const SHORTCUT_GROUPS: ReadonlyArray<{ title: string; items: readonly Shortcut[] }> = [
  {
    title: "Umum",
    items: [
      { keys: "F1 atau ?", what: "Daftar pintasan ini" },
      { keys: "Ctrl+K", what: "Cari klien (nama, kode atau NPWP) atau tampilan" },
      { keys: "Ctrl+1 … Ctrl+9", what: "Pindah ke klien ke-1 sampai ke-9" },
      { keys: "Ctrl+B", what: "Buka atau tutup panel" },
      { keys: "D", what: "Ganti tema terang atau gelap" },
      { keys: "Ctrl+R", what: "Muat ulang halaman (perubahan yang belum disimpan ditanyakan dulu)" },
    ],
  },
  {
    title: "Kertas kerja",
    items: [
      { keys: "Ctrl+E", what: "Beralih antara Lihat dan Ubah" },
      { keys: "Ctrl+S", what: "Simpan semua perubahan" },
      { keys: "Ctrl+Z", what: "Urungkan" },
      { keys: "Ctrl+Y atau Ctrl+Shift+Z", what: "Ulangi" },
      { keys: "Ctrl+Shift+T", what: "Daftar temuan kertas kerja" },
    ],
  },
  {
    title: "Tabel",
    items: [
      { keys: "Panah", what: "Pindah sel" },
      { keys: "Shift+Panah", what: "Perluas pilihan sel" },
      { keys: "Home / End", what: "Sel pertama / terakhir di baris" },
      { keys: "Ctrl+Home / Ctrl+End", what: "Sel pertama / terakhir tabel" },
      { keys: "Ctrl+Panah", what: "Ke tepi tabel searah panah" },
      { keys: "Enter atau F2", what: "Ubah sel terpilih" },
      { keys: "Ketik huruf atau angka", what: "Mulai mengisi sel dengan yang diketik" },
      { keys: "Enter / Tab di dalam sel", what: "Simpan isian dan pindah ke bawah / kanan" },
      { keys: "Esc di dalam sel", what: "Batalkan isian" },
      { keys: "Tab / Shift+Tab", what: "Sel berikut / sebelumnya; di tepi tabel keluar dari tabel" },
      { keys: "Esc", what: "Keluar dari tabel ke tombol halaman" },
      { keys: "Delete atau Backspace", what: "Jadikan 0 angka terpilih" },
      { keys: "Ctrl+C / Ctrl+V", what: "Salin / tempel blok sel (dari dan ke lembar kerja)" },
      { keys: "Ctrl+H", what: "Riwayat nilai sel" },
    ],
  },
];

function typingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName)) return true;
  // A grid takes "?" as the start of a cell's text.
  return target.closest("[role='grid'], [role='listbox'], [role='combobox']") !== null;
}

/** F1, or "?" outside a field: the panel that lists every shortcut. */
export function ShortcutsHelp() {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const help = e.key === "F1" || (e.key === "?" && !e.ctrlKey && !e.altKey && !e.metaKey && !typingTarget(e.target));
      if (!help || e.defaultPrevented) return;
      e.preventDefault();
      setOpen(true);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
  return (
    <Dialog open={open} onOpenChange={setOpen}>
      <DialogContent className="max-h-[90vh] max-w-2xl overflow-y-auto" aria-describedby="shortcuts-text">
        <DialogHeader>
          <DialogTitle>Pintasan Keyboard</DialogTitle>
          <DialogDescription id="shortcuts-text">Semua pekerjaan dapat dilakukan dengan keyboard.</DialogDescription>
        </DialogHeader>
        {SHORTCUT_GROUPS.map((group) => (
          <section key={group.title} aria-label={group.title}>
            <h3 className="mb-1 text-sm font-bold">{group.title}</h3>
            <dl className="grid grid-cols-[minmax(10rem,auto)_1fr] gap-x-4 gap-y-1 text-sm">
              {group.items.map((s) => (
                <div key={s.keys} className="contents">
                  <dt>
                    <kbd className="rounded border bg-muted px-1.5 py-0.5 font-sans text-xs font-semibold">{s.keys}</kbd>
                  </dt>
                  <dd className="text-muted-foreground">{s.what}</dd>
                </div>
              ))}
            </dl>
          </section>
        ))}
      </DialogContent>
    </Dialog>
  );
}
