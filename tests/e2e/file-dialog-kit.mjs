// Answers the desktop's own open dialog in the real program: the button that
// opens it is pressed, the path typed into the chooser's location entry (as a
// user does with Ctrl+L), and Return pressed until the dialog has gone.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { pressButton } from './editing-views-kit.mjs';

const artifacts = process.env.FISKORA_E2E_ARTIFACTS ?? path.join(process.cwd(), 'e2e-artifacts');

/** Presses `button`, waits for the open dialog titled `title` and chooses `target` in it. */
export async function chooseInOpenDialog(app, { button, title, target, shot }) {
  const xdotool = (...args) => spawnSync('xdotool', args, { env: { ...process.env, DISPLAY: app.display }, encoding: 'utf8', timeout: 10000 });
  const find = () => xdotool('search', '--onlyvisible', '--name', `^${title}$`).stdout.trim();
  await pressButton(app, button);
  let id = '';
  await app.waitFor(
    () => {
      id = find().split('\n')[0];
      return id !== '';
    },
    { what: 'the open dialog', timeout: 30000 },
  );
  xdotool('windowfocus', '--sync', id);
  xdotool('key', '--clearmodifiers', 'ctrl+l');
  xdotool('type', '--clearmodifiers', '--delay', '30', target);
  // The location entry may first take Return for its completion: press again only while the dialog is up.
  for (let attempt = 0; find() !== ''; attempt++) {
    if (attempt === 3) {
      spawnSync('import', ['-display', app.display, '-window', 'root', path.join(artifacts, shot)]);
      assert.fail('the open dialog did not take the path');
    }
    xdotool('windowfocus', '--sync', id);
    xdotool('key', '--clearmodifiers', 'Return');
    await app.waitFor(() => find() === '', { what: 'the dialog to close', timeout: 5000 }).catch(() => {});
  }
}
