// Scratching on a mid-range phone: the browser build at 390 x 844 CSS pixels, device pixel ratio
// 3, touch, in a Chromium pinned to three cores (`taskset -c`), with the page's CPU slowed 4x and
// 1x through CDP (Emulation.setCPUThrottlingRate). Each run buys a ticket by touch, timing the tap
// on Buy to the ticket's first frame (in two parts: the tap to the start of the frame that buys
// the ticket, and from there to the next frame), then drags a finger over every surface of the
// ticket at a finger's pace (a touch move every 16 ms, whatever the frames do) and records the
// intervals of the page's animation frames while it does, and the widths the drawing buffer had
// meanwhile.
// With BENCH_SCRATCH_SHOTS, the first run of each site also leaves pictures there: the ticket at
// rest afterwards, and one taken with a finger down in a short drag after the figures were taken.
//
// Runs of several sites are interleaved (A B A B ...), so that what else the machine does falls
// on all of them alike; each site's figures are the medians over its runs.
//
//     node bench/web_scratch.mjs TOOLS_DIR SITE_DIR [SITE_DIR ...]
//     BENCH_SCRATCH_RUNS (default 5), BENCH_SCRATCH_RATES (default "4,1"),
//     BENCH_SCRATCH_CORES (default the machine's last three, e.g. "12-14")
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { defaultCores, pause, pinnedChromium, restingCentre, waitFor } from "./web_support.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

// Where the wait for a bought ticket goes, seen from the page: when each animation frame after
// the touchend began.
function noteFramesAfterBuy() {
  window.benchAfterBuy = [];
  const tick = () => {
    if (window.benchBuyAt && !window.benchTicketAt && window.benchAfterBuy.length < 20) window.benchAfterBuy.push(performance.now());
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// The two parts of the tap on Buy to the ticket: the tap to the start of the frame that bought it
// (the touch reaching the page, and the frame before still on its way), and from there to the
// next frame (the purchase's own frame, then whatever ran or was drawn before the next began).
async function buyParts(page) {
  return page.evaluate(() => {
    const bought = window.benchAfterBuy.filter((at) => at < window.benchTicketAt).pop();
    if (bought === undefined) return null;
    return { tap: bought - window.benchBuyAt, frame: window.benchTicketAt - bought };
  });
}

const partsText = (p) => p ? ` (tap to its frame ${Math.round(p.tap)}, its frame to the next ${Math.round(p.frame)})` : "";

async function serve(site) {
  const server = spawn("python3", [path.join(here, "..", "web", "serve.py"), site, "0"], { stdio: ["ignore", "pipe", "ignore"] });
  const line = await new Promise((resolve) => readline.createInterface({ input: server.stdout }).once("line", resolve));
  return { server, url: line.trim() };
}

const touch = (x, y) => ({ x, y, radiusX: 6, radiusY: 6, id: 1 });

async function tap(cdp, at) {
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [touch(at.x, at.y)] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

// One run: a fresh profile, the card list, the preview, the tap on Buy timed to the ticket's first
// frame, then the drag over every surface with the animation frames' intervals recorded.
async function run(chromium, executablePath, url, rate, midShot) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "foil-bench-scratch-"));
  const flags = ["--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args: flags,
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  try {
    const page = context.pages()[0] || (await context.newPage());
    // The page's frames: each animation frame's time, and the first frame that shows the ticket
    // after the tap on Buy.
    await page.addInitScript(() => {
      window.benchFrames = [];
      window.benchRecording = false;
      window.benchBuyAt = 0;
      window.benchTicketAt = 0;
      window.benchBufferWidths = new Set();
      const tick = (t) => {
        if (window.benchRecording) {
          window.benchFrames.push(t);
          const canvas = document.getElementById("canvas");
          if (canvas) window.benchBufferWidths.add(canvas.width);
        }
        if (window.benchBuyAt && !window.benchTicketAt && window.foil?.surfaces && window.foil.surfaces().length > 0)
          window.benchTicketAt = performance.now();
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
      window.addEventListener("touchend", (e) => { if (window.benchArmed) { window.benchBuyAt = e.timeStamp; window.benchArmed = false; } },
        { capture: true, passive: true });
    });
    await page.addInitScript(noteFramesAfterBuy);
    const cdp = await context.newCDPSession(page);
    await page.goto(url);
    await waitFor(page, "the first frame", () => window.foilFirstFrameAt, 120);
    await waitFor(page, "the card list", () => { try { return window.foil.find("bootycove").active; } catch { return false; } }, 60);
    await pause(1500);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate });

    await tap(cdp, await restingCentre(page, "bootycove"));
    const buy = await restingCentre(page, "NormalTicket");
    await page.evaluate(() => { window.benchArmed = true; });
    await tap(cdp, buy);
    await waitFor(page, "the ticket", () => window.benchTicketAt, 60);
    const buyToTicket = await page.evaluate(() => window.benchTicketAt - window.benchBuyAt);
    const buyWait = await buyParts(page);
    // The ticket slides in and the preview's mask fades: the drag starts on a ticket at rest.
    await waitFor(page, "the popup mask to go", () => !window.foil.find("PopupMask").active, 30).catch(() => {});
    await pause(1500);

    const box = await page.locator("#canvas").boundingBox();
    const surfaces = await page.evaluate(() => window.foil.surfaces());
    await page.evaluate(() => { window.benchFrames = []; window.benchRecording = true; });
    const started = Date.now();
    let moves = 0;
    for (const s of surfaces) {
      const [x, y, w, h] = s.rect;
      const rows = Math.max(2, Math.round(h / 22));
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [touch(box.x + x + w / 2, box.y + y + h / 2)] });
      for (let row = 0; row <= rows; ++row) {
        const py = box.y + y + 3 + (row / rows) * (h - 6);
        const steps = Math.max(2, Math.ceil(w / 14));
        for (let i = 0; i <= steps; ++i) {
          const t = row % 2 === 0 ? i / steps : 1 - i / steps;
          // A finger's pace: a move every 16 ms of the clock, not of the page's frames.
          const due = started + 16 * ++moves;
          const wait = due - Date.now();
          if (wait > 0) await pause(wait);
          cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [touch(box.x + x + 3 + t * (w - 6), py)] }).catch(() => {});
        }
      }
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    }
    await pause(100);
    const frames = await page.evaluate(() => { window.benchRecording = false; return window.benchFrames; });
    const widths = await page.evaluate(() => [...window.benchBufferWidths].sort((a, b) => a - b));
    const intervals = frames.slice(1).map((t, i) => t - frames[i]);
    // What a finger sees while it scratches: a short drag over the first surface, the finger
    // still down for the picture (outside the figures).
    let dragShot = null;
    if (midShot) {
      const [x, y, w, h] = surfaces[0].rect;
      const at = (t) => touch(box.x + x + w * t, box.y + y + h / 2);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [at(0.1)] });
      for (let i = 1; i <= 40; ++i) {
        await pause(16);
        await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [at(0.1 + 0.8 * (i % 20) / 20)] });
      }
      await pause(300);
      dragShot = await page.screenshot();
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    }
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    // The ticket at rest afterwards, at the page's full resolution.
    await pause(600);
    const shot = await page.screenshot();
    return {
      buyToTicket, buyWait,
      p50: quantile(intervals, 0.5), p95: quantile(intervals, 0.95), p99: quantile(intervals, 0.99),
      over33: intervals.filter((d) => d > 33.4).length / Math.max(1, intervals.length),
      frames: intervals.length, seconds: (Date.now() - started) / 1000, shot, dragShot, widths,
    };
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

export async function measureScratching(tools, sites, options = {}) {
  const require = createRequire(path.join(tools, "package.json"));
  const { chromium } = require("playwright-core");
  const runs = options.runs ?? Number(process.env.BENCH_SCRATCH_RUNS || 5);
  const rates = options.rates ?? (process.env.BENCH_SCRATCH_RATES || "4,1").split(",").map(Number);
  const cores = process.env.BENCH_SCRATCH_CORES || defaultCores();
  const executable = pinnedChromium(cores);
  const served = [];
  for (const site of sites) served.push(await serve(site));
  const results = sites.map(() => Object.fromEntries(rates.map((r) => [r, []])));
  try {
    for (let i = 0; i < runs; ++i) {
      for (const rate of rates) {
        for (const [s, { url }] of served.entries()) {
          const shots = options.shots && i === 0;
          const r = await run(chromium, executable, url, rate, shots);
          results[s][rate].push(r);
          if (shots) {
            fs.writeFileSync(path.join(options.shots, `scratch-rest-${s}-cpu${rate}x.png`), r.shot);
            fs.writeFileSync(path.join(options.shots, `scratch-drag-${s}-cpu${rate}x.png`), r.dragShot);
          }
          console.log(`  run ${i + 1}, CPU ${rate}x, ${sites[s]}: buy to ticket ${Math.round(r.buyToTicket)} ms${partsText(r.buyWait)}; ` +
            `frame interval p50 ${r.p50.toFixed(1)} p95 ${r.p95.toFixed(1)} p99 ${r.p99.toFixed(1)} ms; ` +
            `${(100 * r.over33).toFixed(1)} % over 33 ms (${r.frames} frames; drawing buffer ${r.widths.join(", ")} px wide)`);
        }
      }
    }
  } finally {
    for (const { server } of served) server.kill();
  }
  for (const [s, site] of sites.entries()) {
    for (const rate of rates) {
      const list = results[s][rate];
      const m = (f) => median(list.map(f));
      const parts = list.every((r) => r.buyWait) ? { tap: m((r) => r.buyWait.tap), frame: m((r) => r.buyWait.frame) } : null;
      console.log(`scratching, CPU ${rate}x, 3 cores (${cores}), median of ${list.length}: ${site}: ` +
        `tap on Buy to the ticket ${Math.round(m((r) => r.buyToTicket))} ms${partsText(parts)}; frame interval p50 ${m((r) => r.p50).toFixed(1)}, ` +
        `p95 ${m((r) => r.p95).toFixed(1)}, p99 ${m((r) => r.p99).toFixed(1)} ms; ${(100 * m((r) => r.over33)).toFixed(1)} % of frames over 33 ms`);
    }
  }
  return results;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [tools, ...sites] = process.argv.slice(2);
  if (!tools || sites.length === 0) {
    console.error("usage: node bench/web_scratch.mjs TOOLS_DIR SITE_DIR [SITE_DIR ...]");
    process.exit(2);
  }
  const shots = process.env.BENCH_SCRATCH_SHOTS;
  if (shots) fs.mkdirSync(shots, { recursive: true });
  await measureScratching(path.resolve(tools), sites.map((s) => path.resolve(s)), { shots });
}
