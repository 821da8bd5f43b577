/**
 * The command palette's match: every word of the search must occur in the item's keywords (its
 * code, name, NPWP or label), ignoring case. Returns 0 for no match; otherwise a score in (0, 1]
 * that puts a keyword starting with the whole search first (a client code typed in full or in
 * part), then matches at the start of a word, then matches anywhere.
 */
export function paletteScore(search: string, keywords: readonly string[]): number {
  const query = search.trim().toLowerCase();
  if (!query) return 1;
  // An NPWP is found by its digits, typed with or without its dots and dash.
  if (/^[\d.\-\s]+$/.test(query)) {
    const digits = query.replace(/\D/g, "");
    if (digits.length >= 3 && keywords.some((k) => /^[\d.\-\s]+$/.test(k.trim()) && k.replace(/\D/g, "").includes(digits))) {
      return keywords.some((k) => k.replace(/\D/g, "").startsWith(digits)) ? 1 : 0.75;
    }
  }
  const texts = keywords.map((k) => k.toLowerCase());
  const all = texts.join(" ");
  const words = query.split(/\s+/);
  if (!words.every((w) => all.includes(w))) return 0;
  if (texts.some((t) => t.startsWith(query))) return 1;
  const wordStarts = all.split(/[\s\-.·—]+/);
  if (words.every((w) => wordStarts.some((s) => s.startsWith(w)))) return 0.75;
  return 0.5;
}
