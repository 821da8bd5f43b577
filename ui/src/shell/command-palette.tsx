import { Archive, Building2, Plus, Search } from "lucide-react";
import { useEffect, useId, useMemo, useState, type KeyboardEvent, type ReactNode } from "react";
import type { UserTicker } from "@/data/schemas";
import { useClientDialogs } from "./client-dialogs";
import { normalCode } from "./client-rules";
import { CONFIGURATION_GROUPS, TAX_MODULE_GROUPS } from "./nav-items";
import { paletteScore } from "./palette-search";
import { useNavigate } from "./router";
import { useTickerStore } from "./ticker-store";
import { DialogLayer } from "./ui/dialog";

const VIEWS = [...TAX_MODULE_GROUPS, ...CONFIGURATION_GROUPS].flatMap((g) => g.items.map((item) => ({ ...item, group: g.title })));

const LABEL = "Cari klien atau tampilan";
const ITEM =
  "flex cursor-pointer items-center gap-3 rounded-md px-3 py-2 text-sm outline-none data-[selected=true]:bg-accent data-[selected=true]:text-accent-foreground";
const ICON = "size-4 text-muted-foreground";

interface Entry {
  id: string;
  group: "Klien" | "Tampilan" | "Tindakan";
  keywords: string[];
  run(): void;
  content: ReactNode;
}

interface Found extends Entry {
  score: number;
}

/**
 * The entries that match `search`: the groups in order of their best match, within a group the
 * best matches first, equal ones in their own order.
 */
function found(entries: Entry[], search: string): Found[] {
  const scored = entries.map((e) => ({ ...e, score: paletteScore(search, e.keywords) })).filter((e) => e.score > 0);
  const groups = [...new Set(scored.map((e) => e.group))];
  const best = (g: string) => Math.max(...scored.filter((e) => e.group === g).map((e) => e.score));
  return groups
    .sort((a, b) => best(b) - best(a))
    .flatMap((g) => scored.filter((e) => e.group === g).sort((a, b) => b.score - a.score));
}

/** It finds clients by code, name or NPWP and views by name; the layout opens it on Ctrl+K. */
export function CommandPalette({ open, onOpenChange }: { open: boolean; onOpenChange(open: boolean): void }) {
  return open ? <Palette close={() => onOpenChange(false)} /> : null;
}

function clientEntry(t: UserTicker, active: boolean, switchTo: (id: string) => unknown): Entry {
  const code = normalCode(t.ticker);
  return {
    id: `client:${t.id}`,
    group: "Klien",
    keywords: [code, t.nama_perusahaan, t.npwp ?? ""],
    run: () => void switchTo(t.id),
    content: (
      <>
        <span className="w-14 shrink-0 font-bold">{code}</span>
        <span className="min-w-0 flex-1 truncate">{t.nama_perusahaan}</span>
        {active && <span className="text-xs text-muted-foreground">aktif</span>}
      </>
    ),
  };
}

function viewEntry(v: (typeof VIEWS)[number], navigate: (path: string) => void): Entry {
  const Icon = v.icon;
  return {
    id: `view:${v.path}`,
    group: "Tampilan",
    keywords: [v.label, v.group],
    run: () => navigate(v.path),
    content: (
      <>
        <Icon className={ICON} aria-hidden />
        {v.label}
      </>
    ),
  };
}

function actionEntry(key: string, keywords: string[], run: () => void, icon: ReactNode, label: ReactNode): Entry {
  return {
    id: `action:${key}`,
    group: "Tindakan",
    keywords,
    run,
    content: (
      <>
        <span className="text-muted-foreground [&_svg]:size-4" aria-hidden>
          {icon}
        </span>
        {label}
      </>
    ),
  };
}

/** Every client, every view and the client actions, in the order they are listed. */
function usePaletteEntries(): Entry[] {
  const { tickers, activeTicker, switchTo } = useTickerStore();
  const { openAddClient, openArchive, confirmArchive } = useClientDialogs();
  const navigate = useNavigate();
  return useMemo((): Entry[] => {
    const clients = tickers.map((t) => clientEntry(t, activeTicker?.id === t.id, switchTo));
    const views = VIEWS.map((v) => viewEntry(v, navigate));
    const actions = [
      actionEntry("add", ["Tambah Klien", "baru"], openAddClient, <Plus />, "Tambah Klien"),
      actionEntry("archive-list", ["Arsip Klien", "pulihkan"], openArchive, <Archive />, "Arsip Klien"),
    ];
    if (activeTicker) {
      const code = normalCode(activeTicker.ticker);
      actions.push(actionEntry("archive-active", ["Arsipkan klien aktif", code], () => confirmArchive(activeTicker), <Building2 />, `Arsipkan ${code}`));
    }
    return [...clients, ...views, ...actions];
  }, [tickers, activeTicker, switchTo, navigate, openAddClient, openArchive, confirmArchive]);
}

/**
 * The search, the entries it finds and which of them is selected: the arrows wrap round, Home
 * and End go to the ends, Enter runs the selected entry after closing the palette.
 */
function usePaletteSearch(close: () => void) {
  const entries = usePaletteEntries();
  const [search, setSearch] = useState("");
  const [selected, setSelected] = useState(0);
  const id = useId();

  const shown = found(entries, search);
  const current = shown.length === 0 ? -1 : Math.min(selected, shown.length - 1);
  const optionId = (i: number) => `${id}-option-${i}`;

  const run = (entry: Found) => {
    close();
    entry.run();
  };

  const keys = (e: KeyboardEvent<HTMLInputElement>) => {
    const n = shown.length;
    if (e.key === "ArrowDown" && n > 0) setSelected((current + 1) % n);
    else if (e.key === "ArrowUp" && n > 0) setSelected((current - 1 + n) % n);
    else if (e.key === "Home" && n > 0) setSelected(0);
    else if (e.key === "End" && n > 0) setSelected(n - 1);
    else if (e.key === "Enter" && current >= 0) run(shown[current]!);
    else return;
    e.preventDefault();
  };

  const searchFor = (text: string) => {
    setSearch(text);
    setSelected(0);
  };

  useEffect(() => document.getElementById(`${id}-option-${current}`)?.scrollIntoView({ block: "nearest" }), [id, current]);

  return { id, search, searchFor, keys, shown, current, optionId, select: setSelected, run };
}

type PaletteSearch = ReturnType<typeof usePaletteSearch>;

function Palette({ close }: { close(): void }) {
  const palette = usePaletteSearch(close);
  return (
    <DialogLayer
      onEscape={close}
      onOutside={close}
      aria-label={LABEL}
      className="fixed top-[12vh] left-1/2 z-50 w-[min(36rem,calc(100vw-2rem))] -translate-x-1/2 overflow-hidden rounded-xl border bg-popover text-popover-foreground shadow-2xl"
    >
      <PaletteInput palette={palette} />
      <PaletteList palette={palette} />
    </DialogLayer>
  );
}

function PaletteInput({ palette: { id, search, searchFor, keys, current, optionId } }: { palette: PaletteSearch }) {
  return (
    <div className="flex items-center gap-2 border-b px-3">
      <Search className="size-4 shrink-0 text-muted-foreground" aria-hidden />
      <input
        role="combobox"
        aria-label={LABEL}
        aria-expanded="true"
        aria-controls={`${id}-list`}
        aria-autocomplete="list"
        aria-activedescendant={current >= 0 ? optionId(current) : undefined}
        autoFocus
        value={search}
        onChange={(e) => searchFor(e.target.value)}
        onKeyDown={keys}
        placeholder="Cari klien (kode, nama, NPWP) atau tampilan..."
        className="h-12 w-full bg-transparent text-sm outline-none placeholder:text-muted-foreground"
      />
    </div>
  );
}

/** The found entries under the headings of their groups. */
function PaletteList({ palette: { id, shown, current, optionId, select, run } }: { palette: PaletteSearch }) {
  const groups = [...new Set(shown.map((e) => e.group))];
  return (
    <div id={`${id}-list`} role="listbox" aria-label={LABEL} className="max-h-[min(24rem,60vh)] overflow-y-auto p-1">
      {shown.length === 0 && <div className="px-3 py-6 text-center text-sm text-muted-foreground">Tidak ada yang cocok.</div>}
      {groups.map((group) => (
        <div key={group} role="group" aria-labelledby={`${id}-${group}`} className="px-1 py-1">
          <div id={`${id}-${group}`} className="px-2 py-1.5 text-[11px] font-bold tracking-wider text-muted-foreground uppercase">
            {group}
          </div>
          {shown.map((entry, i) =>
            entry.group !== group ? null : (
              <div
                key={entry.id}
                id={optionId(i)}
                role="option"
                aria-selected={i === current}
                data-selected={i === current}
                onPointerMove={() => i !== current && select(i)}
                onClick={() => run(entry)}
                className={ITEM}
              >
                {entry.content}
              </div>
            ),
          )}
        </div>
      ))}
    </div>
  );
}
