import { checkForUpdate, downloadAndInstall } from "@/data/updater";
/**
 * The quiet check at every page start: installs a newer release without
 * asking and shows nothing; the new version runs after the next start.
 */
export function startSilentUpdateCheck() {
    void (async () => {
        try {
            const update = await checkForUpdate();
            if (!update)
                return;
            console.log(`Update available: ${update.version}`);
            await downloadAndInstall();
        }
        catch (error) {
            console.error("Failed to check for updates:", error);
        }
    })();
}
