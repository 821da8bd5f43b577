// What a failed update check tells the user: the cause in plain words and what
// to do. The host has already logged the technical text.

function textOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

const CAUSES: ReadonlyArray<[RegExp, string]> = [
  [/no update endpoint configured/i, "Alamat server pembaruan belum diatur pada versi aplikasi ini, jadi pembaruan tidak dapat diperiksa."],
  [/not initiali[sz]ed/i, "Layanan pembaruan belum siap. Mulai ulang aplikasi, lalu coba lagi."],
  [/resolve|connect|timed? ?out|network|unreachable|connection/i, "Server pembaruan tidak dapat dihubungi. Periksa koneksi internet Anda, lalu coba lagi."],
  [/certificate|ssl|tls/i, "Sambungan aman ke server pembaruan gagal. Periksa jam komputer dan koneksi Anda."],
  [/signature|minisign|key id/i, "Tanda tangan pembaruan tidak sah, jadi pembaruan itu tidak dipakai."],
  [/\b(4\d\d|5\d\d)\b|http/i, "Server pembaruan menjawab dengan galat. Coba lagi nanti."],
  [/manifest|json|parse|version/i, "Keterangan pembaruan dari server tidak terbaca. Coba lagi nanti."],
];

/** The plain cause of a failed check; the technical text is kept for the log. */
export function updateFailureText(error: unknown): string {
  const text = textOf(error);
  for (const [pattern, plain] of CAUSES) if (pattern.test(text)) return plain;
  return "Pembaruan tidak dapat diperiksa. Rincian teknisnya ada di log aplikasi.";
}
