import { Calculator, Database, FileBarChart, FileText, Info, Receipt, Settings, type LucideIcon } from "lucide-react";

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
    title: "Tax Compliance",
    items: [
      { label: "SPT Masa PPN", path: "/spt-masa-ppn", icon: Receipt },
      { label: "SPT Tahunan", path: "/spt-tahunan", icon: FileText },
    ],
  },
  {
    title: "Financial Analysis",
    items: [
      { label: "Equalisasi", path: "/equalisasi", icon: Calculator },
      { label: "Ratio Dashboard", path: "/ratio", icon: FileBarChart },
    ],
  },
  {
    title: "Ticker Management",
    items: [{ label: "Ticker Info", path: "/settings/ticker", icon: Settings }],
  },
];

export const CONFIGURATION_GROUPS: NavGroup[] = [
  {
    title: "System Settings",
    items: [
      { label: "Data", path: "/settings/data", icon: Database },
      { label: "About", path: "/settings/about", icon: Info },
    ],
  },
];
