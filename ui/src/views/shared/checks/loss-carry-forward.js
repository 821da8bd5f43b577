// Fiscal losses carried forward (art. 6(2)): a year's loss may be set off
// against the income of the five following years, oldest loss first; what is
// left after the fifth year expires.
export const LOSS_YEARS = 5;
/**
 * The schedule of year `year` from the returns of every year (year → figures). A year's loss is
 * the negative of its fiscal net income; each year's compensation uses up the oldest losses first.
 */
export function lossSchedule(figuresByYear, year) {
    const years = [...figuresByYear.keys()].filter((y) => y < year).sort((a, b) => a - b);
    const left = new Map();
    const used = new Map();
    for (const y of years) {
        const f = figuresByYear.get(y);
        consume(left, used, y, f.kompensasi_kerugian_fiskal);
        const loss = -f.penghasilan_netto_fiskal;
        if (loss > 0)
            left.set(y, loss);
    }
    const claimed = figuresByYear.get(year)?.kompensasi_kerugian_fiskal ?? 0;
    const usable = (y) => y >= year - LOSS_YEARS && y < year;
    let available = 0;
    for (const [y, rest] of left)
        if (usable(y))
            available += rest;
    const before = new Map(used);
    const nowUsed = new Map();
    const restAfter = new Map(left);
    consume(restAfter, nowUsed, year, claimed);
    const lines = [...left.keys()]
        .filter(usable)
        .sort((a, b) => a - b)
        .map((y) => {
        const f = figuresByYear.get(y);
        return {
            tahun: y,
            rugi: -f.penghasilan_netto_fiskal,
            dipakaiSebelumnya: before.get(y) ?? 0,
            dipakai: nowUsed.get(y) ?? 0,
            sisa: restAfter.get(y) ?? 0,
            batasTahun: y + LOSS_YEARS,
        };
    });
    const missingYears = [];
    for (let y = year - LOSS_YEARS; y < year; y++)
        if (!figuresByYear.has(y))
            missingYears.push(y);
    return { tahun: year, lines, available, claimed, excess: Math.max(0, claimed - available), missingYears };
}
/** Sets `amount` of year `year` off against the usable losses, oldest first. */
function consume(left, used, year, amount) {
    let rest = amount;
    for (const y of [...left.keys()].sort((a, b) => a - b)) {
        if (rest <= 0)
            break;
        if (y < year - LOSS_YEARS || y >= year)
            continue;
        const take = Math.min(rest, left.get(y));
        left.set(y, left.get(y) - take);
        used.set(y, (used.get(y) ?? 0) + take);
        rest -= take;
    }
}
const rupiah = new Intl.NumberFormat("id-ID", { maximumFractionDigits: 2 });
/** The text of a compensation above the losses left, or null when there is none (half a rupiah of slack). */
export function excessText(schedule) {
    if (schedule.excess <= 0.5)
        return null;
    const missing = schedule.missingYears.length > 0 ? ` SPT Tahunan ${schedule.missingYears.join(", ")} belum ada di data.` : "";
    return (`Kompensasi kerugian ${rupiah.format(schedule.claimed)} melebihi sisa kerugian fiskal lima tahun sebelumnya ` +
        `(${rupiah.format(schedule.available)}).${missing}`);
}
