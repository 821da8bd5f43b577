export const sptTahunanKey = (tickerId) => ["spt_tahunan", tickerId];
export const sptPpnKey = (tickerId) => ["spt_ppn", tickerId];
