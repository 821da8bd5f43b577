import { Monitor, Moon, Sun } from "lucide-react";
import { useTheme } from "@/shell/theme-provider";
import type { ThemeMode } from "@/shell/theme";
import { Button } from "@/shell/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/shell/ui/card";

const CHOICES: ReadonlyArray<{ mode: ThemeMode; label: string; icon: typeof Sun }> = [
  { mode: "light", label: "Terang", icon: Sun },
  { mode: "dark", label: "Gelap", icon: Moon },
  { mode: "system", label: "Ikuti Sistem", icon: Monitor },
];

/** The theme, chosen here as well as with the "D" key. */
export function ThemeCard() {
  const { mode, setMode } = useTheme();
  return (
    <Card>
      <CardHeader>
        <CardTitle>Tampilan</CardTitle>
        <CardDescription>Tema terang atau gelap. Tombol D di mana saja juga menggantinya.</CardDescription>
      </CardHeader>
      <CardContent>
        <div role="radiogroup" aria-label="Tema" className="flex flex-wrap gap-2">
          {CHOICES.map(({ mode: choice, label, icon: Icon }) => (
            <Button
              key={choice}
              role="radio"
              aria-checked={mode === choice}
              variant={mode === choice ? "default" : "outline"}
              size="sm"
              onClick={() => setMode(choice)}
            >
              <Icon />
              {label}
            </Button>
          ))}
        </div>
      </CardContent>
    </Card>
  );
}
