import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { keepEqual, QueryClient, QueryClientProvider, useQuery } from "./query-cache";

/** A read whose answers the test gives one at a time. */
function deferredReads<T>() {
  const pending: Array<{ resolve(v: T): void; reject(e: unknown): void }> = [];
  const fn = vi.fn(() => new Promise<T>((resolve, reject) => pending.push({ resolve, reject })));
  return { fn, pending };
}

function mount<T>(client: QueryClient, key: readonly unknown[], fn: () => Promise<T>, enabled = true) {
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  return renderHook(() => useQuery({ queryKey: key, queryFn: fn, enabled }), { wrapper });
}

afterEach(() => vi.useRealTimers());

describe("the query cache", () => {
  it("loads, then a second reader shows the cached data at once and reads again behind it", async () => {
    const client = new QueryClient();
    const reads = deferredReads<string>();
    const first = mount(client, ["a", 1], reads.fn);
    expect(first.result.current).toMatchObject({ data: undefined, isLoading: true, isError: false });
    await act(async () => reads.pending[0]!.resolve("satu"));
    await waitFor(() => expect(first.result.current).toMatchObject({ data: "satu", isLoading: false }));

    const second = mount(client, ["a", 1], reads.fn);
    expect(second.result.current).toMatchObject({ data: "satu", isLoading: false });
    expect(reads.fn).toHaveBeenCalledTimes(2);
    await act(async () => reads.pending[1]!.resolve("dua"));
    await waitFor(() => expect(first.result.current.data).toBe("dua"));
  });

  it("a disabled reader reads nothing and is not loading", () => {
    const reads = deferredReads<string>();
    const { result } = mount(new QueryClient(), ["a"], reads.fn, false);
    expect(result.current).toMatchObject({ data: undefined, isLoading: false, isError: false });
    expect(reads.fn).not.toHaveBeenCalled();
  });

  it("tries a failed read again after the pause; the error shows only when the last try fails, and keeps the data", async () => {
    vi.useFakeTimers();
    const client = new QueryClient({ retry: 1, retryDelay: 1000 });
    let fail = false;
    const fn = vi.fn(() => (fail ? Promise.reject(new Error("disk")) : Promise.resolve(7)));
    const { result } = mount(client, ["n"], fn);
    await act(async () => void (await vi.runAllTimersAsync()));
    expect(result.current).toMatchObject({ data: 7, isError: false });

    fail = true;
    const refetched = result.current.refetch();
    await act(async () => void (await vi.advanceTimersByTimeAsync(999)));
    expect(fn).toHaveBeenCalledTimes(2);
    expect(result.current.isError).toBe(false);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
      await refetched;
      await vi.runAllTimersAsync();
    });
    expect(fn).toHaveBeenCalledTimes(3);
    expect(result.current).toMatchObject({ data: 7, isError: true, error: new Error("disk") });
  });

  it("invalidation reads again the shown queries under a key; a newer read wins over an older one still running", async () => {
    const client = new QueryClient();
    const reads = deferredReads<string>();
    const other = vi.fn(() => Promise.resolve("lain"));
    const shown = mount(client, ["spt_ppn", "t1"], reads.fn);
    mount(client, ["spt_tahunan", "t1"], other);
    client.setQueryData(["spt_ppn", "t2"], "tidak tampil");
    await waitFor(() => expect(other).toHaveBeenCalledOnce());

    const done = client.invalidateQueries({ queryKey: ["spt_ppn"] });
    expect(reads.fn).toHaveBeenCalledTimes(2); // the mount's read, then the invalidation's
    expect(other).toHaveBeenCalledOnce();
    await act(async () => {
      reads.pending[1]!.resolve("baru");
      await done;
      reads.pending[0]!.resolve("lama"); // answers last, but was superseded
    });
    await waitFor(() => expect(shown.result.current.data).toBe("baru"));
    await new Promise((r) => setTimeout(r, 0));
    expect(shown.result.current.data).toBe("baru");
    expect(client.getQueryData(["spt_ppn", "t2"])).toBe("tidak tampil");
  });

  it("forgets a query nobody has shown for the keep time", () => {
    vi.useFakeTimers();
    const client = new QueryClient({ gcTime: 1000 });
    const { unmount } = mount(client, ["a"], () => Promise.resolve(1));
    client.setQueryData(["a"], 2);
    unmount();
    vi.advanceTimersByTime(999);
    expect(client.getQueryData(["a"])).toBe(2);
    vi.advanceTimersByTime(1);
    expect(client.getQueryData(["a"])).toBeUndefined();
  });

  it("keeps the cached objects where a new answer equals them", () => {
    const prev = { a: { x: 1 }, list: [{ id: 1 }, { id: 2 }], m: new Map() };
    const next = keepEqual(prev, { a: { x: 1 }, list: [{ id: 1 }, { id: 3 }], m: new Map() });
    expect(next.a).toBe(prev.a);
    expect(next.list[0]).toBe(prev.list[0]);
    expect(next.list).not.toBe(prev.list);
    expect(next.m).not.toBe(prev.m); // only plain objects and arrays are compared
    const same = { a: [1, 2] };
    expect(keepEqual(same, { a: [1, 2] })).toBe(same);
    expect(keepEqual({ a: 1, b: 2 }, { a: 1 })).toEqual({ a: 1 });
  });
});
