import { useEffect, useReducer, useRef, useState } from "react";
import { toast } from "@/shell/notify";
import { applyDownloadEvent, initialDownloadProgress, parseDownloadEvent } from "./download-progress";
import { reloadPage } from "./reload-page";
import { updateFailureText } from "./update-failure";
import { initialUpdateState, updateReducer, type UpdateAction, type UpdateState } from "./update-state";
import { checkForUpdate, downloadAndInstall, getAppVersion, restartApp } from "@/data/updater";

export interface UpdateFlow {
  version: string;
  state: UpdateState;
  dispatch: (action: UpdateAction) => void;
  runCheck: () => Promise<void>;
  runDownload: () => Promise<void>;
  relaunch: () => Promise<void>;
}

/** The about page's work: the installed version, the check, the download and the restart. */
export function useUpdateFlow(): UpdateFlow {
  const [version, setVersion] = useState("");
  const [state, dispatch] = useReducer(updateReducer, initialUpdateState);
  // The handlers read the latest state, not the one of the drawing they came from.
  const stateRef = useRef(state);
  stateRef.current = state;

  useEffect(() => {
    let live = true;
    void getAppVersion().then((v) => live && setVersion(v ?? "tidak diketahui"));
    return () => {
      live = false;
    };
  }, []);

  async function runCheck() {
    if (stateRef.current.checking || stateRef.current.downloading) return;
    dispatch({ type: "check-started" });
    try {
      const update = await checkForUpdate();
      if (update) {
        dispatch({ type: "check-found", update });
        return;
      }
      dispatch({ type: "check-ended" });
      toast.success("Aplikasi sudah menggunakan versi terbaru.");
    } catch (error) {
      console.error("Update check failed:", error);
      toast.error("Gagal memeriksa pembaruan", { description: updateFailureText(error) });
      dispatch({ type: "check-ended" });
    }
  }

  async function runDownload() {
    const current = stateRef.current;
    if (!current.offered || current.downloading) return;
    dispatch({ type: "download-started" });
    try {
      // The host installs the update of its most recent check, so ask again.
      const update = await checkForUpdate();
      if (!update) throw new Error("no update offered any more");
      let progress = initialDownloadProgress;
      await downloadAndInstall((message) => {
        const event = parseDownloadEvent(message);
        if (!event) return;
        progress = applyDownloadEvent(progress, event);
        if (event.event === "Started") {
          console.log(`started downloading ${progress.total ?? "an unknown number of"} bytes`);
        } else if (event.event === "Progress") {
          dispatch({ type: "progress", percent: progress.percent });
        } else {
          console.log("download finished");
          dispatch({ type: "download-finished" });
        }
      });
      // Settle even when the channel's "Finished" got lost.
      dispatch({ type: "download-finished" });
    } catch (error) {
      console.error("Download failed:", error);
      toast.error("Gagal mengunduh pembaruan.");
      dispatch({ type: "download-failed" });
    }
  }

  async function relaunch() {
    try {
      await restartApp();
    } catch (error) {
      console.error("Relaunch failed:", error);
      reloadPage();
    }
  }

  return { version, state, dispatch, runCheck, runDownload, relaunch };
}
