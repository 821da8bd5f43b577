const DATE_TIME = new Intl.DateTimeFormat("id-ID", {
    day: "2-digit",
    month: "long",
    year: "numeric",
    hour: "2-digit",
    minute: "2-digit",
});
/** "16 Desember 2026 pukul 12.20" in the machine's time zone; the text as given when unreadable. */
export function backupDate(time) {
    const date = new Date(time);
    return Number.isNaN(date.getTime()) ? time : DATE_TIME.format(date);
}
export function backupSize(bytes) {
    if (bytes < 1024)
        return `${bytes} B`;
    const units = ["KB", "MB", "GB"];
    let value = bytes / 1024;
    let unit = 0;
    while (value >= 1024 && unit < units.length - 1) {
        value /= 1024;
        unit += 1;
    }
    return `${value.toLocaleString("id-ID", { maximumFractionDigits: 1 })} ${units[unit]}`;
}
export function backupKindLabel(kind) {
    return kind === "daily" ? "Harian" : kind === "before_restore" ? "Sebelum pemulihan" : "Berkas";
}
export function fileName(path) {
    return path.slice(path.lastIndexOf("/") + 1);
}
/** The suggested name of a backup made by hand: fiskora-cadangan-2026-12-16.db (local date). */
export function defaultBackupName(now) {
    const pad = (n) => String(n).padStart(2, "0");
    return `fiskora-cadangan-${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}.db`;
}
