import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from "react";
import type { UserTicker } from "@/data/schemas";
import { lazyPart } from "./lazy-part";

interface ClientDialogs {
  openAddClient(): void;
  openArchive(): void;
  confirmArchive(client: UserTicker): void;
}

// The dialogs' code loads the first time each opens.
const AddClientDialog = lazyPart(
  () => import("./add-client-dialog").then((m) => m.AddClientDialog),
  (p: { open: boolean; onOpenChange(open: boolean): void }) => p.open,
);
const ArchivedClientsDialog = lazyPart(
  () => import("./archive-dialogs").then((m) => m.ArchivedClientsDialog),
  (p: { open: boolean; onOpenChange(open: boolean): void }) => p.open,
);
const ConfirmArchiveDialog = lazyPart(
  () => import("./archive-dialogs").then((m) => m.ConfirmArchiveDialog),
  (p: { client: UserTicker | null; onDone(): void }) => p.client !== null,
);

const ClientDialogsContext = createContext<ClientDialogs | null>(null);

/** The rail, the palette and the settings page open the client dialogs through this. */
export function useClientDialogs(): ClientDialogs {
  const ctx = useContext(ClientDialogsContext);
  if (!ctx) throw new Error("useClientDialogs needs a ClientDialogsProvider");
  return ctx;
}

/** The same, or null outside the layout (a page drawn on its own). */
export function useMaybeClientDialogs(): ClientDialogs | null {
  return useContext(ClientDialogsContext);
}

export function ClientDialogsProvider({ children }: { children: ReactNode }) {
  const [adding, setAdding] = useState(false);
  const [listing, setListing] = useState(false);
  const [archiving, setArchiving] = useState<UserTicker | null>(null);
  const openAddClient = useCallback(() => setAdding(true), []);
  const openArchive = useCallback(() => setListing(true), []);
  const value = useMemo(() => ({ openAddClient, openArchive, confirmArchive: setArchiving }), [openAddClient, openArchive]);
  return (
    <ClientDialogsContext.Provider value={value}>
      {children}
      <AddClientDialog open={adding} onOpenChange={setAdding} />
      <ArchivedClientsDialog open={listing} onOpenChange={setListing} />
      <ConfirmArchiveDialog client={archiving} onDone={() => setArchiving(null)} />
    </ClientDialogsContext.Provider>
  );
}
