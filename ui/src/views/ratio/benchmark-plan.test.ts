import { describe, expect, it } from "vitest";
import { YEARS } from "@/data/periods";
import { ALL_YEARS, BASE_REQUIRED, planBenchmarks, SCOPES, type BenchmarkErrors, type ScopeInputs } from "./benchmark-plan";
import { NOT_A_NUMBER } from "./benchmarks";

const BLANK = { nilai: "", toleransi: "" };
const [NEWEST, OLDER] = [String(YEARS[0]), String(YEARS[1])];

type Typed = Record<string, Record<string, { nilai: string; toleransi?: string }>>;

/** The form's fields of ratios "a" and "b": blank except where `typed` says, by scope and ratio. */
function form(typed: Typed): ScopeInputs {
  return Object.fromEntries(
    SCOPES.map((sc) => [sc, Object.fromEntries(["a", "b"].map((r) => [r, { ...BLANK, ...typed[sc]?.[r] }]))]),
  );
}

describe("the benchmark form read for saving", () => {
  it("plans each ratio's value for every year and the years of their own; a blank ratio has none", () => {
    const result = planBenchmarks(["a", "b"], form({ [ALL_YEARS]: { a: { nilai: "30", toleransi: "5" } }, [NEWEST]: { a: { nilai: "25" } } }));
    expect(result).toEqual({
      plans: [
        { rasio: "a", base: { nilai: 30, toleransi: 5 }, perTahun: { [NEWEST]: { nilai: 25, toleransi: null } } },
        { rasio: "b", base: null, perTahun: {} },
      ],
    });
  });

  it.each<[string, Typed, string, BenchmarkErrors]>([
    ["years of their own without a value for every year", { [NEWEST]: { a: { nilai: "25" } } }, ALL_YEARS, { a: { nilai: BASE_REQUIRED } }],
    [
      "the refusals of the first scope only, with a missing value for every year left for later",
      { [NEWEST]: { a: { nilai: "x" } }, [OLDER]: { a: { nilai: "20" }, b: { nilai: "y" } } },
      NEWEST,
      { a: { nilai: NOT_A_NUMBER } },
    ],
    [
      "a refusal for every year first, then the missing value of another ratio in the same scope",
      { [ALL_YEARS]: { a: { nilai: "x" } }, [NEWEST]: { b: { nilai: "1" } } },
      ALL_YEARS,
      { a: { nilai: NOT_A_NUMBER }, b: { nilai: BASE_REQUIRED } },
    ],
  ])("refuses %s", (_, typed, scope, errors) => {
    expect(planBenchmarks(["a", "b"], form(typed))).toEqual({ scope, errors });
  });
});
