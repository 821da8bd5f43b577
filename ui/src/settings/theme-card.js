import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { Monitor, Moon, Sun } from "lucide-react";
import { useTheme } from "@/shell/theme-provider";
import { Button } from "@/shell/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/shell/ui/card";
const CHOICES = [
    { mode: "light", label: "Terang", icon: Sun },
    { mode: "dark", label: "Gelap", icon: Moon },
    { mode: "system", label: "Ikuti Sistem", icon: Monitor },
];
/** The theme, chosen here as well as with the "D" key. */
export function ThemeCard() {
    const { mode, setMode } = useTheme();
    return (_jsxs(Card, { children: [_jsxs(CardHeader, { children: [_jsx(CardTitle, { children: "Tampilan" }), _jsx(CardDescription, { children: "Tema terang atau gelap. Tombol D di mana saja juga menggantinya." })] }), _jsx(CardContent, { children: _jsx("div", { role: "radiogroup", "aria-label": "Tema", className: "flex flex-wrap gap-2", children: CHOICES.map(({ mode: choice, label, icon: Icon }) => (_jsxs(Button, { role: "radio", "aria-checked": mode === choice, variant: mode === choice ? "default" : "outline", size: "sm", onClick: () => setMode(choice), children: [_jsx(Icon, {}), label] }, choice))) }) })] }));
}
