import { Calculator, Database, FileBarChart, FileText, Info, Receipt, Settings } from "lucide-react";
export const TAX_MODULE_GROUPS = [
    {
        title: "Kepatuhan Pajak",
        items: [
            { label: "SPT Masa PPN", path: "/spt-masa-ppn", icon: Receipt },
            { label: "SPT Tahunan", path: "/spt-tahunan", icon: FileText },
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
export const CONFIGURATION_GROUPS = [
    {
        title: "Pengaturan Sistem",
        items: [
            { label: "Data", path: "/settings/data", icon: Database },
            { label: "Tentang", path: "/settings/about", icon: Info },
        ],
    },
];
