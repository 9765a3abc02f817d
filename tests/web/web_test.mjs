// The browser build played as a person plays it on a phone: Chromium with a phone-sized touch
// screen loads the page, buys a ticket by touch, scratches it with touch strokes until the game
// checks it, reloads the page and finds the coins kept. Screenshots go to build-web/screenshots/.
//
//     node tests/web/web_test.mjs BUILD_WEB_DIR
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const site = path.resolve(process.argv[2] || "build-web");
const require = createRequire(path.join(site, "node", "package.json"));
const { chromium } = require("playwright-core");

const shots = path.join(site, "screenshots");
fs.mkdirSync(shots, { recursive: true });
let failures = 0;
let passes = 0;
function check(ok, what) {
  if (ok) ++passes;
  else ++failures;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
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

const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));

async function tapObject(page, name) {
  const found = await waitFor(page, `"${name}" on screen`, (n) => {
    const o = window.foil.find(n);
    return o.found && o.active ? o : null;
  }, 20, name).catch(() => null);
  if (!found) return false;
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
  const rows = Math.max(2, Math.ceil(h / 14));
  let down = false;
  for (let pass = 0; pass < 3; ++pass) {
    for (let row = 0; row <= rows; ++row) {
      const py = y + Math.min(h - 2, Math.max(2, (row + (pass % 2) * 0.5) * (h / rows)));
      const steps = Math.max(2, Math.ceil(w / 40));
      for (let s = 0; s <= steps; ++s) {
        const t = row % 2 === 0 ? s / steps : 1 - s / steps;
        const p = point(x + 2 + t * (w - 4), py);
        await cdp.send("Input.dispatchTouchEvent", { type: down ? "touchMove" : "touchStart", touchPoints: [p] });
        down = true;
        await nextFrame(page);
      }
      const progress = (await page.evaluate(() => window.foil.surfaces()))[index]?.progress ?? 1;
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

const chromiumPath = execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
const port = await freePort();
const server = spawn("python3", ["-m", "http.server", "--bind", "127.0.0.1", "--directory", site, String(port)], {
  stdio: "ignore",
});
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "foil-web-test-"));
const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
let context;
try {
  await new Promise((r) => setTimeout(r, 300));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, args,
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const page = context.pages()[0] || (await context.newPage());
  const pageErrors = [];
  page.on("pageerror", (e) => pageErrors.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") console.log(`  page: ${m.text()}`); });
  let downloaded = 0;
  page.on("response", async (r) => { try { downloaded += (await r.body()).length; } catch {} });
  const url = `http://127.0.0.1:${port}/`;

  const firstAt = await firstFrame(page, url);
  console.log(`  first frame ${Math.round(firstAt)} ms after the page was opened; ${(downloaded / 1048576).toFixed(1)} MiB downloaded`);

  // The card list, and the coins a new player starts with.
  await waitFor(page, "the card list", () => window.foil.find("bootycove").active);
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(shots, "card-list.png") });
  const coinsAtStart = await page.evaluate(() => window.foil.storeGet("PlayerCoins"));
  const expAtStart = await page.evaluate(() => window.foil.storeGet("PlayerExp"));
  check(Number.isInteger(coinsAtStart), `a new player has coins (${coinsAtStart})`);

  // Buying by touch: the entry opens its preview, whose buy button buys the ticket.
  check(await tapObject(page, "bootycove"), "the card list entry takes a tap");
  check(await tapObject(page, "NormalTicket"), "the preview's buy button takes a tap");
  const surfaceCount = await waitFor(page, "the ticket's surfaces", () => window.foil.surfaces().length, 20)
    .catch(() => 0);
  check(surfaceCount > 0, `the bought ticket lies under ${surfaceCount} scratch-off surfaces`);
  await page.waitForTimeout(1500);  // the ticket slides in

  // Scratching with the finger: half of the first surface, a screenshot, then all of it.
  const cdp = await context.newCDPSession(page);
  const half = await scratch(page, cdp, 0, 0.45, false);
  await page.screenshot({ path: path.join(shots, "scratched.png") });
  check(half > 0.2, `a touch stroke erases the cover (${(half * 100).toFixed(0)} %)`);
  const count = (await page.evaluate(() => window.foil.surfaces())).length;
  for (let i = 0; i < count; ++i) await scratch(page, cdp, i, 0.9, i === count - 1);
  // Checking pays experience: the game checked the ticket when the finger lifted.
  await page.evaluate((e) => { window.foilExpAtStart = e; }, expAtStart);
  const expAfter = await waitFor(page, "the check", () => {
    const exp = window.foil.storeGet("PlayerExp");
    return exp !== window.foilExpAtStart ? String(exp) : null;
  }, 10).catch(() => null);
  check(expAfter !== null, `lifting the finger off a scratched ticket checks it (experience ${expAtStart} -> ${expAfter})`);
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
  const coinsBeforeReload = await page.evaluate(() => window.foil.storeGet("PlayerCoins"));

  // The save outlives the page.
  const reloadAt = await firstFrame(page, url);
  console.log(`  first frame after a reload ${Math.round(reloadAt)} ms after the page was opened`);
  const coinsAfterReload = await page.evaluate(() => window.foil.storeGet("PlayerCoins"));
  check(coinsAfterReload === coinsBeforeReload, `the coins are kept over a reload (${coinsBeforeReload} -> ${coinsAfterReload})`);
  const shown = await waitFor(page, "the coin counter", () => {
    const t = window.foil.find("CoinCountText");
    return t.found && t.texts.length ? t.texts[0] : null;
  }).catch(() => "");
  await page.waitForTimeout(1500);
  const counted = await page.evaluate(() => window.foil.find("CoinCountText").texts[0]);
  check(String(counted).replace(/[^0-9-]/g, "") === String(coinsAfterReload), `the counter shows them (${shown} -> ${counted})`);
  await page.screenshot({ path: path.join(shots, "reloaded.png") });

  // A damaged save (a value that is no number, one beyond 32 bits) neither stops the page nor
  // reads as a value; the rest of the save stays.
  await page.evaluate(() => {
    localStorage.setItem("foil/PlayerCharms", "lots");
    localStorage.setItem("foil/PlayerExp", "99999999999");
  });
  await firstFrame(page, url);
  const damaged = await page.evaluate(() => ({ coins: window.foil.storeGet("PlayerCoins") }));
  check(damaged.coins === coinsAfterReload, `a damaged save still loads the rest of it (coins ${damaged.coins})`);
  check(pageErrors.length === 0, `no script errors${pageErrors.length ? ": " + pageErrors.join("; ") : ""}`);
} catch (e) {
  check(false, String(e && e.stack || e));
} finally {
  if (context) await context.close().catch(() => {});
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`web: ${passes} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
