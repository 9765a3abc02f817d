// Keeps the game playable without a network: every file of this build in a cache named for the
// build. A new build's worker fills its own cache while the old build plays on, takes over, and
// removes the old caches, so that the next start is the new build.
const BUILD = "@FOIL_BUILD@";
const CACHE = `foil-${BUILD}`;
const FILES = [
  "@FOIL_FILES@"
];

self.addEventListener("install", (event) => {
  // "no-cache": the files are asked for again, but what the page already has costs no download.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("foil-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    return fetch(request);
  })());
});
