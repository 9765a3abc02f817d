// The browser build played as a person plays it on a phone: Chromium with a phone-sized touch
// screen opens the site, installs nothing by hand, buys a ticket by touch, scratches it until the
// game checks it, finds the coins kept after a reload; plays on with the network cut; picks up a
// new build on the next start; refuses a second tab until the player moves the game there; shows
// that progress is not kept when the storage is full; keeps the top bar clear of a screen inset;
// names its controls to a screen reader and plays by the keyboard alone (access.mjs).
// Screenshots go to build-web/screenshots/.
//
//     node tests/web/web_test.mjs BUILD_WEB_DIR
import { spawn, execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { accessChecks } from "./access.mjs";

const buildDir = path.resolve(process.argv[2] || "build-web");
const require = createRequire(path.join(buildDir, "node", "package.json"));
const { chromium } = require("playwright-core");
const here = path.dirname(fileURLToPath(import.meta.url));

const shots = path.join(buildDir, "screenshots");
fs.mkdirSync(shots, { recursive: true });
let failures = 0;
let passes = 0;
function check(ok, what) {
  if (ok) ++passes;
  else ++failures;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
}

async function waitFor(page, what, test, seconds = 20, arg = null) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await page.evaluate(test, arg).catch(() => null);
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await page.waitForTimeout(50);
  }
}

// (A page the browser hides draws no frames: the wait ends after two seconds then.)
const nextFrame = (page) => page.evaluate(() => new Promise((r) => { requestAnimationFrame(() => r()); setTimeout(r, 2000); }));

// Waits a while and at least two of the page's frames: a machine that draws a frame in more than
// the while would otherwise show the same picture twice in the middle of a slide.
async function settle(page, ms) {
  await page.waitForTimeout(ms);
  await nextFrame(page);
  await nextFrame(page);
}

async function tapObject(page, name) {
  const found = await waitFor(page, `"${name}" on screen`, (n) => {
    const o = window.foil.find(n);
    return o.found && o.active ? o : null;
  }, 20, name).catch(() => null);
  if (!found) return false;
  // Entries and buttons slide and grow into place: the tap waits until the object is at rest.
  let rect = found.rect, still = 0;
  for (let i = 0; i < 50 && still < 2; ++i) {
    await settle(page, 150);
    const now = await page.evaluate((n) => window.foil.find(n).rect, name).catch(() => null);
    if (!now) break;
    still = JSON.stringify(now.map(Math.round)) === JSON.stringify(rect.map(Math.round)) ? still + 1 : 0;
    rect = now;
  }
  found.rect = rect;
  // The game's rects are in CSS pixels of the canvas; the page's come from its position.
  const box = await page.locator("#canvas").boundingBox();
  const [x, y, w, h] = found.rect;
  await page.touchscreen.tap(box.x + x + w / 2, box.y + y + h / 2);
  return true;
}

// Zig-zag strokes over a surface's rect, one touch move per animation frame, until its erased
// fraction reaches the goal; the finger stays down (lift is false) or lifts at the end.
async function scratch(page, cdp, index, goal, lift) {
  const box = await page.locator("#canvas").boundingBox();
  const surfaces = await page.evaluate(() => window.foil.surfaces());
  const [x, y, w, h] = surfaces[index].rect;
  const point = (px, py) => ({ x: box.x + px, y: box.y + py, radiusX: 6, radiusY: 6, id: 1 });
  const rows = Math.max(2, Math.ceil(h / 20));
  // The finger comes down in the middle of the cover: a press that starts on something drawn in
  // front of it (a label over its edge) belongs to that for as long as it lasts.
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point(x + w / 2, y + h / 2)] });
  await nextFrame(page);
  let down = true, retries = 0;
  for (let pass = 0; pass < 3; ++pass) {
    for (let row = 0; row <= rows; ++row) {
      const py = y + Math.min(h - 2, Math.max(2, (row + (pass % 2) * 0.5) * (h / rows)));
      const steps = Math.max(2, Math.ceil(w / 60));
      for (let s = 0; s <= steps; ++s) {
        const t = row % 2 === 0 ? s / steps : 1 - s / steps;
        const p = point(x + 2 + t * (w - 4), py);
        await cdp.send("Input.dispatchTouchEvent", { type: down ? "touchMove" : "touchStart", touchPoints: [p] });
        down = true;
        await nextFrame(page);
      }
      const progress = (await page.evaluate(() => window.foil.surfaces()))[index]?.progress ?? 1;
      // A press that a busy page gave to whatever was still in front of the cover belongs to that
      // until it lifts: a player whose first row erased nothing lifts and tries again, and so does
      // the test, twice at most.
      if (progress === 0 && row === 0 && retries < 2) {
        ++retries;
        console.log("  the first row erased nothing: the finger lifts and comes down again");
        await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        await settle(page, 300);
        await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point(x + w / 2, y + h / 2)] });
        await nextFrame(page);
        row = -1;
        continue;
      }
      if (progress >= goal) {
        if (lift) await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        return progress;
      }
    }
  }
  if (lift) await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  return (await page.evaluate(() => window.foil.surfaces()))[index]?.progress ?? 1;
}

async function firstFrame(page, url) {
  await page.goto(url);
  return waitFor(page, "the first frame", () => window.foilFirstFrameAt, 60);
}

// The save as the browser keeps it on disk (one record of the page's database): its text, or
// null when there is none.
const savedText = (page, name = "foil") => page.evaluate((n) => new Promise((resolve) => {
  const request = indexedDB.open("foil", 1);
  request.onupgradeneeded = () => request.result.createObjectStore("saves");
  request.onerror = () => resolve(null);
  request.onsuccess = () => {
    const db = request.result;
    try {
      const get = db.transaction("saves", "readonly").objectStore("saves").get(n);
      get.onsuccess = () => { db.close(); resolve(typeof get.result === "string" ? get.result : null); };
      get.onerror = () => { db.close(); resolve(null); };
    } catch (e) {
      db.close();
      resolve(null);
    }
  };
}), name);
const saved = async (page) => { const text = await savedText(page); return text ? JSON.parse(text) : null; };
// Writes a record as it is, over what the game keeps.
const writeRecord = (page, name, text) => page.evaluate(([n, t]) => new Promise((resolve, reject) => {
  const request = indexedDB.open("foil", 1);
  request.onsuccess = () => {
    const db = request.result;
    const tx = db.transaction("saves", "readwrite", { durability: "strict" });
    tx.objectStore("saves").put(t, n);
    tx.oncomplete = () => { db.close(); resolve(); };
    tx.onabort = () => { db.close(); reject(tx.error); };
  };
  request.onerror = () => reject(request.error);
}), [name, text]);
const recordNames = (page) => page.evaluate(() => new Promise((resolve) => {
  const request = indexedDB.open("foil", 1);
  request.onsuccess = () => {
    const db = request.result;
    const keys = db.transaction("saves", "readonly").objectStore("saves").getAllKeys();
    keys.onsuccess = () => { db.close(); resolve(keys.result.map(String)); };
    keys.onerror = () => { db.close(); resolve([]); };
  };
  request.onerror = () => resolve([]);
}));

// A step that must end within a minute; else the test says which did not.
const step = (what, promise, seconds = 60) => Promise.race([promise,
  new Promise((resolve, reject) => setTimeout(() => reject(new Error(`${what} took over ${seconds} s`)), seconds * 1000))]);

const cardList = (page) => waitFor(page, "the card list", () => window.foil.find("bootycove").active, 30);
const coins = (page) => page.evaluate(() => window.foil.storeGet("PlayerCoins"));

// Buys a ticket of a design from the card list by touch; the number of its scratch-off surfaces.
async function buyTicket(page, design = "bootycove") {
  await cardList(page);
  if (!(await tapObject(page, design)) || !(await tapObject(page, "NormalTicket"))) return 0;
  const count = await waitFor(page, "the ticket's surfaces", () => window.foil.surfaces().length, 20).catch(() => 0);
  // The preview's mask fades out and the ticket slides in: it is scratched once both are done (a
  // press that the mask takes is the mask's for as long as it lasts).
  await waitFor(page, "the popup mask to go", () => !window.foil.find("PopupMask").active, 20).catch(() => {});
  let last = "", still = 0;
  for (let i = 0; i < 100 && still < 3; ++i) {
    await settle(page, 200);
    const now = JSON.stringify(await page.evaluate(() => window.foil.surfaces().map((s) => s.rect.map(Math.round))));
    still = now === last ? still + 1 : 0;
    last = now;
  }
  return count;
}

// Scratches every surface of the bought ticket; the experience after the game checked it, or null.
async function scratchAndCheck(page, context) {
  const expBefore = await page.evaluate(() => window.foil.storeGet("PlayerExp"));
  const cdp = await context.newCDPSession(page);
  const count = (await page.evaluate(() => window.foil.surfaces())).length;
  for (let i = 0; i < count; ++i) await scratch(page, cdp, i, 0.9, i === count - 1);
  await page.evaluate((e) => { window.testExpBefore = e; }, expBefore);
  return waitFor(page, "the check", () => {
    const exp = window.foil.storeGet("PlayerExp");
    return exp !== window.testExpBefore ? String(exp) : null;
  }, 30).catch(() => null);
}

// The frames redraw only where the picture changed: held still, what they added up to on the
// screen must be what one whole redraw draws.
async function redrawsAddUp(page, what) {
  const canvas = page.locator("#canvas");
  await page.evaluate(() => window.foil.redraw(0));
  const added = await canvas.screenshot();
  await page.evaluate(() => window.foil.redraw(1));
  const whole = await canvas.screenshot();
  await page.evaluate(() => window.foil.redraw(-1));
  const same = added.equals(whole);
  if (!same) {
    fs.writeFileSync(path.join(shots, `redraw-${what}-added.png`), added);
    fs.writeFileSync(path.join(shots, `redraw-${what}-whole.png`), whole);
  }
  check(same, `the frames' partial redraws add up to a whole redraw (${what})`);
}

// The site is served from a copy, so that a new build can be laid over it.
const site = fs.mkdtempSync(path.join(os.tmpdir(), "foil-web-site-"));
fs.cpSync(path.join(buildDir, "site"), site, { recursive: true });
let server = null;
async function serve(port = 0) {
  server = spawn("python3", [path.join(here, "..", "..", "web", "serve.py"), site, String(port)],
    { stdio: ["ignore", "pipe", "ignore"] });
  const line = await new Promise((resolve) => readline.createInterface({ input: server.stdout }).once("line", resolve));
  return Number(new URL(line.trim()).port);
}
function stopServing() {
  if (server) server.kill();
  server = null;
}

// Installs the site as an app through the browser's own install (from its manifest), opens it,
// and screenshots the app's page at the phone's size: whether it drew a frame, and whether the
// browser shows it standalone.
async function openInstalledApp(url) {
  const b = await browser.newBrowserCDPSession();
  await b.send("PWA.install", { manifestId: url, installUrlOrBundleUrl: url });
  // Opened as the manifest asks (a browser may open installed apps in a tab by the user's choice).
  await b.send("PWA.changeAppUserSettings", { manifestId: url, displayMode: "standalone" });
  const { targetId } = await b.send("PWA.launch", { manifestId: url });
  const { targetInfos } = await b.send("Target.getTargets");
  const target = targetInfos.find((t) => t.type === "page" && t.targetId === targetId) ||
    targetInfos.find((t) => t.type === "page" && t.url.startsWith(url) && !t.attached) ||
    targetInfos.filter((t) => t.type === "page" && t.url.startsWith(url)).pop();
  const { sessionId } = await b.send("Target.attachToTarget", { targetId: target.targetId, flatten: false });
  let next = 1;
  const waiting = new Map();
  b.on("Target.receivedMessageFromTarget", (e) => {
    const m = JSON.parse(e.message);
    const w = m.id && waiting.get(m.id);
    if (!w) return;
    waiting.delete(m.id);
    if (m.error) w.reject(new Error(m.error.message));
    else w.resolve(m.result);
  });
  const send = (method, params = {}) => new Promise((resolve, reject) => {
    const id = next++;
    waiting.set(id, { resolve, reject });
    b.send("Target.sendMessageToTarget", { sessionId, message: JSON.stringify({ id, method, params }) }).catch(reject);
  });
  const evaluate = async (expression) =>
    (await send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true })).result.value;
  await send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  let drawn = false;
  for (let i = 0; i < 200 && !drawn; ++i) {
    drawn = await evaluate("!!window.foilFirstFrameAt");
    if (!drawn) await new Promise((r) => setTimeout(r, 100));
  }
  await new Promise((r) => setTimeout(r, 3000));  // the pictures arrive
  const shot = await send("Page.captureScreenshot", { format: "png" });
  fs.writeFileSync(path.join(shots, "installed-app.png"), Buffer.from(shot.data, "base64"));
  const standalone = await evaluate("matchMedia('(display-mode: standalone)').matches");
  await send("Page.close").catch(() => {});
  await b.send("PWA.uninstall", { manifestId: url }).catch(() => {});
  await b.detach().catch(() => {});
  return { drawn, standalone };
}

const chromiumPath = execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
const args = ["--no-first-run", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
let browser, context;
try {
  const port = await serve();
  const url = `http://127.0.0.1:${port}/`;
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args });
  context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const pageErrors = [];
  const consoleErrors = [];
  const consoleLines = [];
  page.on("console", (m) => consoleLines.push([m.type(), m.text()]));
  page.on("pageerror", (e) => pageErrors.push(String(e)));
  page.on("console", (m) => {
    // The browser's note on a touch it would not let the page cancel is the browser's, not the game's.
    if (m.type() !== "error" || m.text().startsWith("Ignored attempt to cancel")) return;
    consoleErrors.push(m.text());
    console.log(`  page: ${m.text()}`);
  });
  let downloaded = 0;
  page.on("response", async (r) => { try { downloaded += Number(await r.headerValue("content-length")) || 0; } catch {} });
  await page.addInitScript(() => {
    window.testLongTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.testLongTasks.push([e.startTime, e.duration]);
    }).observe({ type: "longtask", buffered: true });
  });

  // ---- First visit: the card list, a ticket bought, scratched and checked by touch.
  const firstAt = await firstFrame(page, url);
  console.log(`  first frame ${Math.round(firstAt)} ms after the page was opened`);
  await cardList(page);
  const listAt = await page.evaluate(() => performance.now());
  console.log(`  card list up; ${(downloaded / 1048576).toFixed(2)} MiB transferred so far`);

  // The card list sitting idle once its pictures are in: no task of the page's over 50 ms. (The
  // tasks while they arrive are listed; bench/web measures them.) A task of the game's would come
  // back frame after frame; one that a busy machine stretched once would not, so a second look
  // is taken when the first saw one.
  await page.waitForTimeout(2000);
  const idleFrom = await page.evaluate(() => performance.now());
  const arriving = await page.evaluate(([a, b]) => window.testLongTasks.filter(([s]) => s >= a && s < b), [listAt, idleFrom]);
  console.log(`  tasks over 50 ms while the pictures arrived: ${arriving.map(([, d]) => Math.round(d)).join(", ") || "none"}`);
  let longTasks = [];
  for (let look = 0; look < 2; ++look) {
    const from = await page.evaluate(() => performance.now());
    await page.waitForTimeout(4000);
    longTasks = await page.evaluate((f) => window.testLongTasks.filter(([start]) => start >= f), from);
    if (longTasks.length === 0) break;
    console.log(`  a task over 50 ms in 4 s of idling: ${longTasks.map(([s, d]) => `${Math.round(d)} ms at ${Math.round(s)}`).join(", ")}`);
  }
  check(longTasks.length === 0, `no task over 50 ms while the card list sits idle${longTasks.length
    ? ": " + longTasks.map(([s, d]) => `${Math.round(d)} ms at ${Math.round(s)}`).join(", ") : ""}`);
  // Sound is got ready while the page idles, before anyone touches it (made in the first touch's
  // handler, it made that tap late), and nothing is started before a gesture lets it be heard.
  const audioIdle = await page.evaluate(() => {
    const a = window.Module.foilAudio;
    return a ? { made: !!a.context, gestured: a.gestured, started: a.started } : null;
  });
  check(audioIdle && audioIdle.made && !audioIdle.gestured && audioIdle.started === 0,
    `the audio context is made while the card list idles, before a touch, and plays nothing yet (${JSON.stringify(audioIdle)})`);
  await page.screenshot({ path: path.join(shots, "card-list.png") });
  await redrawsAddUp(page, "card list");
  const coinsAtStart = await coins(page);
  check(Number.isInteger(coinsAtStart), `a new player has coins (${coinsAtStart})`);

  // The page says what it is and how it installs: a manifest with its icons, a touch icon.
  const manifestHref = await page.evaluate(() => document.querySelector('link[rel="manifest"]')?.href);
  const manifest = manifestHref ? await (await page.request.get(manifestHref)).json().catch(() => null) : null;
  check(manifest && manifest.name === "Foil" && manifest.short_name && manifest.display === "standalone" &&
    manifest.orientation === "portrait" && manifest.theme_color && manifest.background_color,
    "the page links a manifest: name, short name, standalone, portrait, colours");
  const iconsOk = [];
  for (const icon of manifest?.icons || []) {
    const response = await page.request.get(new URL(icon.src, manifestHref).href);
    const png = await response.body();
    // A PNG's width and height lie at bytes 16 and 20 of its header.
    const size = png.length > 24 && png.readUInt32BE(12) === 0x49484452 ? `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}` : "";
    iconsOk.push({ size, stated: icon.sizes, purpose: icon.purpose || "any", ok: response.ok() && size === icon.sizes });
  }
  check(iconsOk.length > 0 && iconsOk.every((i) => i.ok) && iconsOk.some((i) => i.size === "192x192") &&
    iconsOk.some((i) => i.size === "512x512") && iconsOk.some((i) => i.purpose.includes("maskable")),
    `its icons are PNGs of the stated sizes, 192 to 512 and a maskable one (${iconsOk.map((i) => `${i.size} ${i.purpose}`).join(", ")})`);
  const head = await page.evaluate(() => ({
    description: document.querySelector('meta[name="description"]')?.content || "",
    touchIcon: document.querySelector('link[rel="apple-touch-icon"]')?.href || "",
  }));
  check(head.description.length > 20 && head.touchIcon && (await page.request.get(head.touchIcon)).ok(),
    "the page has a description and a touch icon");

  // Buying by touch: the entry opens its preview, whose buy button buys the ticket.
  const surfaceCount = await buyTicket(page);
  check(surfaceCount > 0, `a ticket bought by touch lies under ${surfaceCount} scratch-off surfaces`);
  // The page's first touches resumed the context made before them, and the buy's sound started.
  const audioTouched = await page.evaluate(() => {
    const a = window.Module.foilAudio;
    return { gestured: a.gestured, madeInGesture: a.madeInGesture, started: a.started, state: a.context && a.context.state };
  });
  check(audioTouched.gestured && !audioTouched.madeInGesture && audioTouched.started > 0 && audioTouched.state === "running",
    `the first touches start sound on the context made before them (${JSON.stringify(audioTouched)})`);
  // The preview it was bought from showed the design's picture at its own size, not the card
  // list's small one (the list's pictures are a quarter of it).
  const previewPictures = await page.evaluate(() =>
    [...window.Module.foilPictures.loaded].filter((u) => /Previews\/bootycove(\.[24])?\.webp$/.test(u)));
  check(previewPictures.some((u) => !u.endsWith(".4.webp")),
    `the preview drew the design's picture at its size (${previewPictures.join(", ")})`);

  // Scratching with the finger: half of the first surface, a screenshot, then all of it.
  const cdp = await context.newCDPSession(page);
  const half = await scratch(page, cdp, 0, 0.45, false);
  await page.screenshot({ path: path.join(shots, "scratched.png") });
  await redrawsAddUp(page, "scratched");
  check(half > 0.2, `a touch stroke erases the cover (${(half * 100).toFixed(0)} %)`);
  const expAfter = await scratchAndCheck(page, context);
  check(expAfter !== null, `lifting the finger off a scratched ticket checks it (experience now ${expAfter})`);
  await page.waitForTimeout(2500);
  await page.screenshot({ path: path.join(shots, "checked.png") });
  // The scratching and the result were heard: their sounds were decoded and started on voices.
  const heard = await page.evaluate(() => {
    const audio = window.Module.foilAudio;
    if (!audio) return null;
    const decoded = [...audio.buffers.values()].filter((b) => b.buffer).length;
    return { state: audio.context.state, voices: audio.voices.size, decoded };
  });
  check(heard && heard.voices > 0 && heard.decoded > 0,
    `sounds play through Web Audio (${heard ? `${heard.voices} voices, ${heard.decoded} sounds decoded, ${heard.state}` : "none"})`);
  const debugLine = consoleLines.find(([, text]) => text.includes("PLATFORM IS"));
  check(consoleErrors.length === 0 && debugLine && debugLine[0] === "debug",
    `the console's error stream stays empty; the platform line is a debug line (${debugLine && debugLine[0]})${
    consoleErrors.length ? ": " + consoleErrors.slice(0, 3).join("; ") : ""}`);
  const coinsBeforeReload = await coins(page);

  // ---- The save outlives the page.
  await firstFrame(page, url);
  const coinsAfterReload = await coins(page);
  check(coinsAfterReload === coinsBeforeReload, `the coins are kept over a reload (${coinsBeforeReload} -> ${coinsAfterReload})`);
  const shown = await waitFor(page, "the coin counter", () => {
    const t = window.foil.find("CoinCountText");
    return t.found && t.texts.length ? t.texts[0] : null;
  }).catch(() => "");
  // The counter counts up to the kept value.
  const counted = await waitFor(page, "the counter to settle", (c) => {
    const t = window.foil.find("CoinCountText").texts[0];
    return String(t).replace(/[^0-9-]/g, "") === String(c) ? t : null;
  }, 15, coinsAfterReload).catch(() => page.evaluate(() => window.foil.find("CoinCountText").texts[0]));
  check(String(counted).replace(/[^0-9-]/g, "") === String(coinsAfterReload), `the counter shows them (${shown} -> ${counted})`);

  // The ticket is on the record in the saved history, and the History panel shows it again
  // without moving a coin.
  const keptSave = await saved(page);
  const row = keptSave && keptSave.history[0];
  check(row && row.id === 1 && row.design === "bootycove", `the ticket's history row is kept over a reload (${JSON.stringify(row)})`);
  check(await tapObject(page, "MenuButton"), "the menu button takes a tap");
  check(await tapObject(page, "ShowHistory"), "the menu's History button takes a tap");
  const listed = await waitFor(page, "the history list", () => {
    const w = window.foil.find("Row0");
    return w.found && w.active ? w.texts.join(" | ") : null;
  }).catch(() => "");
  check(listed.includes("#1 "), `the History panel lists the ticket (${listed})`);
  await page.waitForTimeout(800);
  await page.screenshot({ path: path.join(shots, "history.png") });
  check(await tapObject(page, "Row0"), "a history row takes a tap");
  const caption = await waitFor(page, "the replayed ticket", () => {
    const c = window.foil.find("ReplayCaption");
    return c.found && c.active ? c.texts[0] : null;
  }).catch(() => "");
  check(caption.startsWith("REPLAY  #1 "), `the ticket is shown again, marked as a replay (${caption})`);
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(shots, "replayed.png") });
  const coinsAfterReplay = await page.evaluate(() => window.foil.storeGet("PlayerCoins"));
  check(coinsAfterReplay === coinsAfterReload, `a replay moves no coin (${coinsAfterReload} -> ${coinsAfterReplay})`);
  check(await tapObject(page, "BackButton"), "Back returns to the list");

  // A damaged save (a value that is no number, one beyond 32 bits, so its checksum no longer
  // matches) neither stops the page nor reads as a value; the rest of the save stays, and the
  // damaged text is kept aside as it was.
  const damagedSave = await saved(page);
  damagedSave.values.PlayerCharms = "lots";
  damagedSave.values.PlayerExp = 99999999999;
  await writeRecord(page, "foil", JSON.stringify(damagedSave));
  await firstFrame(page, url);
  const damaged = await page.evaluate(() => ({ coins: window.foil.storeGet("PlayerCoins"), exp: window.foil.storeGet("PlayerExp") }));
  const asideNames = (await recordNames(page)).filter((n) => n.startsWith("foil.damaged-"));
  check(damaged.coins === coinsAfterReload && damaged.exp !== 99999999999 && asideNames.length === 1,
    `a damaged save still loads the rest of it (coins ${damaged.coins}, experience ${damaged.exp}), the damaged copy kept as ${asideNames}`);
  const mended = await waitFor(page, "the mended save on disk", async () => {
    const text = await new Promise((resolve) => {
      const request = indexedDB.open("foil", 1);
      request.onsuccess = () => {
        const get = request.result.transaction("saves").objectStore("saves").get("foil");
        get.onsuccess = () => { request.result.close(); resolve(get.result); };
      };
    });
    return window.foil.checkSave(text) === "" ? "whole" : null;
  }, 10).catch(() => null);
  check(mended === "whole", "the save on disk is whole again after the next write");

  // ---- Installed: the browser installs the page as an app from its manifest and opens it in its
  // own window, as a phone does from the home-screen icon.
  const installed = await openInstalledApp(url).catch((e) => ({ error: String(e) }));
  check(installed.drawn && installed.standalone, `installed by the browser from its manifest, the app opens standalone ` +
    `(${installed.standalone}) and draws the game (installed-app.png)${installed.error ? ": " + installed.error : ""}`);

  // ---- Offline after one visit: the worker holds what this player can reach, at this screen's
  // picture size.
  const build = await page.evaluate(() => window.foilBuild);
  const cached = await waitFor(page, "the worker's cache", async (b) => {
    const registration = await navigator.serviceWorker.ready;
    if (!registration.active || !navigator.serviceWorker.controller || window.foilOfflineReady !== true) return null;
    const keys = await caches.keys();
    return keys.includes(`foil-${b}`) ? keys : null;
  }, 90, build).catch(() => null);
  check(cached && cached.length === 1, `a worker keeps the build in one cache (${cached})`);
  // Kept: the full bitmaps of the designs open to a player of level 1 who has played, and of
  // the next level's; none of a design beyond, and none of the smaller sizes but what was drawn.
  const keptPictures = await page.evaluate(async (b) => (await (await caches.open(`foil-${b}`)).keys())
    .map((r) => new URL(r.url).pathname.slice(1)).filter((u) => u.endsWith(".webp")), build);
  // Every design's card-list entry was drawn, and is kept as drawn.
  const designOf = (u) => (/^assets\/art\/([a-z]+)\/(?!entry\.)/.exec(u) || [])[1];
  const keptDesigns = [...new Set(keptPictures.map(designOf).filter(Boolean))].sort();
  const keptSmall = keptPictures.filter((u) => /\.[24]\.webp$/.test(u));
  check(keptDesigns.join(",") === "bootycove,cardlist,luckyclovers,merrymoney,ui" && keptPictures.length > 100,
    `the worker keeps ${keptPictures.length} pictures, of ${keptDesigns.join(", ")} and the entries of the rest ` +
    `(${keptSmall.length} of them smaller bitmaps the page drew)`);
  stopServing();
  await context.setOffline(true);
  const offlineAt = await firstFrame(page, url).catch(() => null);
  check(offlineAt !== null, `with the network cut the game starts again (first frame at ${Math.round(offlineAt)} ms)`);
  const offlineSurfaces = offlineAt !== null ? await buyTicket(page) : 0;
  await page.waitForTimeout(1500);
  const offlineExp = offlineSurfaces > 0 ? await scratchAndCheck(page, context) : null;
  await page.waitForTimeout(1000);
  await page.screenshot({ path: path.join(shots, "offline.png") });
  check(offlineSurfaces > 0 && offlineExp !== null, `and plays a ticket offline (experience now ${offlineExp})`);
  const brokenPictures = await page.evaluate(() => [...window.Module.foilPictures.failed]);
  check(brokenPictures.length === 0, `every picture it needed came from the cache${brokenPictures.length ? ": " + brokenPictures.join(", ") : ""}`);
  // Every other design the player can reach plays offline too: the level's other one, and the
  // next level's, reached here without a network (the save is given its experience while the
  // game is stopped).
  await page.evaluate(() => { window.Module._foil_stop(); return window.Module.foilSave.idle(); });
  const levelled = await saved(page);
  levelled.values.PlayerExp = 170;
  levelled.values.PlayerLevel = 2;
  // (Its checksum no longer matches: the game reads it as far as it is whole, which is all of it.)
  await writeRecord(page, "foil", JSON.stringify(levelled));
  for (const design of ["merrymoney", "luckyclovers"]) {
    const drawn = (await firstFrame(page, url).catch(() => null)) !== null;
    const surfaces = drawn ? await buyTicket(page, design) : 0;
    const pictures = surfaces > 0 ? await waitFor(page, "the ticket's pictures", () => {
      const p = window.Module.foilPictures;
      return p.loads.size > 0 && p.loaded.size + p.failed.size === p.loads.size ? { loaded: p.loaded.size, failed: [...p.failed] } : null;
    }, 30).catch(() => null) : null;
    await page.screenshot({ path: path.join(shots, `offline-${design}.png`) });
    check(surfaces > 0 && pictures && pictures.failed.length === 0,
      `offline, a ${design} ticket is bought and drawn with all its ${pictures ? pictures.loaded : 0} pictures from the cache` +
      `${pictures && pictures.failed.length ? ": missing " + pictures.failed.join(", ") : ""}`);
  }
  await context.setOffline(false);

  // ---- A new build deployed while a tab of the old one plays: its worker takes over at once, and
  // the old tab plays on, even without a network, from its own build's cache; the save stays
  // whole; the next start runs the new build from its own cache, and the old cache goes.
  // The worker knows the page by its hash, which the page's new build string changes.
  const digest = (file) => crypto.createHash("sha256").update(fs.readFileSync(file)).digest("hex");
  const pageHash = digest(path.join(site, "index.html"));
  for (const name of ["index.html", "sw.js"]) {
    const file = path.join(site, name);
    let text = fs.readFileSync(file, "utf8").split(build).join("next-build");
    if (name === "sw.js") text = text.split(pageHash).join(digest(path.join(site, "index.html")));
    fs.writeFileSync(file, text);
    for (const packed of [".br", ".gz"]) fs.rmSync(file + packed, { force: true });
  }
  await serve(port);
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r && r.update()).catch(() => {}));
  const takenOver = await waitFor(page, "the new build's worker", async (b) => {
    const registration = await navigator.serviceWorker.getRegistration();
    const keys = await caches.keys();
    if (!registration || registration.installing || registration.waiting || !keys.includes("foil-next-build")) return null;
    return keys.includes(`foil-${b}`) && (await (await caches.open("foil-next-build")).match("./")) ? keys : null;
  }, 60, build).catch(() => null);
  await context.setOffline(true);
  const oldTabExp = await scratchAndCheck(page, context);
  let oldTabSurfaces = 0;
  if (oldTabExp !== null) {
    await page.waitForTimeout(1500);
    await tapObject(page, "MoreCardsButton");
    oldTabSurfaces = await buyTicket(page, "merrymoney");
  }
  const oldTab = await page.evaluate(() => ({
    build: window.foilBuild, failed: [...window.Module.foilPictures.failed],
    coins: window.foil.storeGet("PlayerCoins"),
  }));
  // What is on disk once the last write is (a write takes some milliseconds).
  oldTab.stored = await waitFor(page, "the old tab's coins on disk", (c) => new Promise((resolve) => {
    const request = indexedDB.open("foil", 1);
    request.onerror = () => resolve(null);
    request.onsuccess = () => {
      const get = request.result.transaction("saves").objectStore("saves").get("foil");
      get.onsuccess = () => {
        request.result.close();
        const stored = get.result ? JSON.parse(get.result).values.PlayerCoins : null;
        resolve(stored === c ? stored : null);
      };
    };
  }), 10, oldTab.coins).catch(async () => ((await saved(page)) || { values: {} }).values.PlayerCoins);
  await page.screenshot({ path: path.join(shots, "old-tab-new-worker.png") });
  check(takenOver && oldTab.build === build && oldTabExp !== null && oldTabSurfaces > 0 && oldTab.failed.length === 0 &&
    oldTab.coins === oldTab.stored,
    `with a new build's worker in charge (${takenOver}), the old build's tab plays on offline: a ticket checked ` +
    `(experience ${oldTabExp}), another bought (${oldTabSurfaces} surfaces), coins ${oldTab.coins} saved as ${oldTab.stored}` +
    `${oldTab.failed.length ? "; missing " + oldTab.failed.join(", ") : ""}`);
  await context.setOffline(false);
  await page.waitForTimeout(1000);  // the last writes are saved
  await firstFrame(page, url);
  const swapped = await waitFor(page, "the old cache to go", async () => {
    const keys = await caches.keys();
    return keys.length === 1 && keys[0] === "foil-next-build" ? keys : null;
  }, 60).catch(() => null);
  const nowBuild = await page.evaluate(() => window.foilBuild);
  const coinsOnNewBuild = await coins(page);
  check(swapped && nowBuild === "next-build" && coinsOnNewBuild === oldTab.stored,
    `the next start runs the new build from its own cache, the old one gone (${build} -> ${nowBuild}), ` +
    `with the coins the old tab saved (${oldTab.stored} -> ${coinsOnNewBuild})`);

  // ---- A full storage keeps the last whole save and is not a silent loss: the player is told
  // progress is not kept, and what was refused is written once there is room.
  await cardList(page);
  const quota = await context.newCDPSession(page);
  const origin = new URL(url).origin;
  // The quota is set while the database is closed (the browser takes it when it opens one, and
  // keeps a database open a moment after its last page is gone, longer when it tidies the
  // database up first): a write of a record of its own then shows whether it holds, and if the
  // browser still let it through, the page goes and the quota is set again.
  const quotaHolds = () => page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open("foil", 1);
    request.onerror = () => resolve(false);
    request.onsuccess = () => {
      const db = request.result;
      const tx = db.transaction("saves", "readwrite");
      tx.objectStore("saves").put("x".repeat(65536), "quota-probe");
      tx.onabort = () => { db.close(); resolve(true); };
      tx.oncomplete = () => {
        const undo = db.transaction("saves", "readwrite");
        undo.objectStore("saves").delete("quota-probe");
        undo.oncomplete = undo.onabort = () => { db.close(); resolve(false); };
      };
    };
  }));
  for (let attempt = 0; attempt < 4; ++attempt) {
    await page.goto("about:blank");
    await page.waitForTimeout(4000 + attempt * 4000);
    await quota.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1 });
    await firstFrame(page, url);
    await cardList(page);
    if (await quotaHolds()) break;
  }
  const wholeBefore = await savedText(page);
  // A purchase makes the game write; a tap that a busy page missed is tried again.
  const coinsBeforeBuying = await coins(page);
  for (let attempt = 0; attempt < 3 && (await coins(page)) === coinsBeforeBuying; ++attempt) {
    const previewOpen = await page.evaluate(() => window.foil.find("NormalTicket").active === true);
    if (previewOpen) await tapObject(page, "NormalTicket");
    else await buyTicket(page);
    await page.waitForTimeout(1000);
  }
  // Back on the card list, its banner says that progress is not kept, and goes once there is room.
  let noticed = false;
  if ((await scratchAndCheck(page, context)) !== null) {
    for (let attempt = 0; attempt < 3 && !noticed; ++attempt) {
      await tapObject(page, "MoreCardsButton");
      noticed = await waitFor(page, "the card list's banner", () => window.foil.find("ProgressNotice").active === true, 5)
        .catch(() => false);
    }
  }
  await page.screenshot({ path: path.join(shots, "storage-full.png") });
  const wholeWhileFull = await savedText(page);
  const wholeFault = await page.evaluate((t) => window.foil.checkSave(t), wholeWhileFull);
  // Whatever the browser let through (it may let a write of no more bytes than before pass), the
  // save on disk is a whole one whose books balance, never a part of one.
  const keptWhole = wholeWhileFull !== null && wholeFault === "";
  console.log(`  while full: the save on disk is whole (${wholeFault || "its books balance"}), ` +
    `${wholeWhileFull === wholeBefore ? "the one from before the purchase" : "a later whole one"} ` +
    `(coins ${wholeBefore && JSON.parse(wholeBefore).values.PlayerCoins} before, ${wholeWhileFull && JSON.parse(wholeWhileFull).values.PlayerCoins} on disk, ` +
    `${await coins(page)} in play)`);
  await quota.send("Storage.overrideQuotaForOrigin", { origin });
  // The next try writes what was refused, and the banner goes.
  const cleared = await waitFor(page, "the banner to go", () => window.foil.find("ProgressNotice").active !== true, 10)
    .catch(() => false);
  const keptCoins = await waitFor(page, "the save on disk", async () => {
    const text = await new Promise((resolve) => {
      const request = indexedDB.open("foil", 1);
      request.onsuccess = () => {
        const get = request.result.transaction("saves").objectStore("saves").get("foil");
        get.onsuccess = () => { request.result.close(); resolve(get.result); };
      };
    });
    const coins = JSON.parse(text).values.PlayerCoins;
    return coins === window.foil.storeGet("PlayerCoins") ? String(coins) : null;
  }, 10).catch(() => null);
  const playedCoins = await coins(page);
  check(noticed && keptWhole && cleared && keptCoins === String(playedCoins),
    `a full storage shows that progress is not kept (${noticed}), keeps a whole save (${keptWhole}), and what was ` +
    `refused is saved once there is room (${cleared}; coins ${keptCoins} saved, ${playedCoins} in play)`);

  // ---- One tab plays: a second tab waits with a notice until the player moves the game there.
  await page.waitForTimeout(2500);  // every write of the ticket played is saved
  const coinsInFirst = await coins(page);
  const second = await context.newPage();
  second.on("pageerror", (e) => pageErrors.push(String(e)));
  await second.goto(url);
  const notice = await waitFor(second, "the other-tab notice", () => {
    const n = document.getElementById("other-tab");
    return !n.hidden ? document.getElementById("other-tab-text").textContent : null;
  }, 20).catch(() => null);
  await second.screenshot({ path: path.join(shots, "second-tab.png") });
  check(notice === "Foil is open in another tab", `a second tab says "${notice}" and does not start the game`);
  check(!(await second.evaluate(() => window.foilFirstFrameAt)), "the second tab has drawn no frame of its own");
  const box = await second.locator("#play-here").boundingBox();
  await second.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await waitFor(second, "the game in the second tab", () => window.foilFirstFrameAt, 30);
  const firstNotice = await waitFor(page, "the first tab's notice", () =>
    !document.getElementById("other-tab").hidden ? document.getElementById("other-tab-text").textContent : null, 10).catch(() => null);
  check(firstNotice === "Foil is playing in another tab", `"Play here" moves the game; the first tab says "${firstNotice}"`);
  const coinsInSecond = await coins(second);
  check(coinsInSecond === coinsInFirst, `the second tab starts from every write of the first (coins ${coinsInFirst} -> ${coinsInSecond})`);
  // The second tab plays on: the ticket it finds on screen is scratched and checked, or, on the
  // card list, one is bought.
  const state = () => second.evaluate(() => ({ coins: window.foil.storeGet("PlayerCoins"), exp: window.foil.storeGet("PlayerExp") }));
  const before = await state();
  // A page still busy with its start can miss a stroke or a tap; a player would simply try again.
  let after = before;
  for (let attempt = 0; attempt < 3 && after.coins === before.coins && after.exp === before.exp; ++attempt) {
    if ((await second.evaluate(() => window.foil.surfaces().length)) > 0) await scratchAndCheck(second, context);
    else await buyTicket(second);
    await second.waitForTimeout(2500);
    after = await state();
  }
  const storedSave = await saved(second);
  const stored = { coins: storedSave.values.PlayerCoins, exp: storedSave.values.PlayerExp };
  check((after.coins !== before.coins || after.exp !== before.exp) && stored.coins === after.coins && stored.exp === after.exp,
    `the second tab's own writes stay, the stopped tab writes nothing over them (coins ${before.coins} -> ${stored.coins}, experience ${before.exp} -> ${stored.exp})`);
  await second.close();

  // ---- The screen's bottom inset, as a phone with a notch reports it, keeps the top bar clear.
  await page.goto("about:blank");
  await firstFrame(page, url);
  await cardList(page);
  const bar0 = await page.evaluate(() => window.foil.find("TopBar").rect);
  await page.addInitScript(() => {
    const set = () => document.documentElement.style.setProperty("--foil-safe-area-bottom", "34px");
    if (document.documentElement) set();
    else document.addEventListener("readystatechange", set, { once: true });
  });
  await firstFrame(page, url);
  await cardList(page);
  await page.waitForTimeout(500);
  const bar1 = await page.evaluate(() => window.foil.find("TopBar").rect);
  const cards1 = await page.evaluate(() => window.foil.find("Cards").rect);
  await page.screenshot({ path: path.join(shots, "safe-area.png") });
  // 34 CSS pixels at 3 device pixels each: the bar's lower edge sits 102 of its units lower.
  const perUnit = bar0[3] / 80;
  const lower = (bar1[1] + bar1[3]) - (bar0[1] + bar0[3]);
  check(Math.abs(lower - 102 * perUnit) < 2 && Math.abs(cards1[1] - (bar1[1] + bar1[3])) < 2,
    `a 34 px inset lowers the top bar's edge by ${lower.toFixed(1)} px (${(102 * perUnit).toFixed(1)} expected) and the card list starts below it`);

  // ---- A notched phone (59 px at the top, 34 at the bottom, as Chromium emulates them): the top
  // bar's buttons start below the notch.
  const notch = await context.newCDPSession(page);
  await notch.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 59, bottom: 34 } });
  await firstFrame(page, url);
  await cardList(page);
  await page.waitForTimeout(500);
  const menuButton = await page.evaluate(() => window.foil.find("MenuButton").rect);
  await page.screenshot({ path: path.join(shots, "notch.png") });
  check(menuButton[1] >= 59, `with a 59 px notch the menu button starts ${menuButton[1].toFixed(1)} px down, below it`);

  // ---- Back, as the back gesture gives it: the history panel closes first, then the card list
  // is left to the browser.
  const onScreen = (name) => page.evaluate((n) => { const o = window.foil.find(n); return !!(o.found && o.active); }, name);
  await tapObject(page, "MenuButton");
  await tapObject(page, "ShowHistory");
  await waitFor(page, "the history panel", () => { const o = window.foil.find("HistoryPanel"); return o.found && o.active; });
  await page.evaluate(() => history.back());
  await settle(page, 400);
  const historyGone = !(await onScreen("HistoryPanel"));
  const stillOnGame = await page.evaluate(() => history.state && history.state.foil === "game");
  check(historyGone && stillOnGame && await onScreen("Cards"),
    `the back gesture closes the top-most panel and keeps the game (history closed ${historyGone}, page kept ${stillOnGame})`);
  await page.keyboard.press("Escape");
  await settle(page, 200);
  check(await onScreen("Cards"), "Escape with nothing open leaves the card list as it is");
  // ---- Without a network before the game was kept: the page says the first visit needs one. A
  // new profile's worker has kept the page only (what the rest of the visit kept is taken back
  // out, as if the network went at once).
  {
    const fresh = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const tab = await fresh.newPage();
    await tab.goto(url);
    const controlled = await waitFor(tab, "the worker", () => !!navigator.serviceWorker.controller, 30).catch(() => false);
    await fresh.setOffline(true);
    const onlyPage = controlled && await tab.evaluate(async () => {
      for (const name of await caches.keys()) {
        const cache = await caches.open(name);
        for (const r of await cache.keys()) if (new URL(r.url).pathname !== "/") await cache.delete(r);
      }
      return true;
    }).catch(() => false);
    await tab.reload().catch(() => {});
    const said = await waitFor(tab, "the page's word", () => {
      const t = document.getElementById("loading-text");
      return t && /connection/.test(t.textContent) ? t.textContent : null;
    }, 30).catch(() => null);
    await tab.screenshot({ path: path.join(shots, "offline-first-visit.png") });
    check(onlyPage && said && /first time/.test(said), `offline before the game was kept, the page says: "${said}"`);
    await fresh.close();
  }
  // ---- A screen reader's view and the keyboard alone (tests/web/access.mjs).
  await accessChecks({ page, context, url, check, waitFor, settle, firstFrame, shots, path });
  // The first page is done with. Left open on its checked ticket, its winners pulse for good and
  // it draws a whole screen at x3 every frame; the software renderer, which all of the browser's
  // pages share, then kept the next pages waiting for their frames past the waits below.
  await page.close();

  // ---- A save of an older build (local storage, one item a key) moves into the database with
  // nothing lost; the card list suggests installing or backing up, once.
  const older = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const olderPage = await older.newPage();
  olderPage.on("pageerror", (e) => pageErrors.push(String(e)));
  await olderPage.goto(url + "manifest.webmanifest");
  await olderPage.evaluate(() => {
    const values = { FirstTime: 0, PlayerCoins: 1234, PlayerCharms: 7, PlayerExp: 40, PlayerLevel: 1, PlayerCardsScratched: 2,
      PlayerCoinsSpent: 60, PlayerTotalAmountWon: 50, PlayerHighestAmountWon: 50 };
    for (const [key, value] of Object.entries(values)) localStorage.setItem(`foil/${key}`, String(value));
    localStorage.setItem("foil.history/1", "1767225600|bootycove|normal|30|50|12345|0|0|0|0|1f2e");
    localStorage.setItem("foil.history/2", "1767225700|bootycove|normal|30|0|67890|0|0|0|0|1f2e");
  });
  await firstFrame(olderPage, url);
  await cardList(olderPage);
  const moved = await waitFor(olderPage, "the older save on disk", async () => {
    const text = await new Promise((resolve) => {
      const request = indexedDB.open("foil", 1);
      request.onsuccess = () => {
        const get = request.result.transaction("saves").objectStore("saves").get("foil");
        get.onsuccess = () => { request.result.close(); resolve(get.result); };
      };
    });
    const left = Object.keys(localStorage).filter((k) => k.startsWith("foil/") || k.startsWith("foil.history/"));
    return text && left.length === 0 ? JSON.parse(text) : null;
  }, 10).catch(() => null);
  check(moved && moved.values.PlayerCoins === 1234 && moved.values.PlayerCardsScratched === 2 &&
    moved.history.map((r) => `${r.id}:${r.prize}:${r.generator_state}`).join(" ") === "1:50:12345 2:0:67890" &&
    (await olderPage.evaluate(() => window.foil.storeGet("PlayerCoins"))) === 1234,
    `an older build's save moves into the database whole, its items gone from local storage (${moved ? JSON.stringify(moved.values) : "not moved"})`);
  const hinted = await waitFor(olderPage, "the storage suggestion", () => window.foil.find("StorageHint").active === true, 10)
    .catch(() => false);
  await olderPage.waitForTimeout(500);
  await olderPage.screenshot({ path: path.join(shots, "storage-hint.png") });
  await firstFrame(olderPage, url);
  await cardList(olderPage);
  await olderPage.waitForTimeout(1500);
  const hintedAgain = await olderPage.evaluate(() => window.foil.find("StorageHint").found === true);
  check(hinted && !hintedAgain && (await olderPage.evaluate(() => window.foil.storeGet("StorageHintShown"))) === 1,
    `the card list suggests installing or backing up once (${hinted}), and not at the next start (${!hintedAgain})`);

  // ---- A backup made in the browser restores natively, and the native export of it restores in
  // another browser: browser -> native -> browser, nothing lost.
  const native = process.env.FOIL_NATIVE || path.join(here, "..", "..", "build", "foil");
  const trip = fs.mkdtempSync(path.join(os.tmpdir(), "foil-web-trip-"));
  try {
    console.log("  the round trip: a backup from the first browser");
    await tapObject(olderPage, "MenuButton");
    await tapObject(olderPage, "ShowSettings");
    const downloading = olderPage.waitForEvent("download", { timeout: 20000 });
    await tapObject(olderPage, "BackupButton");
    const download = await downloading;
    const fromBrowser = path.join(trip, "from-browser.json");
    await download.saveAs(fromBrowser);
    const tripSave = path.join(trip, "save.db");
    const run = (args) => execFileSync(native, args, { stdio: ["ignore", "pipe", "pipe"] }).toString();
    run(["save", "import", fromBrowser, "--yes", "--store", tripSave]);
    const fromNative = path.join(trip, "from-native.json");
    run(["save", "export", fromNative, "--store", tripSave]);
    // The first browser is done with (three games drawing at once slow a loaded machine down).
    await older.close();
    console.log("  the round trip: the native export restored in another browser");
    const other = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const otherPage = await other.newPage();
    otherPage.on("pageerror", (e) => pageErrors.push(String(e)));
    await otherPage.bringToFront();
    await step("its first frame", firstFrame(otherPage, url)).catch(async (e) => {
      const state = await otherPage.evaluate(() => `${document.visibilityState}, "${document.getElementById("loading-text").textContent}"`)
        .catch(() => "no answer");
      throw new Error(`${e.message} (the page: ${state})`);
    });
    await step("its card list", cardList(otherPage));
    const freshCoins = await step("its coins", coins(otherPage));
    await step("its menu", tapObject(otherPage, "MenuButton"));
    await step("its settings", tapObject(otherPage, "ShowSettings"));
    const choosing = otherPage.waitForEvent("filechooser", { timeout: 20000 });
    await step("Restore progress", tapObject(otherPage, "RestoreButton"));
    await step("the file picked", (async () => (await choosing).setFiles(fromNative))());
    const asked = await step("the question", waitFor(otherPage, "the question", () => {
      const t = window.foil.find("BackupStatus").text || "";
      return t.includes("again to confirm") ? t : null;
    }, 20).catch(() => null));
    await step("a screenshot", otherPage.screenshot({ path: path.join(shots, "restore-confirm.png") }));
    await step("the mark", otherPage.evaluate(() => { window.testBeforeRestore = true; }));
    await step("the confirming tap", tapObject(otherPage, "RestoreButton"));
    // The page starts again on the restored save.
    console.log(`  the round trip: asked "${asked}"`);
    await step("the restart", waitFor(otherPage, "the restart", () => !window.testBeforeRestore && window.foilFirstFrameAt, 90)
      .catch(async (e) => { throw new Error(`${e.message} (${await otherPage.evaluate(() => window.foil.find("BackupStatus").text).catch(() => "")})`); }), 100);
    const restored = await step("the restored save", saved(otherPage));
    const original = JSON.parse(fs.readFileSync(fromBrowser, "utf8"));
    const restoredCoins = await step("the restored coins", coins(otherPage));
    const aside = (await step("the records", recordNames(otherPage))).includes("foil.before-restore");
    check(asked && restored && JSON.stringify(restored.history) === JSON.stringify(original.history) &&
      restoredCoins === original.values.PlayerCoins && restored.values.PlayerCardsScratched === original.values.PlayerCardsScratched &&
      aside && freshCoins !== restoredCoins,
      `a browser's backup, imported and exported natively, restores in another browser: ${restoredCoins} coins (was ${freshCoins}), ` +
      `${restored ? restored.history.length : 0} tickets, the old save kept aside (${aside})`);
    await other.close();
  } catch (e) {
    check(false, `the round trip browser -> native -> browser: ${e.message}`);
  } finally {
    fs.rmSync(trip, { recursive: true, force: true });
  }
  await older.close().catch(() => {});

  // ---- A tab taken over while it is still loading never starts its game.
  // (No worker: the held-back module must be fetched by the page itself.)
  const loadingCtx = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
    hasTouch: true, serviceWorkers: "block" });
  const slow = await loadingCtx.newPage();
  slow.on("pageerror", (e) => pageErrors.push(String(e)));
  let letModuleGo;
  const moduleHeld = new Promise((resolve) => { letModuleGo = resolve; });
  await slow.route("**/index.wasm", async (route) => { await moduleHeld; await route.continue(); });
  await slow.goto(url);
  await waitFor(slow, "the slow tab's lock", () => navigator.locks.query().then((q) => q.held.length > 0), 20);
  const taker = await loadingCtx.newPage();
  taker.on("pageerror", (e) => pageErrors.push(String(e)));
  await taker.goto(url);
  await waitFor(taker, "the other-tab notice", () => !document.getElementById("other-tab").hidden, 20);
  await taker.evaluate(() => document.getElementById("play-here").click());
  await waitFor(taker, "the game in the taking tab", () => window.foilFirstFrameAt, 60);
  const takerCoins = await coins(taker);
  letModuleGo();
  await waitFor(slow, "the slow tab's module", () => window.Module && typeof window.Module._foil_stop === "function", 60);
  await slow.waitForTimeout(3000);
  const slowState = await slow.evaluate(() => ({
    drawn: !!window.foilFirstFrameAt,
    notice: document.getElementById("other-tab").hidden ? null : document.getElementById("other-tab-text").textContent,
    engine: window.foil.storeGet("PlayerCoins"),
  }));
  check(!slowState.drawn && slowState.engine === null && slowState.notice === "Foil is playing in another tab" &&
    (await coins(taker)) === takerCoins,
    `a tab taken over while loading starts no game behind its notice (drawn ${slowState.drawn}, "${slowState.notice}")`);
  await loadingCtx.close();

  check(pageErrors.length === 0, `no script errors${pageErrors.length ? ": " + pageErrors.join("; ") : ""}`);
} catch (e) {
  check(false, String(e && e.stack || e));
} finally {
  if (browser) await browser.close().catch(() => {});
  stopServing();
  fs.rmSync(site, { recursive: true, force: true });
}
console.log(`web: ${passes} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
