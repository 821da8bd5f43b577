// A release host for the updater's tests: serves the files of one folder over
// HTTPS on 127.0.0.1, with a few faults on request.
//
// Query options of any file:
//   ?truncate=N   announce the whole length, send N bytes, then drop the connection
//   ?chunked=1    send without a Content-Length
//   ?pace=MS      send the body in pieces, MS milliseconds apart
//   &piece=N      bytes in one piece (default 1000)
//
// As a program: node update-server.mjs ROOT CERT KEY [PORT]; prints
// "listening PORT" once ready and serves until it is stopped.
import { readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import https from 'node:https';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function serveFile(root, request, response) {
  const url = new URL(request.url, 'https://127.0.0.1');
  const file = path.join(root, path.normalize(decodeURIComponent(url.pathname)));
  if (!file.startsWith(root + path.sep)) {
    response.writeHead(403).end();
    return;
  }
  let body;
  try {
    body = await readFile(file);
  } catch {
    response.writeHead(404).end('not found');
    return;
  }
  const truncate = url.searchParams.get('truncate');
  const pace = Number(url.searchParams.get('pace') ?? 0);
  const piece = Number(url.searchParams.get('piece') ?? 1000);
  const headers = { 'Content-Type': 'application/octet-stream' };
  if (url.searchParams.get('chunked') !== '1') {
    headers['Content-Length'] = String(body.length);
  }
  response.writeHead(200, headers);
  if (truncate !== null) {
    response.write(body.subarray(0, Number(truncate)), () => response.socket?.destroy());
    return;
  }
  if (pace > 0) {
    for (let at = 0; at < body.length; at += piece) {
      response.write(body.subarray(at, at + piece));
      await sleep(pace);
    }
    response.end();
    return;
  }
  response.end(body);
}

export async function startUpdateServer({ root, cert, key, port = 0 }) {
  const folder = path.resolve(root);
  const requests = [];
  const server = https.createServer(
    { cert: readFileSync(cert), key: readFileSync(key) },
    (request, response) => {
      requests.push({ url: request.url, userAgent: request.headers['user-agent'] ?? '' });
      serveFile(folder, request, response).catch(() => response.destroy());
    },
  );
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return {
    port: server.address().port,
    // Every request so far: {url, userAgent}; the updater names its version there.
    requests,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, cert, key, port] = process.argv.slice(2);
  const server = await startUpdateServer({ root, cert, key, port: Number(port ?? 0) });
  process.stdout.write(`listening ${server.port}\n`);
  const stop = () => server.close().then(() => process.exit(0));
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}
