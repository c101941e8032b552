// The page's own files kept for when the network is gone. They are
// fetched into the cache as the worker installs; afterwards every request
// for one goes to the network first (so that a new build of the site is
// seen at once) and is answered from the cache when the network fails.
// Nothing of any other host is ever asked for.
const CACHE = 'glymmer-site';
const SITE_FILES = [
  './', 'index.html', 'glymmer.css', 'glymmer.js', 'address.js', 'core.js', 'viewer.js', 'grid.js', 'animation.js',
  'export.js', 'png.js', 'deflate_worker.js', 'zip.js', 'crc32.js', 'import.js', 'picture_decode.js', 'png_read.js',
  'unzip.js', 'glymr-core.js', 'glymr-core.wasm', 'manifest.webmanifest', 'glymr.svg',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SITE_FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (offline) {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw offline;
    }
  })());
});
