// A static file server for the built page (make web-serve, and the browser test): serves one
// folder on 127.0.0.1, with the types a browser needs for the page, its scripts and its .wasm.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// Serves `folder` on 127.0.0.1:`port` (0: any free port); resolves to the server, whose
// address().port tells the port.
export function serve(folder, port = 0, onRequest = () => {}) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    onRequest(request.url);
    let path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(body);
    } catch {
      response.writeHead(404).end('not found');
    }
  });
  return new Promise((done) => server.listen(port, '127.0.0.1', () => done(server)));
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const folder = process.argv[2] || 'build/web';
  const port = Number(process.argv[3] || 8020);
  const server = await serve(folder, port);
  console.log(`Vantexer's web edition: http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
