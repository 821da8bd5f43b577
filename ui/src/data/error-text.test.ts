import { describe, expect, it } from "vitest";
import { errorText, plainError } from "./error-text";

describe("failures in plain words", () => {
  it.each([
    ["Cannot restore from /home/a/x.db: it is not an SQLite database", "Berkas ini bukan cadangan Fiskora. Pilih berkas cadangan yang dibuat Fiskora, misalnya dari folder cadangan."],
    ["Cannot restore from /home/a/x.db: its entities is a view, not a table of a Fiskora store", "Berkas ini bukan cadangan Fiskora. Pilih berkas cadangan yang dibuat Fiskora, misalnya dari folder cadangan."],
    ["Cannot restore from /home/a/x.db: the file does not exist", "Berkas cadangan tidak ditemukan. Pilih berkas lain."],
    ["Cannot restore: the store is in use: /d/fsk.db", "Data sedang dipakai. Tutup jendela Fiskora yang lain, lalu coba lagi."],
    ["Cannot write the backup to /d/com.fiskora.desk/b.db: it is inside the program's data folder; choose another folder", "Cadangan tidak boleh disimpan di folder data aplikasi. Pilih folder lain."],
    ["Cannot write the backup to /tmp/b.db: cannot write in /tmp: Permission denied", "Folder ini tidak dapat ditulisi. Pilih folder lain."],
    ["Cannot write in folder /srv: Permission denied", "Folder ini tidak dapat ditulisi. Pilih folder lain."],
    ["Cannot write the backup to /tmp/x: it is a folder", "Yang dipilih adalah folder, bukan berkas. Tuliskan nama berkasnya."],
    ["Folder not found: /tmp/missing", "Folder tujuan tidak ditemukan. Pilih folder lain."],
    ["Cannot write the backup to /mnt/b.db: database or disk is full", "Disk penuh. Kosongkan sebagian ruang disk, lalu coba lagi."],
    ["The local store is not empty (3 entities, 5 history rows); nothing was copied", "Data di komputer ini sudah berisi. Salinan dari server hanya dapat masuk ke data yang masih kosong."],
    ["The server store is not empty (1 entities, 1 history rows); nothing was copied", "Database server sudah berisi data. Salinan hanya masuk ke database server yang masih kosong."],
    ["The copy does not add up (read 2 entities and 2 history rows, the target holds 1 and 2); nothing was copied", "Jumlah data hasil salinan tidak cocok dengan sumbernya. Coba lagi; bila terulang, hubungi administrator kantor."],
    ["attempt to write a readonly database", "Berkas data tidak dapat ditulisi. Periksa izin folder data aplikasi, lalu coba lagi."],
  ])("%s", (technical, plain) => {
    expect(plainError(technical)).toBe(plain);
    expect(plainError(new Error(technical))).toBe(plain);
  });

  it("shows a text it does not know as it came, hiding nothing", () => {
    expect(plainError("PPh Pasal 29 2026 77.000")).toBe("PPh Pasal 29 2026 77.000");
    expect(plainError(42)).toBe("42");
    expect(errorText(new Error("x"))).toBe("x");
  });
});
