// Keeps the game playable without a network, in a cache named for the build, without costing a
// phone more than it plays:
// - installing keeps only the page itself, so that a start without a network shows the page's
//   own word on it rather than the browser's error;
// - the page then asks for what its player can reach ("keep": its level, its picture size and
//   the pictures it has drawn): the build's own files and the pictures of the designs open to
//   it, in their packs, at that one size;
// - anything else is fetched when first needed and kept.
// A new build's worker takes over at once and serves its own cache; an older build's cache stays
// for a tab of that build still open, and goes once a page of the new build is the only one.
const BUILD = "@FOIL_BUILD@";
const CACHE = `foil-${BUILD}`;
// The page itself, its script, module and data: what every start needs, each with its SHA-256.
const FILES = [
  ["@FOIL_FILES@"]
];
// "./foo.webp" -> the same picture's larger bitmaps ("foo.2.webp" for "foo.4.webp", "foo.webp").
const largerPictures = (url) => {
  const m = /^(.*)\.([24])\.webp$/.exec(url);
  if (!m) return [];
  return m[2] === "4" ? [`${m[1]}.2.webp`, `${m[1]}.webp`] : [`${m[1]}.webp`];
};

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, "0")).join("");

// Keeps one of the build's files: the copy the browser already holds when it is this build's (a
// first visit has just downloaded them all), else a fresh download.
async function keepFile(cache, [file, sha256]) {
  if (await cache.match(file)) return;
  for (const mode of ["force-cache", "reload"]) {
    const response = await fetch(file, { cache: mode }).catch(() => null);
    if (!response || !response.ok) continue;
    const bytes = await response.clone().arrayBuffer();
    if (hex(await crypto.subtle.digest("SHA-256", bytes)) !== sha256) continue;
    await cache.put(file, response);
    return;
  }
  throw new Error(`${file} is not this build's`);
}

self.addEventListener("install", (event) => {
  // The page is opened straight from the cache: a browser that starts a stopped worker for a
  // navigation would otherwise send the request to the network too, meanwhile.
  try {
    if (event.addRoutes && typeof URLPattern === "function") {
      event.addRoutes({ condition: { requestMode: "navigate", urlPattern: new URLPattern({ pathname: new URL("./", self.location).pathname }) },
                        source: { cacheName: CACHE } });
    }
  } catch (e) {}
  event.waitUntil(caches.open(CACHE)
    .then((cache) => keepFile(cache, FILES.find(([f]) => f === "./")))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

// What the cache holds for a request: the file, else a larger bitmap of the same picture (the page
// draws it at the size it asks).
async function kept(cache, request) {
  const url = typeof request === "string" ? request : request.url;
  const found = await cache.match(request, { ignoreSearch: true });
  if (found) return found;
  for (const larger of largerPictures(url.split("?")[0])) {
    const picture = await cache.match(larger);
    if (picture) return picture;
  }
  return null;
}

async function answer(request) {
  const cache = await caches.open(CACHE);
  const found = await kept(cache, request);
  if (found) return found;
  try {
    const response = await fetch(request);
    if (response.ok && response.status === 200 && response.type === "basic") await cache.put(request, response.clone());
    return response;
  } catch (error) {
    // No network: an older build's copy, for a tab of that build still open.
    for (const name of await caches.keys()) {
      if (!name.startsWith("foil-") || name === CACHE) continue;
      const older = await kept(await caches.open(name), request);
      if (older) return older;
    }
    throw error;
  }
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(request));
});

// The pictures of a pack that the cache lacks: one download of the pack when many are missing, or
// the few missing files on their own.
async function keepPack(cache, files) {
  const missing = [];
  for (const file of files) if (!(await cache.match(file))) missing.push(file);
  if (missing.length === 0) return;
  if (missing.length <= 4) {
    await cache.addAll(missing);
    return;
  }
  return missing;
}

async function unpack(cache, url, wanted) {
  const response = await fetch(url, { cache: "no-cache" });
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  const bytes = await response.arrayBuffer();
  const length = new DataView(bytes).getUint32(0, true);
  const index = JSON.parse(new TextDecoder().decode(new Uint8Array(bytes, 4, length)));
  let at = 4 + length;
  const puts = [];
  for (const [file, size] of index) {
    if (wanted.has(file)) {
      puts.push(cache.put(new Request(file), new Response(bytes.slice(at, at + size),
        { headers: { "Content-Type": "image/webp", "Content-Length": String(size) } })));
    }
    at += size;
  }
  await Promise.all(puts);
}

async function keep(message) {
  const cache = await caches.open(CACHE);
  await Promise.all(FILES.map((entry) => keepFile(cache, entry)));
  const offline = await (await kept(cache, "offline.json")).json();
  // The designs open at the player's level; once a ticket has been played, those of the next
  // level too, so that a level reached without a network opens a design that plays.
  const level = Number(message.level) || 1;
  const reach = level + (Number(message.experience) > 0 ? 1 : 0);
  const division = [1, 2, 4].includes(message.division) ? message.division : 1;
  const groups = ["shared", ...Object.keys(offline.designs).filter((d) => offline.designs[d] <= reach)];
  for (const group of groups) {
    const files = offline.packs[`${group}.${division}`] || [];
    const missing = await keepPack(cache, files);
    if (missing) await unpack(cache, `assets/packs/${group}.${division}.pack`, new Set(missing));
  }
  // The pictures the page has drawn at other sizes (the card list's small ones).
  for (const file of message.pictures || []) {
    const url = new URL(file, self.registration.scope).href;
    if (!url.startsWith(self.registration.scope)) continue;
    // The browser's copy is the one this page has just drawn.
    if (await kept(cache, url)) continue;
    const response = await fetch(url, { cache: "force-cache" }).catch(() => null);
    if (response && response.ok) await cache.put(url, response);
  }
}

// Older builds' caches go once this build's page is the only one open.
async function clearOlder() {
  const windows = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  if (windows.length > 1) return;
  const names = await caches.keys();
  await Promise.all(names.filter((k) => k.startsWith("foil-") && k !== CACHE).map((k) => caches.delete(k)));
}

let keeping = Promise.resolve();
self.addEventListener("message", (event) => {
  const message = event.data || {};
  if (message.type !== "keep" || message.build !== BUILD) return;
  keeping = keeping.then(() => keep(message)).then(() => clearOlder()).then(
    () => event.source && event.source.postMessage({ type: "kept", build: BUILD }),
    (error) => event.source && event.source.postMessage({ type: "not-kept", build: BUILD, why: String(error) }));
  event.waitUntil(keeping);
});
