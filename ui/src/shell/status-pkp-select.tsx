import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "./ui/select";

/** The VAT-registration status of a client: "pkp" or "non_pkp" (any other value shows the placeholder). */
export function StatusPkpSelect({ id, value, onChange }: { id: string; value: string; onChange(value: string): void }) {
  return (
    <Select value={value} onValueChange={onChange}>
      <SelectTrigger id={id} className="w-full">
        <SelectValue placeholder="Pilih status" />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value="pkp">Pengusaha Kena Pajak (PKP)</SelectItem>
        <SelectItem value="non_pkp">Non-PKP</SelectItem>
      </SelectContent>
    </Select>
  );
}
