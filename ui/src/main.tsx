import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { createQueryClient } from "@/data/query-client";
import { startSilentUpdateCheck } from "@/settings/update-check";
import { App } from "@/app/app";
import { createTickerStore } from "@/shell/ticker-store";
import "./index.css";

document.title = "Fiskora";
startSilentUpdateCheck();
const queryClient = createQueryClient();
const store = createTickerStore(queryClient);

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App queryClient={queryClient} store={store} />
  </StrictMode>,
);
