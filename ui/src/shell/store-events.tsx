// While the program works on the firm's server: what others save reaches the
// open views (their documents are read again; a view's own pending changes
// stay as they are), and a lost connection is said calmly above everything.

import { useQueryClient, type QueryKey } from "@/data/query-cache";
import { useEffect, useState } from "react";
import { onStoreChanged, onStoreConnection, type ChangedEntity } from "@/data/firm";
import { useTickerStore } from "./ticker-store";

export const DISCONNECTED_TEXT =
  "Koneksi ke server kantor terputus. Perubahan Anda tetap tersimpan di layar; simpan lagi setelah koneksi kembali.";

/** Whether a cached read holds the row: the documents of its type under its client, or the row itself. */
export function readHolds(key: QueryKey, entity: ChangedEntity): boolean {
  if (key.includes(entity.id)) return true;
  return entity.parent_id !== null && key.includes(entity.parent_id) && key.includes(entity.entity_type);
}

export function StoreEvents() {
  const queryClient = useQueryClient();
  const { reloadAfterTickerChange } = useTickerStore();
  const [connected, setConnected] = useState(true);

  useEffect(
    () =>
      onStoreChanged((entities) => {
        void queryClient.invalidateQueries({ predicate: (query) => entities.some((e) => readHolds(query.queryKey, e)) });
        if (entities.some((e) => e.entity_type === "ticker")) void reloadAfterTickerChange();
      }),
    [queryClient, reloadAfterTickerChange],
  );
  useEffect(() => onStoreConnection(setConnected), []);

  if (connected) return null;
  return (
    <div role="status" className="fixed inset-x-0 top-0 z-50 mx-auto mt-2 w-fit max-w-2xl rounded-md border bg-card px-4 py-2 text-sm shadow-md">
      {DISCONNECTED_TEXT}
    </div>
  );
}
