'use strict';
// A small static file server for the web page: serves one folder on
// 127.0.0.1 and nothing outside it. Used by the browser test and by
// `tools/run-demo.sh --web`:
//   node tests/e2e/lib/static_server.js FOLDER [PORT]

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.woff': 'font/woff',
  '.zip': 'application/zip',
};

// Resolves with {server, url, requests}: requests lists every path asked for.
function serveFolder(root, port = 0) {
  const base = path.resolve(root);
  const requests = [];
  const server = http.createServer((req, res) => {
    requests.push(req.url);
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end('bad request');
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(base, `.${rel}`);
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end('forbidden');
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
      });
      if (req.method === 'HEAD') res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/`, requests });
    });
  });
}

module.exports = { serveFolder };

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || folder === '--help' || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('Usage: node static_server.js FOLDER [PORT]   (FOLDER must hold index.html)');
    process.exit(folder === '--help' ? 0 : 2);
  }
  serveFolder(folder, Number(port || 8080)).then(
    ({ url }) => console.log(`Serving ${path.resolve(folder)} at ${url} (Ctrl-C stops it)`),
    (err) => {
      console.error(`static_server: ${err.message}`);
      process.exit(2);
    },
  );
}
