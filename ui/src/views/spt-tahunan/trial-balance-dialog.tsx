// The body of the "Impor Neraca Saldo" dialog: the file's summary and refused
// rows, the year, the mapping of accounts to rows, and the resulting statement
// beside the stored one.

import type { TrialBalance } from "@/data/trial-balance";
import { YEARS } from "@/data/periods";
import { Input } from "@/shell/ui/input";
import { formatAmount } from "@/views/shared/formats";
import { TAHUNAN_ROWS } from "./tahunan-rows";
import { tahunanCellValue, type TahunanDocument } from "./tahunan-document";
import { MAPPING_TARGETS, type MappingResult } from "./trial-balance-mapping";

const STATEMENT_ROWS = TAHUNAN_ROWS.filter((row) => row.type === "number" && row.id.startsWith("laporan_keuangan."));

export const SIGN_TEXT =
  "Saldo akun = debit − kredit. Peredaran Usaha, Penghasilan Luar Usaha, Penghasilan Final dan Penyesuaian Fiskal " +
  "Negatif bersaldo normal kredit: angkanya kredit − debit. Baris lain bersaldo normal debit: debit − kredit.";

function FileSummary({ balance }: { balance: TrialBalance }) {
  return (
    <div>
      <p>
        {balance.file.name}
        {balance.file.sheet ? ` (sheet ${balance.file.sheet})` : ""} · {balance.accounts.length} akun · judul kolom di baris{" "}
        {balance.header_row} ({balance.columns.join(", ")}) · debit {formatAmount(balance.total_debit)}, kredit{" "}
        {formatAmount(balance.total_kredit)}
      </p>
      {balance.refused_count > 0 && (
        <div className="text-destructive">
          <p className="font-medium">
            {balance.refused_count} baris ditolak (perbaiki berkasnya; tidak ada yang diterapkan selama ada yang ditolak):
          </p>
          <ul className="list-disc pl-5" aria-label="Baris ditolak">
            {balance.refused.map((r) => (
              <li key={r.baris}>{r.alasan}</li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}

function MappingTable({
  rules,
  setRule,
  result,
}: {
  rules: Readonly<Record<string, string>>;
  setRule: (rowId: string, text: string) => void;
  result: MappingResult;
}) {
  const mapped = new Map(result.rows.map((r) => [r.target.rowId, r]));
  return (
    <table className="w-full table-fixed text-sm [&_td]:px-2 [&_th]:px-2" aria-label="Pemetaan akun">
      <colgroup>
        <col className="w-[38%]" />
        <col className="w-[32%]" />
        <col className="w-[8%]" />
        <col className="w-[22%]" />
      </colgroup>
      <thead>
        <tr className="border-b text-muted-foreground">
          <th className="py-1 text-left font-medium">Baris SPT Tahunan</th>
          <th className="text-left font-medium">Akun atau rentang</th>
          <th className="text-right font-medium">Akun</th>
          <th className="text-right font-medium">Jumlah</th>
        </tr>
      </thead>
      <tbody>
        {MAPPING_TARGETS.map((target, i) => {
          const row = mapped.get(target.rowId);
          return (
            <tr key={target.rowId} data-row={target.rowId}>
              <td className="py-0.5">
                {target.label} <span className="text-xs text-muted-foreground">(normal {target.side})</span>
              </td>
              <td>
                <Input
                  className="h-7 w-full min-w-28"
                  placeholder={i === 0 ? "mis. 4000-4999, 7100" : undefined}
                  aria-label={`Akun ${target.label}`}
                  value={rules[target.rowId] ?? ""}
                  onChange={(e) => setRule(target.rowId, e.target.value)}
                />
              </td>
              <td className="text-right tabular-nums">{row ? row.accounts.length : ""}</td>
              <td className="text-right tabular-nums">{row ? formatAmount(row.amount) : ""}</td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}

function PreviewTable({ year, stored, next }: { year: number; stored: TahunanDocument | undefined; next: TahunanDocument | undefined }) {
  const rows = STATEMENT_ROWS.filter((row) => row.isCalculated || tahunanCellValue(stored, row) !== 0 || tahunanCellValue(next, row) !== 0);
  return (
    <table className="w-full text-right text-sm tabular-nums [&_td]:px-2 [&_th]:px-2" aria-label="Pratinjau SPT Tahunan">
      <thead>
        <tr className="border-b text-muted-foreground">
          <th className="py-1 text-left font-medium">Baris</th>
          <th className="font-medium">Tersimpan {year}</th>
          <th className="font-medium">Dari neraca saldo</th>
        </tr>
      </thead>
      <tbody>
        {rows.map((row) => {
          const before = tahunanCellValue(stored, row);
          const after = tahunanCellValue(next, row);
          return (
            <tr key={row.id} data-row={row.id} className={row.isCalculated ? "font-medium" : undefined}>
              <td className="py-0.5 text-left">{row.uraian}</td>
              <td data-col="tersimpan">{stored === undefined ? "-" : formatAmount(before)}</td>
              <td data-col="baru" className={before !== after ? "text-primary" : undefined}>
                {next === undefined ? "-" : formatAmount(after)}
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}

export interface TrialBalanceBodyProps {
  balance: TrialBalance;
  year: number;
  setYear: (year: number) => void;
  rules: Readonly<Record<string, string>>;
  setRule: (rowId: string, text: string) => void;
  result: MappingResult;
  stored: TahunanDocument | undefined;
  next: TahunanDocument | undefined;
}

export function TrialBalanceBody({ balance, year, setYear, rules, setRule, result, stored, next }: TrialBalanceBodyProps) {
  return (
    <div className="flex max-h-[65vh] flex-col gap-3 overflow-y-auto text-sm">
      <FileSummary balance={balance} />
      <label className="flex items-center gap-2">
        Tahun pajak
        <select
          className="rounded border bg-background px-2 py-1"
          aria-label="Tahun pajak"
          value={year}
          onChange={(e) => setYear(Number(e.target.value))}
        >
          {YEARS.map((y) => (
            <option key={y} value={y}>
              {y}
            </option>
          ))}
        </select>
      </label>
      <p className="text-muted-foreground" data-testid="sign-convention">
        {SIGN_TEXT}
      </p>
      {result.errors.length > 0 && (
        <ul className="list-disc pl-5 text-destructive" aria-label="Kesalahan pemetaan">
          {result.errors.map((e) => (
            <li key={e}>{e}</li>
          ))}
        </ul>
      )}
      <div className="grid items-start gap-4 lg:grid-cols-[minmax(0,3fr)_minmax(0,2fr)]">
        <MappingTable rules={rules} setRule={setRule} result={result} />
        <PreviewTable year={year} stored={stored} next={next} />
      </div>
      {result.unmapped.length > 0 && (
        <details>
          <summary className="cursor-pointer">Akun tidak dipetakan ({result.unmapped.length})</summary>
          <ul className="pl-5" aria-label="Akun tidak dipetakan">
            {result.unmapped.map((a) => (
              <li key={a.akun}>
                {a.akun} {a.nama}: {formatAmount(a.saldo)}
              </li>
            ))}
          </ul>
        </details>
      )}
    </div>
  );
}
