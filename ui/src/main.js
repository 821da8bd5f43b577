import { jsx as _jsx } from "react/jsx-runtime";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { automaticBackupFailures } from "@/data/backups";
import { createQueryClient } from "@/data/query-client";
import { startSilentUpdateCheck } from "@/settings/update-check";
import { App } from "@/app/app";
import { createTickerStore } from "@/shell/ticker-store";
import { prefetchClientDocuments } from "@/views/shared/loaders";
import "./index.css";
document.title = "Fiskora";
startSilentUpdateCheck();
// The backup at start may fail before the page has drawn.
automaticBackupFailures.start();
const queryClient = createQueryClient();
const store = createTickerStore(queryClient, { prepareSwitch: (id) => prefetchClientDocuments(queryClient, id) });
createRoot(document.getElementById("root")).render(_jsx(StrictMode, { children: _jsx(App, { queryClient: queryClient, store: store }) }));
