// The page's site served from its folder on 127.0.0.1, as a static server
// serves it, for the browser test and the page's benchmark.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const MIME = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
};

// The server, once it listens; its origin is `http://127.0.0.1:${server.address().port}`.
// While `server.offline` is set, every request fails as with no network.
export function serve(folder) {
  return new Promise((resolve) => {
    const files = http.createServer((request, response) => {
      if (files.offline) {
        request.socket.destroy();
        return;
      }
      const name = path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^\/+/, '');
      const file = path.join(folder, name || 'index.html');
      if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': MIME[path.extname(file)] ?? 'application/octet-stream' });
      response.end(fs.readFileSync(file));
    });
    files.listen(0, '127.0.0.1', () => resolve(files));
  });
}
