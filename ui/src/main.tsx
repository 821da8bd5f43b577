import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { automaticBackupFailures } from "@/data/backups";
import { createQueryClient } from "@/data/query-client";
import { startSilentUpdateCheck } from "@/settings/update-check";
import { App } from "@/app/app";
import { createTickerStore } from "@/shell/ticker-store";
import "./index.css";

document.title = "Fiskora";
startSilentUpdateCheck();
// The backup at start may fail before the page has drawn.
automaticBackupFailures.start();
const queryClient = createQueryClient();
// The views' loaders come with the first view; a client switch finds them there.
const store = createTickerStore({
  prepareSwitch: (id) => import("@/views/shared/loaders").then((m) => m.prefetchClientDocuments(queryClient, id)),
});

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App queryClient={queryClient} store={store} />
  </StrictMode>,
);
