// The browser build as a mid-range phone meets it: Chromium at 390 x 844 CSS pixels, device
// pixel ratio 3, touch, the page's CPU slowed 4x through CDP (Emulation.setCPUThrottlingRate),
// pinned to three cores (`taskset -c`). Each run, in browsers started for it:
//   - a one-line page's first paint (served from a server of its own);
//   - the game's first visit with an empty profile: its first frame, the tap on a card (the list
//     read for two seconds first) to its preview, then everything the visit fetches until the worker has kept what it keeps for
//     offline play, counted by the server (requests, and bytes as sent);
//   - the repeat visit in the same profile (the browser closed and started again): what it asks
//     of the server, and its first frame;
//   - a traced first visit: the page's main-thread tasks from its first byte until the card list
//     has been idle for three seconds, and the Long Tasks the page saw.
// Then Lighthouse mobile (BENCH_LIGHTHOUSE runs, default 1; 0 skips it). One table of medians per
// site, with the machine's load average before and after.
//
//     node bench/web_phone.mjs TOOLS_DIR SITE_DIR [SITE_DIR ...]   (several: runs interleaved)
//     BENCH_PHONE_RUNS (default 5), BENCH_PHONE_CPU (default 4), BENCH_PHONE_CORES (default the
//     machine's last three, e.g. "12-14"), BENCH_LIGHTHOUSE (default 1), BENCH_PHONE_TAP_ONLY and
//     BENCH_PHONE_TAP_TRACE (below)
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { defaultCores, pause, pinnedChromium, restingCentre, waitFor } from "./web_support.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const median = (values) => {
  const v = values.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  return v.length ? v[Math.floor(v.length / 2)] : NaN;
};

const flags = ["--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The site served with every answer counted in a log of the server's.
async function serve(site, log) {
  const server = spawn("python3", [path.join(here, "..", "web", "serve.py"), site, "0"],
    { stdio: ["ignore", "pipe", "ignore"], env: { ...process.env, FOIL_SERVE_LOG: log } });
  const line = await new Promise((resolve) => readline.createInterface({ input: server.stdout }).once("line", resolve));
  return { server, url: line.trim() };
}

// What the server answered since `from` (a length of its log): requests, bytes and the paths.
function served(log, from) {
  const text = fs.existsSync(log) ? fs.readFileSync(log, "utf8").slice(from) : "";
  const lines = text.split("\n").filter(Boolean).map((l) => {
    const [status, bytes, ...rest] = l.split(" ");
    return { status: Number(status), bytes: Number(bytes), path: rest.join(" ") };
  });
  return { requests: lines.length, bytes: lines.reduce((s, l) => s + l.bytes, 0), lines };
}
const logLength = (log) => (fs.existsSync(log) ? fs.readFileSync(log, "utf8").length : 0);

// Waits until the server has answered nothing for `quiet` ms (or `most` ms have passed).
async function serverQuiet(log, quiet, most) {
  const end = Date.now() + most;
  let last = logLength(log), since = Date.now();
  while (Date.now() < end) {
    await pause(250);
    const now = logLength(log);
    if (now !== last) { last = now; since = Date.now(); }
    if (Date.now() - since >= quiet) return true;
  }
  return false;
}

async function launch(chromium, executablePath, profile) {
  const context = await chromium.launchPersistentContext(profile, { executablePath, headless: true, args: flags, ...phone });
  const page = context.pages()[0] || (await context.newPage());
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp };
}

const throttle = (cdp, rate) => cdp.send("Emulation.setCPUThrottlingRate", { rate });

// A page of one line, its first paint.
async function oneLinePaint(chromium, executablePath, rate) {
  const server = http.createServer((req, res) => {
    res.writeHead(200, { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store" });
    res.end('<!doctype html><meta name="viewport" content="width=device-width"><p>Foil</p>');
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "foil-bench-phone-"));
  const { context, page, cdp } = await launch(chromium, executablePath, profile);
  try {
    await throttle(cdp, rate);
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    return await waitFor(page, "the one-line page's paint", () =>
      performance.getEntriesByName("first-contentful-paint")[0]?.startTime, 30);
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// In the page: when a touch began, and the first animation frame in which the card's preview is
// up; and the tap's parts: how long the touch events' handlers took (the first touch also starts
// the page's sound), how long the tap then waited for a game frame, the game frame that opened
// the preview, and from its end to the next animation frame (where it has been drawn).
function watchTaps() {
  window.benchTapAt = 0;
  window.benchPreviewAt = 0;
  window.benchTap = {};
  const tap = window.benchTap;
  const seen = () => { try { return window.foil.find("PreviewCardPopup").active; } catch { return false; } };
  window.addEventListener("touchstart", () => { if (window.benchArmed) { window.benchTapAt = performance.now(); window.benchArmed = false; } },
    { capture: true, passive: true });
  window.addEventListener("touchend", () => { if (window.benchTapAt && !tap.endSeen) tap.endSeen = performance.now(); },
    { capture: true, passive: true });
  // Registered before the page's own: these run after the game's handlers on the canvas.
  window.addEventListener("touchstart", () => { if (window.benchTapAt && !tap.startHandled) tap.startHandled = performance.now(); }, { passive: true });
  window.addEventListener("touchend", (e) => {
    if (window.benchTapAt && !tap.endHandled) { tap.endBegan = e.timeStamp; tap.endHandled = performance.now(); }
  }, { passive: true });
  const hook = () => {
    if (!window.Module) { setTimeout(hook, 5); return; }
    let began = 0;
    window.Module.preMainLoop = () => { began = performance.now(); };
    window.Module.postMainLoop = () => {
      if (window.benchTapAt && !tap.frameEnded && seen()) { tap.frameBegan = began; tap.frameEnded = performance.now(); }
    };
  };
  hook();
  const tick = () => {
    if (window.benchTapAt && !window.benchPreviewAt && seen()) window.benchPreviewAt = performance.now();
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// The tap's parts, in ms from its touchstart (see watchTaps).
async function tapParts(page) {
  return page.evaluate(() => {
    const t = window.benchTap, at = window.benchTapAt;
    return { start: t.startHandled - at, end: t.endHandled - t.endBegan, endQueued: t.endSeen - t.endBegan, wait: t.frameBegan - Math.max(t.endHandled, t.startHandled),
      frame: t.frameEnded - t.frameBegan, drawn: window.benchPreviewAt - t.frameEnded };
  });
}

// The first visit and the repeat visit, in one profile.
async function visits(chromium, executablePath, url, log, rate) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "foil-bench-phone-"));
  try {
    let from = logLength(log);
    let { context, page, cdp } = await launch(chromium, executablePath, profile);
    await page.addInitScript(watchTaps);
    if (process.env.BENCH_PHONE_LOG) page.on("console", (m) => { if (m.text().includes(process.env.BENCH_PHONE_LOG)) console.log("    page: " + m.text()); });
    await throttle(cdp, rate);
    await page.goto(url);
    const first = await waitFor(page, "the first frame", () => window.foilFirstFrameAt, 120);
    await waitFor(page, "the card list", () => { try { return window.foil.find("bootycove").active; } catch { return false; } }, 60);
    const at = await restingCentre(page, "bootycove");
    await pause(2000);  // the list read before the tap, as a player does
    await page.evaluate(() => { window.benchArmed = true; });
    const traced = tapTrace ? await startTrace(cdp) : null;
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    const tap = await waitFor(page, "the preview", () => window.benchPreviewAt && window.benchPreviewAt - window.benchTapAt, 30)
      .catch(() => NaN);
    const parts = await tapParts(page);
    if (traced) {
      await pause(500);
      const file = `${tapTrace}-${++tapTraces}.json`;
      fs.writeFileSync(file, JSON.stringify({ traceEvents: await traced() }));
      console.log(`    the tap's trace: ${file}`);
    }
    if (tapOnly) {
      await page.goto("about:blank");
      await context.close();
      return { first, tap, parts };
    }
    // The visit goes on until the worker has kept what it keeps and the server has gone quiet.
    const kept = await waitFor(page, "the worker's offline copy", () => window.foilOfflineReady === true ||
      (navigator.serviceWorker.controller && window.foilOfflineReady === undefined && performance.now() > 20000), 180)
      .catch(() => false);
    await serverQuiet(log, 3000, 60000);
    const firstVisit = served(log, from);
    // A browser started on a profile opens its last page again before it is told where to go:
    // the repeat visit is the page opened, not that.
    await page.goto("about:blank");
    await context.close();

    from = logLength(log);
    ({ context, page, cdp } = await launch(chromium, executablePath, profile));
    await throttle(cdp, rate);
    await page.goto(url);
    const repeatFirst = await waitFor(page, "the first frame", () => window.foilFirstFrameAt, 120);
    await waitFor(page, "the card list", () => { try { return window.foil.find("bootycove").active; } catch { return false; } }, 60);
    // The page looks for a new build once it first idles after its first frame: the visit lasts
    // until that update check has been answered (or 20 s), then until the server is quiet.
    const end = Date.now() + 20000;
    while (Date.now() < end && !served(log, from).lines.some((l) => l.path.startsWith("/sw.js"))) await pause(250);
    await serverQuiet(log, 3000, 30000);
    const repeat = served(log, from);
    await context.close();
    return { first, tap, parts, kept, firstVisit, repeat, repeatFirst };
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// BENCH_PHONE_TAP_ONLY=1 measures the first visits' taps alone (no one-line page, repeat visit,
// traced start or Lighthouse); BENCH_PHONE_TAP_TRACE=PREFIX writes a trace of each tap to
// PREFIX-N.json (chrome://tracing, or the DevTools performance panel); BENCH_PHONE_LOG=TEXT prints
// the first visits' console lines that hold TEXT.
const tapOnly = process.env.BENCH_PHONE_TAP_ONLY === "1";
const tapTrace = process.env.BENCH_PHONE_TAP_TRACE || "";
let tapTraces = 0;

// Starts tracing the page; the function returned ends it and gives the events.
async function startTrace(cdp) {
  const events = [];
  const collect = (e) => events.push(...e.value);
  cdp.on("Tracing.dataCollected", collect);
  await cdp.send("Tracing.start", { transferMode: "ReportEvents",
    categories: "toplevel,devtools.timeline,disabled-by-default-devtools.timeline,blink.user_timing,v8.execute,__metadata" });
  return async () => {
    const complete = new Promise((r) => cdp.once("Tracing.tracingComplete", r));
    await cdp.send("Tracing.end");
    await complete;
    cdp.off("Tracing.dataCollected", collect);
    return events;
  };
}

// A traced first visit: the renderer's main-thread tasks, the Long Tasks and the page's marks.
async function tracedStart(chromium, executablePath, url, rate) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "foil-bench-phone-"));
  const { context, page, cdp } = await launch(chromium, executablePath, profile);
  try {
    await page.addInitScript(() => {
      window.benchLongTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.benchLongTasks.push(e.duration);
      }).observe({ type: "longtask", buffered: true });
    });
    await throttle(cdp, rate);
    const events = [];
    cdp.on("Tracing.dataCollected", (e) => events.push(...e.value));
    const complete = new Promise((r) => cdp.once("Tracing.tracingComplete", r));
    await cdp.send("Tracing.start", { transferMode: "ReportEvents",
      categories: "toplevel,devtools.timeline,disabled-by-default-devtools.timeline,blink.user_timing,__metadata" });
    await page.goto(url);
    await waitFor(page, "the first frame", () => window.foilFirstFrameAt, 120);
    await waitFor(page, "the card list", () => { try { return window.foil.find("bootycove").active; } catch { return false; } }, 60);
    await pause(3000);
    const page_ = await page.evaluate(() => ({ longTasks: window.benchLongTasks, first: window.foilFirstFrameAt,
      marks: performance.getEntriesByType("mark").map((m) => [m.name, Math.round(m.startTime)]) }));
    await cdp.send("Tracing.end");
    await complete;
    // The renderer's main thread is where the page marked its first frame.
    const mark = events.find((e) => e.name === "foil-first-frame");
    const key = mark ? `${mark.pid}:${mark.tid}` : "";
    const tasks = events.filter((e) => `${e.pid}:${e.tid}` === key && e.name === "RunTask" && e.ph === "X" && e.dur)
      .map((e) => e.dur / 1000).sort((a, b) => b - a);
    return { tasks, longTasks: page_.longTasks, marks: page_.marks, first: page_.first };
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const tapLine = (p) => `touchstart handled ${Math.round(p.start)}, touchend ${Math.round(p.end)} (queued ${Math.round(p.endQueued)}), waited ${Math.round(p.wait)}, ` +
  `opening frame ${Math.round(p.frame)}, then drawn ${Math.round(p.drawn)}`;

function table(site, rows, lighthouse) {
  const m = (f) => median(rows.map(f));
  const row = (what, value, goal) => console.log(`| ${what.padEnd(46)} | ${String(value).padStart(22)} | ${goal.padEnd(22)} |`);
  console.log(`site: ${site}`);
  row("figure", `median of ${rows.length}`, "goal");
  console.log(`|${"-".repeat(48)}|${"-".repeat(24)}|${"-".repeat(24)}|`);
  const tapRows = () => {
    row("tap on a card to its preview", `${Math.round(m((r) => r.tap))} ms`, "<= 100 ms");
    row("  the touchstart's handlers", `${Math.round(m((r) => r.parts.start))} ms`, "");
    row("  the touchend's handlers", `${Math.round(m((r) => r.parts.end))} ms`, "");
    row("  then waiting for a game frame", `${Math.round(m((r) => r.parts.wait))} ms`, "");
    row("  the game frame that opens the preview", `${Math.round(m((r) => r.parts.frame))} ms`, "");
    row("  its end to the next animation frame", `${Math.round(m((r) => r.parts.drawn))} ms`, "");
  };
  if (tapOnly) {
    row("game, first frame (fresh browser)", `${Math.round(m((r) => r.first))} ms`, "");
    tapRows();
    return;
  }
  row("first visit, bytes (server, as sent)", `${(m((r) => r.firstVisit.bytes) / 1048576).toFixed(2)} MiB`, "<= 3 MiB");
  row("first visit, requests", m((r) => r.firstVisit.requests), "<= 100");
  row("repeat visit, bytes", `${(m((r) => r.repeat.bytes) / 1024).toFixed(1)} KiB`, "the update check");
  row("repeat visit, requests", m((r) => r.repeat.requests), "the update check");
  row("one-line page, first paint", `${Math.round(m((r) => r.oneLine))} ms`, "");
  row("game, first frame (fresh browser)", `${Math.round(m((r) => r.first))} ms`, "");
  row("first frame / one-line paint", `${m((r) => r.first / r.oneLine).toFixed(2)}x`, "<= 1.5x");
  row("repeat visit, first frame", `${Math.round(m((r) => r.repeatFirst))} ms`, "");
  tapRows();
  row("longest start task (trace)", `${Math.round(m((r) => r.traced.tasks[0] || 0))} ms`, "< 25 ms");
  row("start tasks of 25 ms or more (trace)", m((r) => r.traced.tasks.filter((d) => d >= 25).length), "0");
  row("Long Tasks (over 50 ms) the page saw", m((r) => r.traced.longTasks.length), "0");
  if (lighthouse.length) {
    row("Lighthouse mobile performance", median(lighthouse.map((l) => l.scores.performance)), ">= 0.95");
    row("Lighthouse total blocking time", `${Math.round(median(lighthouse.map((l) => l.tbt)))} ms`, "");
  } else {
    row("Lighthouse mobile performance", "not run", ">= 0.95");
  }
}

// Runs of several sites are interleaved (A B A B ...), so that what else the machine does falls on
// all of them alike.
export async function measurePhone(sites, tools) {
  const require = createRequire(path.join(tools, "package.json"));
  const { chromium } = require("playwright-core");
  const runs = Number(process.env.BENCH_PHONE_RUNS || 5);
  const rate = Number(process.env.BENCH_PHONE_CPU || 4);
  const cores = process.env.BENCH_PHONE_CORES || defaultCores();
  const lighthouseRuns = process.env.BENCH_LIGHTHOUSE !== undefined ? Number(process.env.BENCH_LIGHTHOUSE) : 1;
  const executable = pinnedChromium(cores);
  const loadBefore = os.loadavg();
  const servers = [];
  for (const site of sites) {
    const log = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "foil-bench-phone-log-")), "served.log");
    servers.push({ log, ...(await serve(site, log)) });
  }
  const rows = sites.map(() => []);
  const lighthouse = sites.map(() => []);
  try {
    for (let i = 0; i < runs; ++i) {
      for (const [s, { url, log }] of servers.entries()) {
        if (tapOnly) {
          const v = await visits(chromium, executable, url, log, rate);
          rows[s].push(v);
          console.log(`  run ${i + 1}, ${sites[s]}: first frame ${Math.round(v.first)} ms; tap to preview ${Math.round(v.tap)} ms (${tapLine(v.parts)})`);
          continue;
        }
        const oneLine = await oneLinePaint(chromium, executable, rate);
        const v = await visits(chromium, executable, url, log, rate);
        const t = await tracedStart(chromium, executable, url, rate);
        rows[s].push({ oneLine, ...v, traced: t });
        const over25 = t.tasks.filter((d) => d >= 25).length;
        console.log(`  run ${i + 1}, ${sites[s]}: one-line paint ${Math.round(oneLine)} ms; first frame ${Math.round(v.first)} ms ` +
          `(${(v.first / oneLine).toFixed(2)}x); tap to preview ${Math.round(v.tap)} ms (${tapLine(v.parts)}); first visit ` +
          `${(v.firstVisit.bytes / 1048576).toFixed(2)} MiB in ${v.firstVisit.requests} requests${v.kept ? "" : " (the worker did not say it was done)"}; ` +
          `repeat ${v.repeat.requests} requests, ${(v.repeat.bytes / 1024).toFixed(1)} KiB ` +
          `(${v.repeat.lines.map((l) => `${l.status} ${l.path}`).join(", ") || "none"}), first frame ${Math.round(v.repeatFirst)} ms; ` +
          `longest task ${Math.round(t.tasks[0] || 0)} ms, ${over25} tasks of 25 ms or more, Long Tasks ${t.longTasks.map(Math.round).join(", ") || "none"}`);
        if (i === 0) {
          const bySize = [...v.firstVisit.lines].sort((a, b) => b.bytes - a.bytes).slice(0, 8);
          console.log(`    largest answers of the first visit: ${bySize.map((l) => `${l.path} ${(l.bytes / 1024).toFixed(0)} KiB`).join(", ")}`);
          console.log(`    the page's marks: ${t.marks.map(([n, ms]) => `${n} ${ms}`).join(", ")}`);
        }
      }
    }
    if (!tapOnly && lighthouseRuns > 0 && fs.existsSync(path.join(tools, "node_modules", "lighthouse", "package.json"))) {
      const { lighthouseRun } = await import(path.join(here, "web_bench.mjs"));
      for (let i = 0; i < lighthouseRuns; ++i) {
        for (const [s, { url }] of servers.entries()) {
          const lh = await lighthouseRun(url, tools, executable, flags);
          lighthouse[s].push(lh);
          console.log(`  lighthouse run ${i + 1}, ${sites[s]}: performance ${lh.scores.performance}, blocking time ${Math.round(lh.tbt)} ms, ` +
            `tasks over 12.5 ms: ${lh.tasks.map((x) => `${x.ms} ms ${x.what}`).join("; ") || "none"}`);
        }
      }
    }
  } finally {
    for (const { server } of servers) server.kill();
  }
  const loadAfter = os.loadavg();
  console.log(`\nphone: 390x844 x3, touch, CPU ${rate}x, Chromium on cores ${cores}; ${runs} runs per site, interleaved; ` +
    `load average ${loadBefore.map((l) => l.toFixed(1)).join(" ")} before, ${loadAfter.map((l) => l.toFixed(1)).join(" ")} after (${os.cpus().length} cores)`);
  for (const [s, site] of sites.entries()) table(site, rows[s], lighthouse[s]);
  return rows;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [tools, ...sites] = process.argv.slice(2);
  if (!tools || sites.length === 0) {
    console.error("usage: node bench/web_phone.mjs TOOLS_DIR SITE_DIR [SITE_DIR ...]");
    process.exit(2);
  }
  await measurePhone(sites.map((s) => path.resolve(s)), path.resolve(tools));
}
