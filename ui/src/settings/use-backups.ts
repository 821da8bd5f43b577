import { useEffect, useState } from "react";
import { toast } from "@/shell/notify";
import { backupStore, checkRestoreFile, listBackups, restoreStore, type BackupFile } from "@/data/backups";
import { openFileDialog, saveFileDialog } from "@/data/files-and-print";
import { plainError } from "@/data/error-text";
import { reloadPage } from "./reload-page";
import { defaultBackupName, fileName } from "./backup-format";

const DB_FILTER = [{ name: "Basis data Fiskora", extensions: ["db"] }];
// A restore reloads the page; its success toast is shown by the page that loads.
export const RESTORED_NOTICE_KEY = "fiskora:restored-from";

export interface BackupActions {
  backups: BackupFile[] | null;
  listError: string | null;
  busy: boolean;
  /** The backup the user is asked about before it replaces the store. */
  confirming: BackupFile | null;
  setConfirming: (file: BackupFile | null) => void;
  backupNow: () => Promise<void>;
  chooseFile: () => Promise<void>;
  restore: (file: BackupFile) => Promise<void>;
}

/** The data page's work: the list of automatic backups, a backup now, and a restore. */
export function useBackups(): BackupActions {
  const [backups, setBackups] = useState<BackupFile[] | null>(null);
  const [listError, setListError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [confirming, setConfirming] = useState<BackupFile | null>(null);

  async function loadBackups() {
    try {
      setBackups(await listBackups());
      setListError(null);
    } catch (error) {
      setListError(plainError(error));
    }
  }

  useEffect(() => {
    void loadBackups();
    const restored = sessionStorage.getItem(RESTORED_NOTICE_KEY);
    if (restored) {
      sessionStorage.removeItem(RESTORED_NOTICE_KEY);
      toast.success("Data berhasil dipulihkan", { description: `Dari ${restored}` });
    }
  }, []);

  async function backupNow() {
    if (busy) return;
    setBusy(true);
    try {
      const path = await saveFileDialog({
        title: "Cadangkan Data",
        defaultName: defaultBackupName(new Date()),
        filters: DB_FILTER,
      });
      if (!path) return;
      const written = await backupStore(path);
      toast.success("Cadangan tersimpan", { description: written });
    } catch (error) {
      toast.error("Gagal mencadangkan data", { description: plainError(error) });
    } finally {
      setBusy(false);
    }
  }

  async function chooseFile() {
    if (busy) return;
    setBusy(true);
    try {
      const path = await openFileDialog({ title: "Pulihkan Data", filters: DB_FILTER });
      if (!path) return;
      setConfirming(await checkRestoreFile(path));
    } catch (error) {
      toast.error("Berkas tidak dapat dipulihkan", { description: plainError(error) });
    } finally {
      setBusy(false);
    }
  }

  async function restore(file: BackupFile) {
    setBusy(true);
    try {
      await restoreStore(file.path);
      sessionStorage.setItem(RESTORED_NOTICE_KEY, fileName(file.path));
      setConfirming(null);
      // Every view, cache and the ticker list start again from the restored store.
      reloadPage();
    } catch (error) {
      toast.error("Pemulihan gagal", { description: plainError(error) });
      setConfirming(null);
      void loadBackups();
    } finally {
      setBusy(false);
    }
  }

  return { backups, listError, busy, confirming, setConfirming, backupNow, chooseFile, restore };
}
