import { useEffect } from "react";
import { useTickerStore } from "./ticker-store";
import { useUnsavedChangesGuard } from "./unsaved-changes";
/** A switch of the active client asks about pending changes first, as leaving the view does. */
export function useClientSwitchGuard() {
    const { confirmLeave } = useUnsavedChangesGuard();
    const { setSwitchGuard } = useTickerStore();
    useEffect(() => {
        setSwitchGuard(confirmLeave);
        return () => setSwitchGuard(null);
    }, [confirmLeave, setSwitchGuard]);
}
