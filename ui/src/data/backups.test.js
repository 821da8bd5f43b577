import { afterEach, describe, expect, it } from "vitest";
import { installUpdaterHost } from "@/test/fake-updater-host";
import { createBackupFailureWatch } from "./backups";
afterEach(() => {
    delete window.__FISKORA__;
    delete window.__FISKORA_DESKTOP__;
});
describe("the failed automatic backup", () => {
    it("keeps a failure sent before anything listens for the first handler, once", () => {
        const host = installUpdaterHost({});
        const watch = createBackupFailureWatch();
        watch.start();
        host.emit("backup://failed", { message: "disk penuh" });
        const first = [];
        const stop = watch.on((m) => first.push(m));
        expect(first).toEqual(["disk penuh"]);
        stop();
        const second = [];
        watch.on((m) => second.push(m));
        expect(second).toEqual([]);
    });
    it("hands later failures to every handler, with one listener at the host", () => {
        const host = installUpdaterHost({});
        const watch = createBackupFailureWatch();
        const a = [];
        const b = [];
        watch.on((m) => a.push(m));
        watch.on((m) => b.push(m));
        host.emit("backup://failed", { message: "folder tidak bisa ditulis" });
        host.emit("backup://failed", "tanpa pesan");
        expect(a).toEqual(["folder tidak bisa ditulis", "tanpa pesan"]);
        expect(b).toEqual(a);
        expect(host.listeners("backup://failed")).toBe(1);
    });
});
