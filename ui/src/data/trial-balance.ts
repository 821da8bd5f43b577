// The core command behind "Impor Neraca Saldo": the accounts of a trial balance
// file (`read_trial_balance`), with the rows it refused and why. It reads only.
import * as z from "zod/mini";
import { invoke } from "./bridge";
import { checked } from "./invoice-import";

const AccountSchema = z.object({
  baris: z.number(),
  akun: z.string(),
  nama: z.string(),
  debit: z.number(),
  kredit: z.number(),
  /** Debit minus credit. */
  saldo: z.number(),
});

export const TrialBalanceSchema = z.object({
  file: z.object({ name: z.string(), path: z.string(), sha256: z.string(), format: z.string(), sheet: z.string() }),
  header_row: z.number(),
  basis: z.enum(["saldo", "debit_kredit"]),
  columns: z.array(z.string()),
  accounts: z.array(AccountSchema),
  total_debit: z.number(),
  total_kredit: z.number(),
  refused_count: z.number(),
  refused: z.array(z.object({ baris: z.number(), alasan: z.string() })),
});

export type TrialBalance = z.infer<typeof TrialBalanceSchema>;
export type TrialAccount = z.infer<typeof AccountSchema>;

export function readTrialBalance(tickerId: string, path: string): Promise<TrialBalance> {
  return checked(TrialBalanceSchema, invoke("read_trial_balance", { tickerId, path }));
}
