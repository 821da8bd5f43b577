/** The text of a failure: the core rejects with a plain string, the page's own code with an Error. */
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

// What the core and the host answer, in the words a consultant reads: what happened and what to do.
// The technical text goes to the program's log (the host writes every refused call there).
// The first rule that matches wins, so the narrower ones come first.
const PLAIN: ReadonlyArray<readonly [RegExp, string]> = [
  [/^Cannot restore: Fiskora is running on /, "Fiskora sedang berjalan pada data ini. Tutup jendela Fiskora, lalu coba lagi."],
  [/^Cannot restore: the store is in use/, "Data sedang dipakai. Tutup jendela Fiskora yang lain, lalu coba lagi."],
  [/^Cannot restore from .*: the file does not exist/, "Berkas cadangan tidak ditemukan. Pilih berkas lain."],
  [/^Cannot restore from .*: it is a folder/, "Yang dipilih adalah folder. Pilih berkas cadangan Fiskora (.db)."],
  [/^Cannot restore from .*: cannot replace /, "Data tidak dapat diganti dengan cadangan ini; data Anda tidak berubah. Periksa folder data aplikasi, lalu coba lagi."],
  [/^Cannot restore from /, "Berkas ini bukan cadangan Fiskora. Pilih berkas cadangan yang dibuat Fiskora, misalnya dari folder cadangan."],
  [/^Cannot write the backup to .*: it is inside the program's data folder/, "Cadangan tidak boleh disimpan di folder data aplikasi. Pilih folder lain."],
  [/^Cannot write the backup to .*: it is the store itself/, "Cadangan tidak boleh menimpa berkas data itu sendiri. Pilih nama atau folder lain."],
  [/^(Cannot write the backup to .*: it is a folder|Not a file: )/, "Yang dipilih adalah folder, bukan berkas. Tuliskan nama berkasnya."],
  [/^Folder not found: /, "Folder tujuan tidak ditemukan. Pilih folder lain."],
  [/(disk is full|No space left on device)/i, "Disk penuh. Kosongkan sebagian ruang disk, lalu coba lagi."],
  [
    /^(Cannot write in folder |Cannot write the backup to |Cannot create the backup folder |Cannot create the workbook |Cannot write the workbook )/,
    "Folder ini tidak dapat ditulisi. Pilih folder lain.",
  ],
  [/readonly database|Permission denied/i, "Berkas data tidak dapat ditulisi. Periksa izin folder data aplikasi, lalu coba lagi."],
  [/^The document is too large to store/, "Dokumen terlalu besar untuk disimpan (lebih dari 8 MiB)."],
  [
    /Conflict: .* was changed by someone else/,
    "Data ini diubah orang lain setelah Anda membukanya, jadi tidak ada yang disimpan. Tutup, lalu buka lagi untuk melihat perubahannya.",
  ],
  [
    /^The local store is not empty /,
    "Data di komputer ini sudah berisi. Salinan dari server hanya dapat masuk ke data yang masih kosong.",
  ],
  [/^The server store is not empty /, "Database server sudah berisi data. Salinan hanya masuk ke database server yang masih kosong."],
  [/^The copy does not add up /, "Jumlah data hasil salinan tidak cocok dengan sumbernya. Coba lagi; bila terulang, hubungi administrator kantor."],
  [/^No years to export/, "Belum ada tahun yang dapat diekspor. Isi data kertas kerja terlebih dahulu."],
];

/**
 * A failure in plain Indonesian words, with what to do. A text the page does not know is shown as it
 * came, so that nothing is hidden.
 */
export function plainError(error: unknown): string {
  const text = errorText(error);
  for (const [pattern, plain] of PLAIN) {
    if (pattern.test(text)) return plain;
  }
  return text;
}
