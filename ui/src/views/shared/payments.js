// The client's tax payments (`pembayaran_pajak`), read through the cached loader of the analysis
// documents so that a payment saved in one view renews the checks of the others.
import { useMemo } from "react";
import { PembayaranPajakSchema } from "@/data/schemas";
import { useAnalysisDocuments } from "./analysis-documents";
export const PEMBAYARAN_TYPE = "pembayaran_pajak";
export function usePayments(tickerId) {
    const q = useAnalysisDocuments(PEMBAYARAN_TYPE, tickerId, PembayaranPajakSchema);
    const payments = useMemo(() => q.data.map((d) => d.doc), [q.data]);
    return { stored: q.data, payments, isLoading: q.isLoading };
}
