// The conflict of a refused save: for every value that both the user and
// someone else changed, the two figures side by side, and the user keeps one
// of them per value before saving again. Values only one side changed are
// already merged and are not asked about.

import { useState } from "react";
import { Button } from "@/shell/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shell/ui/dialog";
import { conflictValue, type CellConflict, type Choice, type LeafPath } from "./conflict-merge";
import type { EditingSession } from "./use-editing-session";

const choiceId = (docIndex: number, conflict: CellConflict) => `${docIndex}:${JSON.stringify(conflict.path)}`;

function ConflictRows({ idOf, label, conflicts, chosen, onChoose }: {
  idOf: (conflict: CellConflict) => string;
  label: (conflict: CellConflict) => string;
  conflicts: readonly CellConflict[];
  chosen: (conflict: CellConflict) => Choice | undefined;
  onChoose: (conflict: CellConflict, choice: Choice) => void;
}) {
  return (
    <tbody>
      {conflicts.map((conflict) => {
        const name = label(conflict);
        const option = (choice: Choice, value: unknown) => (
          <td className="py-1.5 pr-3">
            <label className="flex items-center gap-2 tabular-nums">
              <input type="radio" name={idOf(conflict)} checked={chosen(conflict) === choice} onChange={() => onChoose(conflict, choice)} aria-label={`${name}: ${choice === "mine" ? "milik saya" : "dari server"}`} />
              {conflictValue(value)}
            </label>
          </td>
        );
        return (
          <tr key={JSON.stringify(conflict.path)} className="border-b last:border-0" data-conflict={name}>
            <th scope="row" className="py-1.5 pr-3 text-left font-normal">
              {name}
            </th>
            {option("mine", conflict.mine)}
            {option("server", conflict.server)}
          </tr>
        );
      })}
    </tbody>
  );
}

/** A value's place in its document, for a value that no row names. */
function pathLabel(path: LeafPath): string {
  return path.map((part) => part.replaceAll("_", " ")).join(" › ");
}

export function ConflictPanel<K, D>({ session, rowLabel }: { session: EditingSession<K, D>; rowLabel?: (key: K, path: LeafPath) => string | undefined }) {
  const label = (key: K, path: LeafPath) => session.cellLabel(key, path) ?? rowLabel?.(key, path) ?? pathLabel(path);
  const [choices, setChoices] = useState<ReadonlyMap<string, Choice>>(new Map());
  const documents = session.conflict;
  if (!documents) return null;
  const all = documents.flatMap((d, i) => d.merge.conflicts.map((c) => choiceId(i, c)));
  const undecided = all.some((id) => !choices.has(id));
  const chooseAll = (choice: Choice) => setChoices(new Map(all.map((id) => [id, choice])));
  const close = () => {
    setChoices(new Map());
    session.dismissConflict();
  };
  const saveAgain = () => {
    const picked = choices;
    setChoices(new Map());
    void session.resolveConflict((key, conflict) => picked.get(choiceId(documents.findIndex((d) => d.key === key), conflict)) ?? "mine");
  };

  return (
    <Dialog open onOpenChange={(open) => !open && close()}>
      <DialogContent role="alertdialog" showClose={false} aria-describedby="conflict-text" className="max-w-2xl">
        <DialogHeader>
          <DialogTitle>Data ini diubah orang lain</DialogTitle>
          <DialogDescription id="conflict-text">
            Setelah Anda mulai mengubah, rekan Anda menyimpan perubahan pada dokumen yang sama, jadi tidak ada yang disimpan. Perubahan lain
            dari kedua pihak sudah digabung. {all.length > 0 ? "Pilih nilai yang dipakai untuk setiap sel di bawah, lalu simpan lagi." : "Tidak ada sel yang diubah kedua pihak; simpan lagi untuk menyimpan perubahan Anda."}
          </DialogDescription>
        </DialogHeader>
        <div className="max-h-96 overflow-auto">
          {documents.map((d, i) =>
            d.merge.conflicts.length === 0 ? null : (
              <table key={i} className="mb-3 w-full text-sm" aria-label={session.keyLabel(d.key)}>
                <caption className="mb-1 text-left font-semibold">{session.keyLabel(d.key)}</caption>
                <thead>
                  <tr className="border-b text-left text-muted-foreground">
                    <th className="py-1 font-medium">Sel</th>
                    <th className="py-1 font-medium">Nilai Anda</th>
                    <th className="py-1 font-medium">Nilai di server</th>
                  </tr>
                </thead>
                <ConflictRows
                  idOf={(c) => choiceId(i, c)}
                  label={(c) => label(d.key, c.path)}
                  conflicts={d.merge.conflicts}
                  chosen={(c) => choices.get(choiceId(i, c))}
                  onChoose={(c, choice) => setChoices((m) => new Map(m).set(choiceId(i, c), choice))}
                />
              </table>
            ),
          )}
        </div>
        <DialogFooter className="flex-wrap gap-2">
          {all.length > 0 && (
            <>
              <Button variant="outline" onClick={() => chooseAll("mine")}>
                Semua milik saya
              </Button>
              <Button variant="outline" onClick={() => chooseAll("server")}>
                Semua dari server
              </Button>
            </>
          )}
          <Button variant="ghost" onClick={close}>
            Nanti
          </Button>
          <Button disabled={undecided || session.isSaving} onClick={saveAgain}>
            Simpan lagi
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
