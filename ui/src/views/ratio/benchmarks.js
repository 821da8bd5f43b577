// Benchmarks of the ratios (for example the tax office's figures for the
// client's business classification) and the marking of years outside them.
import { readAmountText } from "@/data/amount";
/** The benchmark of one year: its own value where set, else the single value. */
export function benchmarkForYear(benchmark, year) {
    if (!benchmark)
        return undefined;
    return benchmark.perTahun?.[String(year)] ?? { nilai: benchmark.nilai, toleransi: benchmark.toleransi };
}
// The shown value (two decimals) is what the consultant compares, so it is what counts here.
const shown = (x) => Math.round(x * 100) / 100;
/**
 * Where a year's ratio lies against the benchmark; null without a number (a year without a return
 * or "n/a") or without a benchmark.
 */
export function benchmarkStatus(value, benchmark, ratioDirection = "higher_is_better") {
    if (typeof value !== "number" || !Number.isFinite(value) || !benchmark)
        return null;
    const distance = shown(value) - benchmark.nilai;
    const tolerance = benchmark.toleransi ?? 0;
    // A hair of slack so that a value right on the edge (35.00 against 30 ± 5) counts as inside.
    if (Math.abs(distance) <= tolerance + 1e-9)
        return { outside: false, direction: "within", risk: false };
    const direction = distance < 0 ? "below" : "above";
    return { outside: true, direction, risk: ratioDirection === "higher_is_better" ? direction === "below" : direction === "above" };
}
export const NOT_A_NUMBER = "Bukan angka.";
/** Reads a benchmark row of the form: both blank = no benchmark; the tolerance is optional and not negative. */
export function readBenchmark(input) {
    const errors = {};
    const nilaiText = input.nilai.trim();
    const tolText = input.toleransi.trim();
    if (nilaiText === "" && tolText === "")
        return { value: null };
    const nilai = nilaiText === "" ? null : readAmountText(nilaiText);
    if (nilaiText === "")
        errors.nilai = "Isi benchmark, atau kosongkan toleransi.";
    else if (nilai === null)
        errors.nilai = NOT_A_NUMBER;
    const toleransi = tolText === "" ? null : readAmountText(tolText);
    if (tolText !== "" && toleransi === null)
        errors.toleransi = NOT_A_NUMBER;
    else if (toleransi !== null && toleransi < 0)
        errors.toleransi = "Toleransi tidak boleh negatif.";
    if (errors.nilai || errors.toleransi || nilai === null)
        return { errors };
    return { value: { nilai, toleransi } };
}
