// The command examples of the README and docs/ work as written. Every `sh`
// block is either marked to be run (the line before it reads
// `<!-- readme-test: run -->`: no network, no system-wide install, bounded
// time) or listed below with the reason it is not. A marked block runs as one
// bash script (-e -o pipefail) from the repository root, where the README's
// commands start, with a fresh HOME (the user's store, keys and caches stay
// untouched) and the build's programs on PATH, as after `make install`.
//
// Run: FISKORA_BUILD_DIR=<root>/build node --test tests/docs/readme-commands.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(process.env.FISKORA_BUILD_DIR ?? path.join(root, 'build'));
const MARK = '<!-- readme-test: run -->';

// Blocks not run, each named by one of its lines, and why.
const notRun = [
  ['make run    # installs what is missing, builds, starts Fiskora', 'installs Debian packages system-wide; make test is the run this test is part of'],
  ['npm ci               # the packages, from the lock file', 'downloads the packages (network)'],
  ['make format         # rewrites the C++ files in that layout', 'rewrites the sources'],
  ['npx vitest run       # unit and component tests in jsdom, no display needed', 'the same tests are the CTest test ui_vitest; minutes on two cores, so not twice'],
  ['make install                  # into /usr/local (PREFIX=/usr/local)', 'installs system-wide and with apt'],
  ['mkdir -p ~/fiskora-keys && cd ~/fiskora-keys', 'makes a signing key, minisign asks for its password'],
  ['FISKORA_UPDATE_ENDPOINT=https://releases.example.com/updates/latest.json \\', "needs the maintainer's keys; tests/e2e/release.test.mjs runs the script with a throw-away key"],
  ['fiskora-cli --db ~/case-1234/fsk.db get_entity_by_id \'{"id":"6f0c..."}\'', '6f0c... stands for an id'],
  ["fiskora-cli --server 'host=db.kantor dbname=fiskora user=ani' get_tickers", "needs the firm's PostgreSQL server (network)"],
  ['make test-e2e                               # configure, build, then ctest -L e2e', "CTest inside make test's own CTest run would share its files in build/Testing; the e2e tests run there anyway"],
  ['ctest --test-dir build -R host_startup_failures --output-on-failure', "CTest inside make test's own CTest run; host_startup_failures runs there anyway"],
  ['tests/fuzz/run.sh build/fuzz -1 -max_total_time=3600        # one hour', 'fuzzes for an hour; fuzz_dispatcher runs the same script with 20,000 inputs'],
  ['cmake -S . -B build-core-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFISKORA_BUILD_PAGE=OFF \\', 'builds a second tree, many minutes on two cores'],
  ['cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo', 'a benchmark of 100 rounds in the real window, minutes'],
  ['node tests/e2e/clients-bench.mjs --app build/src/app/fiskora-e2e --rounds 7', 'a benchmark that builds a store of 200 clients, minutes'],
];

/** The fenced blocks of a Markdown text: {line, lang, marked, body}; what is malformed goes into problems. */
function fencedBlocks(text, file, problems) {
  const lines = text.split('\n');
  const blocks = [];
  for (let i = 0; i < lines.length; i++) {
    const open = lines[i].match(/^```(\S*)\s*$/);
    if (!open) continue;
    let end = i + 1;
    while (end < lines.length && !/^```\s*$/.test(lines[end])) end++;
    if (end === lines.length) problems.push(`${file}:${i + 1}: a code block that is never closed`);
    // A heading or an opening fence inside a block: an earlier block was left open and swallowed them.
    for (let j = i + 1; j < end; j++) {
      if (/^(#{1,6} |```\S)/.test(lines[j])) problems.push(`${file}:${j + 1}: "${lines[j]}" inside the code block of line ${i + 1}`);
    }
    let before = i - 1;
    while (before >= 0 && lines[before].trim() === '') before--;
    blocks.push({ line: i + 1, lang: open[1], marked: before >= 0 && lines[before].trim() === MARK, body: lines.slice(i + 1, end).join('\n') });
    i = end;
  }
  // A blank line inside a table ends it: the rows after it show as text.
  for (let i = 2; i < lines.length; i++) {
    if (lines[i].startsWith('|') && lines[i - 1].trim() === '' && lines[i - 2].startsWith('|')) problems.push(`${file}:${i}: a blank line splits a table`);
  }
  return blocks;
}

const files = ['README.md', ...readdirSync(path.join(root, 'docs')).filter((f) => f.endsWith('.md')).map((f) => `docs/${f}`)];
const problems = [];
const blocks = files.flatMap((file) =>
  fencedBlocks(readFileSync(path.join(root, file), 'utf8'), file, problems).map((b) => ({ ...b, file, lines: b.body.split('\n'), first: b.body.split('\n')[0] })),
);
const commandBlocks = blocks.filter((b) => b.lang === 'sh');

test('every command block is marked to run or listed with its reason', () => {
  assert.deepEqual(problems, [], 'malformed Markdown');
  const listed = (b) => notRun.some(([line]) => b.lines.includes(line));
  for (const b of blocks) {
    assert.ok(!b.marked || b.lang === 'sh', `${b.file}:${b.line}: only sh blocks run, this one is "${b.lang}"`);
  }
  for (const b of commandBlocks) {
    assert.ok(b.marked || listed(b), `${b.file}:${b.line}: "${b.first}" is neither marked to run nor listed with a reason`);
    assert.ok(!(b.marked && listed(b)), `${b.file}:${b.line}: "${b.first}" is marked to run and listed as not run`);
  }
  for (const [line] of notRun) {
    assert.ok(commandBlocks.some((b) => !b.marked && b.lines.includes(line)), `listed as not run, but in no unmarked block: "${line}"`);
  }
  assert.ok(commandBlocks.some((b) => b.marked), 'no block is marked to run');
});

const skipAll = build !== path.join(root, 'build') && `the README's commands name build/, this build folder is ${build}`;

for (const b of commandBlocks.filter((x) => x.marked)) {
  test(`${b.file}:${b.line}: ${b.first}`, { skip: skipAll, timeout: 1200000 }, () => {
    const home = mkdtempSync(path.join(os.tmpdir(), 'fiskora-readme-'));
    try {
      const env = { ...process.env, HOME: home, PATH: `${build}/src/cli:${build}/src/app:${process.env.PATH}` };
      for (const name of Object.keys(env)) {
        if (name.startsWith('XDG_') || name.startsWith('FISKORA_')) delete env[name];
      }
      const run = spawnSync('bash', ['-e', '-o', 'pipefail', '-c', b.body], { cwd: root, env, encoding: 'utf8', timeout: 1150000, maxBuffer: 64 << 20 });
      const tail = (t) => (t ?? '').split('\n').slice(-40).join('\n');
      assert.equal(run.status, 0, `exit ${run.status ?? run.signal ?? run.error}\n--- stdout\n${tail(run.stdout)}\n--- stderr\n${tail(run.stderr)}`);
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });
}
