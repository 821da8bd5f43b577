import { describe, expect, it } from "vitest";
import { paletteScore } from "./palette-search";

const smk = ["SMK", "PT Sumber Makmur", "01.234.567.8-901.000"];
const ppn = ["SPT Masa PPN", "Kepatuhan Pajak"];

describe("palette search", () => {
  it.each([
    ["an empty search shows everything", "", smk, 1],
    ["a code in another case", "smk", smk, 1],
    ["the start of a name", "pt sum", smk, 1],
    ["words of the name in any order", "makmur sumber", smk, 0.75],
    ["a part inside a word", "akmu", smk, 0.5],
    ["digits of the NPWP", "901", smk, 0.75],
    ["the whole NPWP without dots", "012345678901000", smk, 1],
    ["the NPWP with its dots", "01.234.567.8-901.000", smk, 1],
    ["NPWP digits across a dot", "5678901", smk, 0.75],
    ["NPWP digits that are not there", "5678902", smk, 0],
    ["a view by a word of its name", "ppn", ppn, 0.75],
    ["a word that is nowhere", "tahunan", ppn, 0],
    ["one of two words missing", "sumber jaya", smk, 0],
  ])("%s", (_name, search, keywords, score) => {
    expect(paletteScore(search, keywords)).toBe(score);
  });

  it("ranks a client whose code starts with the search above one that only contains it", () => {
    const bsm = ["BSM", "PT Bumi SMK Nusantara"];
    expect(paletteScore("sm", smk)).toBeGreaterThan(paletteScore("sm", bsm));
  });
});
