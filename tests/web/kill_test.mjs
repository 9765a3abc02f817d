// The browser's save against a page closed or a browser killed at a random moment of a ticket:
// Chromium plays the site on one profile, buys and scratches tickets by mouse, and at a random
// moment either closes the page and the browser (half the rounds) or kills the browser's process
// (the other half). Each reopen checks that the page draws, that the saved books balance (coins,
// statistics and history), and how much of what the page held at the end was lost. A long run,
// outside the default test run:
//
//     node tests/web/kill_test.mjs BUILD_WEB_DIR [ROUNDS]      (tests/web/kill builds first)
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import readline from "node:readline";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const buildDir = path.resolve(process.argv[2] || "build-web");
const rounds = Math.max(2, Number(process.argv[3] || 60));
const require = createRequire(path.join(buildDir, "node", "package.json"));
const { chromium } = require("playwright-core");
const here = path.dirname(fileURLToPath(import.meta.url));
const profile = path.join(buildDir, "kill-profile");
const shots = path.join(buildDir, "screenshots");
fs.mkdirSync(shots, { recursive: true });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function waitFor(page, what, test, seconds = 20, arg = null) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await page.evaluate(test, arg).catch(() => null);
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

const server = spawn("python3", [path.join(here, "..", "..", "web", "serve.py"), path.join(buildDir, "site"), "0"],
  { stdio: ["ignore", "pipe", "ignore"] });
const url = (await new Promise((resolve) => readline.createInterface({ input: server.stdout }).once("line", resolve))).trim();

const chromiumPath = execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
// The browser is started here (not through playwright) so that its process is this script's to kill.
async function startBrowser() {
  const args = ["--headless", "--remote-debugging-port=0", `--user-data-dir=${profile}`, "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader", "--window-size=390,844", "about:blank"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const child = spawn(chromiumPath, args, { stdio: ["ignore", "ignore", "pipe"], detached: true });
  const ws = await new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: child.stderr });
    lines.on("line", (line) => {
      const m = line.match(/DevTools listening on (ws:\S+)/);
      if (m) resolve(m[1]);
    });
    child.once("exit", () => reject(new Error("the browser ended before it listened")));
    setTimeout(() => reject(new Error("the browser did not start")), 30000);
  });
  child.stderr.resume();
  const browser = await chromium.connectOverCDP(ws);
  const context = browser.contexts()[0];
  const page = context.pages()[0] || await context.newPage();
  await page.setViewportSize({ width: 390, height: 844 });
  return { child, browser, page };
}
function killBrowser(child) {
  try { process.kill(-child.pid, "SIGKILL"); } catch {}
  return new Promise((resolve) => (child.exitCode !== null || child.signalCode ? resolve() : child.once("exit", resolve)));
}

// The saved record's text, read through the page's own database.
const savedText = (page) => page.evaluate(() => new Promise((resolve) => {
  const request = indexedDB.open("foil", 1);
  request.onupgradeneeded = () => request.result.createObjectStore("saves");
  request.onerror = () => resolve(null);
  request.onsuccess = () => {
    const get = request.result.transaction("saves").objectStore("saves").get("foil");
    get.onsuccess = () => { request.result.close(); resolve(typeof get.result === "string" ? get.result : null); };
    get.onerror = () => { request.result.close(); resolve(null); };
  };
}));

// What the page holds now: the values a ticket moves, and its save's writes.
const held = (page) => page.evaluate(() => {
  const get = (k) => window.foil.storeGet(k);
  const save = window.Module && window.Module.foilSave;
  return { coins: get("PlayerCoins"), tickets: get("PlayerCardsScratched"), won: get("PlayerTotalAmountWon"),
    exp: get("PlayerExp"), done: save ? save.done : 0, latencies: save ? save.latencies.slice() : [] };
});
const same = (a, b) => a.coins === b.coins && a.tickets === b.tickets && a.won === b.won && a.exp === b.exp;

async function tap(page, name) {
  const found = await waitFor(page, `"${name}"`, (n) => { const o = window.foil.find(n); return o.found && o.active ? o : null; }, 15, name);
  await sleep(400);  // entries slide into place
  const rect = (await page.evaluate((n) => window.foil.find(n).rect, name)) || found.rect;
  const box = await page.locator("#canvas").boundingBox();
  await page.mouse.click(box.x + rect[0] + rect[2] / 2, box.y + rect[1] + rect[3] / 2);
}

async function playTicket(page) {
  await waitFor(page, "the card list", () => window.foil.find("bootycove").active, 30);
  await tap(page, "bootycove");
  await tap(page, "NormalTicket");
  await waitFor(page, "the ticket", () => window.foil.surfaces().length > 0 && !window.foil.find("PopupMask").active, 20);
  await sleep(1200);  // the ticket slides in
  const expBefore = await page.evaluate(() => window.foil.storeGet("PlayerExp"));
  const box = await page.locator("#canvas").boundingBox();
  const surfaces = await page.evaluate(() => window.foil.surfaces());
  for (let i = 0; i < surfaces.length; ++i) {
    const [x, y, w, h] = surfaces[i].rect;
    await page.mouse.move(box.x + x + w / 2, box.y + y + h / 2);
    await page.mouse.down();
    for (let row = 0; row <= 6; ++row) {
      const py = box.y + y + 2 + (h - 4) * row / 6;
      await page.mouse.move(box.x + x + 2, py, { steps: 2 });
      await page.mouse.move(box.x + x + w - 2, py, { steps: 6 });
    }
    await page.mouse.up();
  }
  await waitFor(page, "the check", (e) => window.foil.storeGet("PlayerExp") !== e, 20, expBefore);
  await sleep(1500);
  await tap(page, "MoreCardsButton");
}

const figures = { closes: 0, kills: 0, reopened: 0, blank: 0, unbalanced: [], lostRounds: [], lostMs: [], latencies: [],
  killedBetween: { beforePurchase: 0, afterPurchase: 0, afterCheck: 0 }, errors: [], resets: 0 };
let previous = null;  // the last round's states as the page held them, and when it ended

fs.rmSync(profile, { recursive: true, force: true });
for (let round = 0; round < rounds; ++round) {
  const kill = round % 2 === 1;
  let session;
  try {
    session = await startBrowser();
  } catch (e) {
    figures.errors.push(`round ${round}: ${e.message}`);
    continue;
  }
  const { child, browser, page } = session;
  try {
    await page.goto(url);
    const drawn = await waitFor(page, "the first frame", () => window.foilFirstFrameAt, 60).catch(() => null);
    if (!drawn) {
      ++figures.blank;
      await page.screenshot({ path: path.join(shots, `kill-blank-${round}.png`) }).catch(() => {});
    }
    // The reopened save: whole, its books balanced, and what the last round lost.
    if (previous) {
      ++figures.reopened;
      const text = await savedText(page);
      const fault = text ? await page.evaluate((t) => window.foil.checkSave(t), text) : "no save";
      const save = text ? JSON.parse(text) : { values: {}, history: [] };
      const v = save.values;
      const rows = save.history.filter((r) => r.kind === "normal");
      const prizes = rows.reduce((s, r) => s + r.prize, 0);
      const spent = rows.reduce((s, r) => s + r.price, 0);
      const last = rows.length ? rows.at(-1).prize : 0;
      const won = v.PlayerTotalAmountWon || 0;
      const balanced = fault === "" && rows.length === (v.PlayerCardsScratched || 0) && spent === (v.PlayerCoinsSpent || 0) &&
        (won === prizes || won === prizes - last);
      if (!balanced) figures.unbalanced.push(`round ${round}: ${fault || "history and statistics differ"} (rows ${rows.length}, ` +
        `tickets ${v.PlayerCardsScratched}, spent ${spent}/${v.PlayerCoinsSpent}, won ${won}/${prizes})`);
      const reopened = { coins: v.PlayerCoins, tickets: v.PlayerCardsScratched, won: v.PlayerTotalAmountWon, exp: v.PlayerExp };
      const nowHeld = await held(page).catch(() => null);
      if (nowHeld && !same(nowHeld, reopened)) figures.unbalanced.push(`round ${round}: the game read other values than were saved`);
      // Lost: the states the page held after the newest one the save still has.
      const states = previous.states;
      let index = -1;
      for (let i = states.length - 1; i >= 0; --i) if (same(states[i], reopened)) { index = i; break; }
      if (index === states.length - 1) {
        figures.lostMs.push(0);
      } else if (index >= 0) {
        const lostFor = previous.endedAt - states[index + 1].t;
        figures.lostMs.push(lostFor);
        figures.lostRounds.push(`round ${round - 1} (${previous.how}): lost what the page held for its last ${Math.round(lostFor)} ms`);
      } else if (states.length) {
        figures.lostMs.push(Infinity);
        figures.lostRounds.push(`round ${round - 1} (${previous.how}): the save matches nothing the page held`);
      }
    }
    // A player short of coins starts over: a new profile next round.
    const coinsNow = await page.evaluate(() => window.foil.storeGet("PlayerCoins"));
    // Play, and end the browser at a random moment of it.
    const states = [];
    let latencies = [];
    let polling = true;
    const poller = (async () => {
      while (polling) {
        const s = await held(page).catch(() => null);
        if (!polling || !s) break;
        s.t = Date.now();
        latencies = s.latencies;
        delete s.latencies;
        if (!states.length || !same(states.at(-1), s)) states.push(s);
        await sleep(20);
      }
    })();
    const playing = (async () => { for (;;) await playTicket(page); })().catch(() => {});
    await sleep(1500 + Math.random() * 9000);
    polling = false;
    const last = await held(page).catch(() => null);
    if (last) {
      latencies = last.latencies;
      delete last.latencies;
      if (!same(states.at(-1) || {}, last)) states.push({ ...last, t: Date.now() });
    }
    figures.latencies.push(...latencies);
    const endedAt = Date.now();
    // Where in a ticket it ended: after the round's last change (a purchase moves the ticket
    // count, a check the experience), or before anything changed.
    const lastChange = states.length > 1 ? [states.at(-2), states.at(-1)] : null;
    if (!lastChange) ++figures.killedBetween.beforePurchase;
    else if (lastChange[1].tickets !== lastChange[0].tickets) ++figures.killedBetween.afterPurchase;
    else ++figures.killedBetween.afterCheck;
    if (kill) {
      ++figures.kills;
      await killBrowser(child);
    } else {
      ++figures.closes;
      await page.close().catch(() => {});
      await browser.close().catch(() => {});
      await killBrowser(child);
    }
    await playing;
    await poller;
    previous = { states, endedAt, how: kill ? "killed" : "closed" };
    if (typeof coinsNow === "number" && coinsNow < 60) {
      fs.rmSync(profile, { recursive: true, force: true });
      previous = null;
      ++figures.resets;
    }
  } catch (e) {
    figures.errors.push(`round ${round}: ${e.message}`);
    await killBrowser(child);
    previous = null;
  }
  console.log(`round ${round + 1}/${rounds} (${kill ? "kill" : "close"}): ` +
    `${figures.unbalanced.length} unbalanced, ${figures.lostRounds.length} with a loss, ${figures.blank} blank so far`);
}
server.kill();
fs.rmSync(profile, { recursive: true, force: true });

const sorted = figures.latencies.slice().sort((a, b) => a - b);
const at = (q) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))].toFixed(1) : "-");
const lost = figures.lostMs.filter((ms) => ms > 0);
console.log(`\nkill test: ${rounds} rounds, ${figures.closes} closes and ${figures.kills} kills, ${figures.reopened} reopens checked`);
console.log(`  ended: ${figures.killedBetween.beforePurchase} before the round's first purchase, ${figures.killedBetween.afterPurchase} between a purchase and its check, ` +
  `${figures.killedBetween.afterCheck} after a check`);
console.log(`  blank pages: ${figures.blank}; unbalanced books: ${figures.unbalanced.length}; restarts on a new profile (out of coins): ${figures.resets}`);
console.log(`  reopens that lost something the page held: ${lost.length}` +
  (lost.length ? ` (held for at most ${Math.max(...lost).toFixed(0)} ms before the end)` : ""));
console.log(`  a write's time to disk (${sorted.length} samples): median ${at(0.5)} ms, 95th ${at(0.95)} ms, most ${sorted.length ? sorted.at(-1).toFixed(1) : "-"} ms`);
for (const line of [...figures.unbalanced, ...figures.lostRounds, ...figures.errors]) console.log(`  ${line}`);
// A loss within a frame and a write (the write in flight when the browser ended) is the most
// the save may lose; anything more, a blank page or books that do not balance fail the run.
const failed = figures.blank > 0 || figures.unbalanced.length > 0 || lost.some((ms) => ms > 250) || figures.reopened < rounds / 2;
console.log(`kill test: ${failed ? "FAILED" : "passed"}`);
process.exit(failed ? 1 : 0);
