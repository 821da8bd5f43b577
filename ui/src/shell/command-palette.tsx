import { Command } from "cmdk";
import { Archive, Building2, Plus, Search } from "lucide-react";
import type { ReactNode } from "react";
import { useNavigate } from "./router";
import { useClientDialogs } from "./client-dialogs";
import { normalCode } from "./client-rules";
import { CONFIGURATION_GROUPS, TAX_MODULE_GROUPS } from "./nav-items";
import { paletteScore } from "./palette-search";
import { useTickerStore } from "./ticker-store";

const VIEWS = [...TAX_MODULE_GROUPS, ...CONFIGURATION_GROUPS].flatMap((g) => g.items.map((item) => ({ ...item, group: g.title })));

const ITEM =
  "flex cursor-pointer items-center gap-3 rounded-md px-3 py-2 text-sm outline-none data-[selected=true]:bg-accent data-[selected=true]:text-accent-foreground";
const GROUP =
  "px-1 py-1 [&_[cmdk-group-heading]]:px-2 [&_[cmdk-group-heading]]:py-1.5 [&_[cmdk-group-heading]]:text-[11px] [&_[cmdk-group-heading]]:font-bold [&_[cmdk-group-heading]]:tracking-wider [&_[cmdk-group-heading]]:text-muted-foreground [&_[cmdk-group-heading]]:uppercase";

/** It finds clients by code, name or NPWP and views by name; the layout opens it on Ctrl+K. */
export function CommandPalette({ open, onOpenChange }: { open: boolean; onOpenChange(open: boolean): void }) {
  const { tickers, activeTicker, switchTo } = useTickerStore();
  const { openAddClient, openArchive, confirmArchive } = useClientDialogs();
  const navigate = useNavigate();

  const run = (action: () => void) => () => {
    onOpenChange(false);
    action();
  };

  return (
    <Command.Dialog
      open={open}
      onOpenChange={onOpenChange}
      label="Cari klien atau tampilan"
      filter={(_value, search, keywords) => paletteScore(search, keywords ?? [])}
      loop
      overlayClassName="fixed inset-0 z-50 bg-black/50"
      contentClassName="fixed top-[12vh] left-1/2 z-50 w-[min(36rem,calc(100vw-2rem))] -translate-x-1/2 overflow-hidden rounded-xl border bg-popover text-popover-foreground shadow-2xl"
    >
      <div className="flex items-center gap-2 border-b px-3">
        <Search className="size-4 shrink-0 text-muted-foreground" aria-hidden />
        <Command.Input
          placeholder="Cari klien (kode, nama, NPWP) atau tampilan..."
          className="h-12 w-full bg-transparent text-sm outline-none placeholder:text-muted-foreground"
        />
      </div>
      <Command.List className="max-h-[min(24rem,60vh)] overflow-y-auto p-1">
        <Command.Empty className="px-3 py-6 text-center text-sm text-muted-foreground">Tidak ada yang cocok.</Command.Empty>
        <Command.Group heading="Klien" className={GROUP}>
          {tickers.map((t) => {
            const code = normalCode(t.ticker);
            return (
              <Command.Item
                key={t.id}
                value={`client:${t.id}`}
                keywords={[code, t.nama_perusahaan, t.npwp ?? ""]}
                onSelect={run(() => void switchTo(t.id))}
                className={ITEM}
              >
                <span className="w-14 shrink-0 font-bold">{code}</span>
                <span className="min-w-0 flex-1 truncate">{t.nama_perusahaan}</span>
                {activeTicker?.id === t.id && <span className="text-xs text-muted-foreground">aktif</span>}
              </Command.Item>
            );
          })}
        </Command.Group>
        <Command.Group heading="Tampilan" className={GROUP}>
          {VIEWS.map((v) => {
            const Icon = v.icon;
            return (
              <Command.Item
                key={v.path}
                value={`view:${v.path}`}
                keywords={[v.label, v.group]}
                onSelect={run(() => navigate(v.path))}
                className={ITEM}
              >
                <Icon className="size-4 text-muted-foreground" aria-hidden />
                {v.label}
              </Command.Item>
            );
          })}
        </Command.Group>
        <Command.Group heading="Tindakan" className={GROUP}>
          <Action value="action:add" keywords={["Tambah Klien", "baru"]} onSelect={run(openAddClient)} icon={<Plus />}>
            Tambah Klien
          </Action>
          <Action value="action:archive-list" keywords={["Arsip Klien", "pulihkan"]} onSelect={run(openArchive)} icon={<Archive />}>
            Arsip Klien
          </Action>
          {activeTicker && (
            <Action
              value="action:archive-active"
              keywords={["Arsipkan klien aktif", normalCode(activeTicker.ticker)]}
              onSelect={run(() => confirmArchive(activeTicker))}
              icon={<Building2 />}
            >
              Arsipkan {normalCode(activeTicker.ticker)}
            </Action>
          )}
        </Command.Group>
      </Command.List>
    </Command.Dialog>
  );
}

function Action(props: { value: string; keywords: string[]; onSelect(): void; icon: ReactNode; children: ReactNode }) {
  return (
    <Command.Item value={props.value} keywords={props.keywords} onSelect={props.onSelect} className={ITEM}>
      <span className="text-muted-foreground [&_svg]:size-4" aria-hidden>
        {props.icon}
      </span>
      {props.children}
    </Command.Item>
  );
}
