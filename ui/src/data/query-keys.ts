export const sptTahunanKey = (tickerId: string) => ["spt_tahunan", tickerId] as const;
export const sptPpnKey = (tickerId: string) => ["spt_ppn", tickerId] as const;
