import { Banknote, Calculator, Database, FileBarChart, FileText, Info, Receipt, Server, Settings, type LucideIcon } from "lucide-react";

export interface NavItem {
  label: string;
  path: string;
  icon: LucideIcon;
}

export interface NavGroup {
  title: string;
  items: NavItem[];
}

export const TAX_MODULE_GROUPS: NavGroup[] = [
  {
    title: "Kepatuhan Pajak",
    items: [
      { label: "SPT Masa PPN", path: "/spt-masa-ppn", icon: Receipt },
      { label: "SPT Tahunan", path: "/spt-tahunan", icon: FileText },
      { label: "Pembayaran Pajak", path: "/pembayaran-pajak", icon: Banknote },
    ],
  },
  {
    title: "Analisis Keuangan",
    items: [
      { label: "Equalisasi", path: "/equalisasi", icon: Calculator },
      { label: "Rasio Keuangan", path: "/ratio", icon: FileBarChart },
    ],
  },
  {
    title: "Klien",
    items: [{ label: "Info Klien", path: "/settings/ticker", icon: Settings }],
  },
];

export const CONFIGURATION_GROUPS: NavGroup[] = [
  {
    title: "Pengaturan Sistem",
    items: [
      { label: "Data", path: "/settings/data", icon: Database },
      { label: "Mode Kantor", path: "/settings/firm", icon: Server },
      { label: "Tentang", path: "/settings/about", icon: Info },
    ],
  },
];
