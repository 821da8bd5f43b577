// The release steps as a maintainer runs them: scripts/release.sh builds and
// signs 0.0.2 with a throw-away key into a local folder laid out as the release
// host, and a running 0.0.1 finds that release, verifies it and installs it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { binDir, startPlain } from './harness.mjs';
import { startUpdateServer } from './update-server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const script = path.resolve(here, '../../scripts/release.sh');
const bins = binDir();
const described = path.join(bins, 'fiskora-e2e-update.json');
const { fixtures, port } = existsSync(described) ? JSON.parse(readFileSync(described, 'utf8')) : {};
const oldApp = path.join(bins, 'fiskora-e2e-update');
const sha256 = (file) => createHash('sha256').update(readFileSync(file)).digest('hex');

const skip = !fixtures && 'no end-to-end update builds in this build folder';

test('a release made by scripts/release.sh is found, verified and installed by 0.0.1', { skip, timeout: 3600000 }, async () => {
  const work = mkdtempSync(path.join(os.tmpdir(), 'fiskora-release-e2e-'));
  // Kept beside the test's build folder, so that a second run builds only what changed.
  const buildDir = path.join(process.cwd(), 'release-build');
  const releaseDir = path.join(work, 'host');
  let server;
  let app;
  try {
    const printed = execFileSync('bash', [script, '0.0.2'], {
      env: {
        ...process.env,
        FISKORA_UPDATE_ENDPOINT: `https://127.0.0.1:${port}/updates/latest.json`,
        FISKORA_UPDATE_PUBKEY: path.join(fixtures, 'release.pub'),
        FISKORA_SIGNING_KEY: path.join(fixtures, 'release.key'),
        FISKORA_RELEASE_NOTES: 'Fiskora 0.0.2: rilis uji.',
        RELEASE_DIR: releaseDir,
        BUILD_DIR: buildDir,
      },
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'inherit'],
      maxBuffer: 64 * 1024 * 1024,
    });
    // What to upload, in order, the manifest last.
    const order = ['fiskora-0.0.2-linux-x86_64 ', '.minisig', '.deb', 'updates/latest.json'].map((s) => printed.indexOf(s));
    assert.ok(order.every((at, i) => at > 0 && (i === 0 || at > order[i - 1])), `upload order not printed:\n${printed}`);

    const file = path.join(releaseDir, 'fiskora-0.0.2-linux-x86_64');
    const manifest = JSON.parse(readFileSync(path.join(releaseDir, 'updates', 'latest.json'), 'utf8'));
    assert.equal(manifest.version, '0.0.2');
    assert.equal(manifest.notes, 'Fiskora 0.0.2: rilis uji.');
    const entry = manifest.platforms['linux-x86_64'];
    assert.equal(entry.url, `https://127.0.0.1:${port}/fiskora-0.0.2-linux-x86_64`);
    const signature = Buffer.from(entry.signature, 'base64').toString('utf8');
    assert.match(signature, /^trusted comment: fiskora 0\.0\.2 linux-x86_64$/m);
    assert.equal(execFileSync(file, ['--version'], { encoding: 'utf8' }).trim(), 'fiskora 0.0.2');
    assert.ok(readdirSync(releaseDir).some((name) => /^fiskora_0\.0\.2_.*\.deb$/.test(name)), 'no Debian package');

    // A 0.0.1 installation whose release host is that folder takes it quietly at start.
    const installed = path.join(work, 'app', 'fiskora');
    mkdirSync(path.dirname(installed));
    copyFileSync(oldApp, installed);
    chmodSync(installed, 0o755);
    server = await startUpdateServer({ root: releaseDir, cert: path.join(fixtures, 'server.crt'), key: path.join(fixtures, 'server.key'), port: Number(port) });
    app = await startPlain({ executable: installed });
    const released = sha256(file);
    const deadline = performance.now() + 120000;
    while (sha256(installed) !== released) {
      assert.ok(performance.now() < deadline, `the release was not installed:\n${app.output()}`);
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    assert.equal(execFileSync(installed, ['--version'], { encoding: 'utf8' }).trim(), 'fiskora 0.0.2');
  } finally {
    await app?.stop();
    await server?.close();
    rmSync(work, { recursive: true, force: true });
  }
});
