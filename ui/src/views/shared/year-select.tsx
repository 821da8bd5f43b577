import { YEARS } from "@/data/periods";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/shell/ui/select";

/** A drop-down of the working papers' years. */
export function YearSelect({ year, onChange, label }: { year: number; onChange: (year: number) => void; label: string }) {
  return (
    <Select value={String(year)} onValueChange={(v) => onChange(Number(v))}>
      <SelectTrigger aria-label={label}>
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        {YEARS.map((y) => (
          <SelectItem key={y} value={String(y)}>
            {y}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
