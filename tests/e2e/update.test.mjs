// The self-update in the real program: a 0.0.1 build whose release endpoint is
// a local HTTPS host finds the signed 0.0.2 build, refuses a tampered copy,
// downloads and installs the genuine one into a copy of itself, and
// "Restart Sekarang" brings up 0.0.2.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { binDir, startApp } from './harness.mjs';
import { startUpdateServer } from './update-server.mjs';

// The builds of tests/updater/CMakeLists.txt: 0.0.1, 0.0.2 and where their
// keys live and on which port they expect the release host.
const bins = binDir();
const described = path.join(bins, 'fiskora-e2e-update.json');
const { fixtures, port } = existsSync(described) ? JSON.parse(readFileSync(described, 'utf8')) : {};
const oldApp = path.join(bins, 'fiskora-e2e-update');
const nextApp = path.join(bins, 'fiskora-e2e-update-next');
const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(process.cwd(), 'e2e-artifacts');
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const count = (text, line) => text.split(line).length - 1;
const sha256 = (file) => createHash('sha256').update(readFileSync(file)).digest('hex');

// The release host's side: the release file, its signature and the manifest.
function publish(root, version, file) {
  const signature = `${file}.minisig`;
  if (file) {
    execFileSync('minisign', ['-S', '-s', path.join(fixtures, 'release.key'), '-m', file, '-x', signature, '-t', `fiskora ${version} linux-x86_64`], { stdio: 'ignore' });
  }
  const manifest = {
    version,
    notes: `Fiskora ${version}: perbaikan bug.`,
    pub_date: '2026-12-16T08:00:00Z',
    platforms: {
      'linux-x86_64': {
        // Paced, so that the progress shows in between.
        url: `https://127.0.0.1:${port}/fiskora-release?pace=25&piece=262144`,
        signature: file ? readFileSync(signature).toString('base64') : '',
      },
    },
  };
  writeFileSync(path.join(root, 'updates', 'latest.json'), JSON.stringify(manifest));
}

async function clickButton(app, label) {
  const found = await app.webdriver.request('POST', `${app.session}/element`, {
    using: 'xpath',
    value: `//button[normalize-space(.)="${label}"]`,
  });
  await app.webdriver.request('POST', `${app.session}/element/${found[ELEMENT]}/click`, {});
}

const pageText = (app) => app.execute('return document.body.innerText');
const waitForText = (app, text, timeout = 30000) =>
  app.waitFor(async () => (await pageText(app)).includes(text), { timeout, what: `"${text}" on the page` });
const manifestChecks = (server, version) =>
  server.requests.filter((r) => r.url === '/updates/latest.json' && (!version || r.userAgent === `fiskora-updater/${version}`)).length;

// Processes whose executable is `file` (the restarted program is no child of ours).
function processesOf(file) {
  return readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .filter((pid) => {
      try {
        return readlinkSync(`/proc/${pid}/exe`) === file;
      } catch {
        return false;
      }
    })
    .map(Number);
}

// A copy of the 0.0.1 build in a folder of its own, and an empty release host.
async function withInstallation(body) {
  const work = mkdtempSync(path.join(os.tmpdir(), 'fiskora-update-e2e-'));
  const installed = path.join(work, 'app', 'fiskora');
  const root = path.join(work, 'release');
  mkdirSync(path.dirname(installed));
  mkdirSync(path.join(root, 'updates'), { recursive: true });
  copyFileSync(oldApp, installed);
  chmodSync(installed, 0o755);
  const server = await startUpdateServer({ root, cert: path.join(fixtures, 'server.crt'), key: path.join(fixtures, 'server.key'), port: Number(port) });
  try {
    await body({ installed, root, server, release: path.join(root, 'fiskora-release') });
  } finally {
    for (const pid of processesOf(installed)) process.kill(pid, 'SIGTERM');
    await server.close();
    rmSync(work, { recursive: true, force: true });
  }
}

const skip = !fixtures && 'no end-to-end update builds in this build folder';

test('the about page installs the signed 0.0.2 release and restarts into it', { skip, timeout: 300000 }, () =>
  withInstallation(async ({ installed, root, server, release }) => {
    // At start nothing newer is offered, so the silent check at page start installs nothing.
    publish(root, '0.0.1', null);
    await updateAndRestart(installed, release, root, server, sha256(installed));
    // The installed program, started afresh, shows 0.0.2 on its about page.
    const app = await startApp({ executable: installed });
    try {
      assert.deepEqual(await app.invoke('plugin:app|version'), { ok: true, value: '0.0.2' });
      await app.execute('location.href = "fiskora://localhost/settings/about"');
      await app.waitFor(async () => (await app.execute('return document.querySelector("[data-testid=app-version]")?.textContent')) === '0.0.2', { what: 'the about page of 0.0.2' });
    } finally {
      await app.stop();
    }
  }));

test('the silent check at page start installs a signed release and shows nothing', { skip, timeout: 300000 }, () =>
  withInstallation(async ({ installed, root, release }) => {
    copyFileSync(nextApp, release);
    publish(root, '0.0.2', release);
    const app = await startApp({ executable: installed });
    try {
      const next = sha256(nextApp);
      await app.waitFor(() => sha256(installed) === next, { timeout: 60000, interval: 250, what: 'the quiet install' });
      const text = await pageText(app);
      for (const shown of ['Pembaruan Tersedia', 'Mengunduh...', 'Selesai!', 'Gagal']) {
        assert.ok(!text.includes(shown), `the page showed "${shown}"`);
      }
      // The running program stays what it is until it is started again.
      assert.deepEqual(await app.invoke('plugin:app|version'), { ok: true, value: '0.0.1' });
    } finally {
      await app.stop();
    }
  }));

async function updateAndRestart(installed, release, root, server, original) {
  let app;
  try {
    app = await startApp({ executable: installed });
    await app.execute('location.href = "fiskora://localhost/settings/about"');
    await app.waitFor(async () => (await app.execute('return document.querySelector("[data-testid=app-version]")?.textContent')) === '0.0.1', { what: 'the about page' });
    await app.waitFor(() => manifestChecks(server, '0.0.1') >= 2, { what: 'the silent checks of both page starts' });
    // Both silent checks have read the manifest before it changes.
    await app.waitFor(() => count(app.output(), 'no update: the release manifest offers 0.0.1') >= 2, { what: 'the silent checks\' answers' });

    // 0.0.2 is published, but the host serves a tampered file under the genuine signature.
    copyFileSync(nextApp, release);
    publish(root, '0.0.2', release);
    const tampered = readFileSync(release);
    tampered[tampered.length >> 1] ^= 0xff;
    writeFileSync(release, tampered);

    await clickButton(app, 'Periksa Pembaruan');
    await waitForText(app, 'Pembaruan Tersedia');
    assert.match(await pageText(app), /Versi baru v0\.0\.2 telah dirilis\./);
    assert.match(await pageText(app), /Fiskora 0\.0\.2: perbaikan bug\./);
    await clickButton(app, 'Unduh dan Pasang');
    await waitForText(app, 'Gagal mengunduh pembaruan.', 60000);
    assert.equal(sha256(installed), original, 'a refused download changed the installed program');
    assert.deepEqual(readdirSync(path.dirname(installed)), ['fiskora']);

    // The genuine file: progress shows, then the finished dialog.
    copyFileSync(nextApp, release);
    await waitForText(app, 'Pembaruan Tersedia');
    await app.execute(`
      window.__progressSeen = [];
      const record = () => {
        const text = document.querySelector('[data-testid="download-progress"]')?.textContent;
        if (text && window.__progressSeen.at(-1) !== text) window.__progressSeen.push(text);
      };
      new MutationObserver(record).observe(document.body, { subtree: true, childList: true, characterData: true });`);
    await clickButton(app, 'Unduh dan Pasang');
    await app.waitFor(
      async () => {
        const shown = await app.execute('return document.querySelector("[data-testid=download-progress]")?.textContent ?? ""');
        return /^([1-9]|[1-9]\d)%$/.test(shown);
      },
      { what: 'the download dialog part-way', interval: 20 },
    );
    await app.screenshot(path.join(artifacts, 'update-downloading.png'));
    await waitForText(app, 'Selesai!', 120000);
    await app.screenshot(path.join(artifacts, 'update-finished.png'));
    const seen = (await app.execute('return window.__progressSeen')).map((text) => Number.parseInt(text, 10));
    // The last steps may render together with the finished dialog; what matters
    // is that the percentage moved in between and never went back.
    assert.ok(seen.filter((p) => p > 0 && p < 100).length >= 2, `no progress in between: ${seen}`);
    assert.deepEqual([...seen].sort((a, b) => a - b), seen, `progress went back: ${seen}`);
    assert.equal(sha256(installed), sha256(nextApp), 'the installed program is not the release');
    assert.deepEqual(readdirSync(path.dirname(installed)), ['fiskora']);

    // "Restart Sekarang" ends this program and starts the installed file, whose
    // silent check at page start names version 0.0.2 to the release host.
    // The program ends under the click, so the driver may report it as failed.
    await clickButton(app, 'Restart Sekarang').catch(() => {});
    await app.waitFor(() => manifestChecks(server, '0.0.2') >= 1, { timeout: 60000, what: 'a check from the restarted 0.0.2' });
    await app.waitFor(() => processesOf(installed).length === 1, { what: 'the old program to end and the new one to run' });
    // The driver's program is gone; its session cannot be ended any more (a
    // request to end it would wait forever).
    app.session = null;
  } finally {
    for (const pid of processesOf(installed)) process.kill(pid, 'SIGTERM');
    await app?.stop();
  }
}
