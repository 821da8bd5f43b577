import { Banknote, Calculator, Database, FileBarChart, FileText, Info, Receipt, Server, Settings, type LucideIcon } from "lucide-react";
import { ROUTES } from "./routes";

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
      { label: "SPT Masa PPN", path: ROUTES.sptMasaPpn, icon: Receipt },
      { label: "SPT Tahunan", path: ROUTES.sptTahunan, icon: FileText },
      { label: "Pembayaran Pajak", path: ROUTES.pembayaranPajak, icon: Banknote },
    ],
  },
  {
    title: "Analisis Keuangan",
    items: [
      { label: "Equalisasi", path: ROUTES.equalisasi, icon: Calculator },
      { label: "Rasio Keuangan", path: ROUTES.ratio, icon: FileBarChart },
    ],
  },
  {
    title: "Klien",
    items: [{ label: "Info Klien", path: ROUTES.clientSettings, icon: Settings }],
  },
];

export const CONFIGURATION_GROUPS: NavGroup[] = [
  {
    title: "Pengaturan Sistem",
    items: [
      { label: "Data", path: ROUTES.dataSettings, icon: Database },
      { label: "Mode Kantor", path: ROUTES.firmSettings, icon: Server },
      { label: "Tentang", path: ROUTES.aboutSettings, icon: Info },
    ],
  },
];
