import { useEffect } from "react";
import { toast } from "@/shell/notify";
import { automaticBackupFailures } from "@/data/backups";

/** Shows a failed automatic backup (the host sends it at most once per run) as a warning toast. */
export function BackupFailureNotice() {
  useEffect(
    () =>
      automaticBackupFailures.on((message) => {
        toast.warning("Cadangan otomatis gagal", { description: message, duration: 10000 });
      }),
    [],
  );
  return null;
}
