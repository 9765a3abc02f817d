// The browser build's figures (bench/web runs this): fresh visits in Chromium with a phone-sized
// touch screen (BENCH_VISITS of each, default 3), in a browser started for the visit and in one
// already running, then Lighthouse mobile runs (BENCH_LIGHTHOUSE, default 3); medians of each.
// For each Lighthouse run it also names the page's main-thread tasks that its blocking time counts
// (over 12.5 ms here: Lighthouse takes the page's thread as four times slower), from its trace.
//
//     node bench/web_bench.mjs SITE_DIR TOOLS_DIR
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));

const defaultChromium = execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
const defaultFlags = ["--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
if (process.getuid && process.getuid() === 0) defaultFlags.push("--no-sandbox");
const chromiumPath = defaultChromium, flags = defaultFlags;

async function serve(site) {
  const server = spawn("python3", [path.join(here, "..", "web", "serve.py"), site, "0"], { stdio: ["ignore", "pipe", "ignore"] });
  const line = await new Promise((resolve) => readline.createInterface({ input: server.stdout }).once("line", resolve));
  return { server, url: line.trim() };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// One visit with an empty profile: bytes over the wire, the first frame, and the long tasks
// until the card list has sat idle for five seconds.
async function visit(chromium, url, warm = false) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "foil-bench-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, args: flags,
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.addInitScript(() => {
      window.benchLongTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.benchLongTasks.push([e.startTime, e.duration]);
      }).observe({ type: "longtask", buffered: true });
    });
    // A browser already running has its graphics started: the page alone is measured.
    if (warm) {
      await page.setContent("<p>a page before the game</p>");
      await page.waitForTimeout(1500);
    }
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    let bytes = 0;
    cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
    await page.goto(url);
    await page.waitForFunction(() => window.foilFirstFrameAt, null, { timeout: 120000, polling: 50 });
    await page.waitForFunction(() => { try { return window.foil.find("bootycove").active; } catch { return false; } },
      null, { timeout: 60000, polling: 100 });
    const listAt = await page.evaluate(() => performance.now());
    await page.waitForTimeout(5000);
    const r = await page.evaluate(() => ({ first: window.foilFirstFrameAt, tasks: window.benchLongTasks }));
    const after = r.tasks.filter(([start]) => start >= r.first);
    const idle = r.tasks.filter(([start]) => start >= listAt);
    return {
      bytes, first: r.first,
      longestAfterFirst: Math.max(0, ...after.map(([, d]) => d)),
      longestIdle: Math.max(0, ...idle.map(([, d]) => d)),
      longestAll: Math.max(0, ...r.tasks.map(([, d]) => d)),
    };
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The page's main-thread tasks over 12.5 ms after its first contentful paint in a Lighthouse trace,
// each named by what ran in it, and timed from the game's first frame:
// the page's script, a data file's unpacking, a frame; a task that ran no script and barely used
// the thread was waiting on the browser (its graphics process).
function blockingTasks(events) {
  const scriptAt = events.find((e) => e.name === "EvaluateScript" && /index\.js/.test(e.args?.data?.url || ""));
  if (!scriptAt) return [];
  const key = `${scriptAt.pid}:${scriptAt.tid}`;
  const mine = events.filter((e) => `${e.pid}:${e.tid}` === key && e.ph === "X" && e.dur);
  // Lighthouse counts the tasks from the first contentful paint on.
  const paint = events.filter((e) => e.name === "firstContentfulPaint").sort((a, b) => a.ts - b.ts)[0];
  const tasks = mine.filter((e) => e.name === "RunTask" && e.dur > 12500 && (!paint || e.ts + e.dur > paint.ts));
  const what = (task) => {
    const inside = mine.filter((e) => e !== task && e.ts >= task.ts && e.ts + e.dur <= task.ts + task.dur);
    const file = (e) => (e.args?.data?.url || "").split("/").pop();
    const xhr = inside.find((e) => e.name === "XHRLoad");
    if (xhr) return `unpacking ${file(xhr)}`;
    const script = inside.find((e) => e.name === "EvaluateScript" && file(e));
    if (script) return `running ${file(script)}`;
    if (inside.some((e) => e.name === "FireAnimationFrame")) return "a frame";
    // The start's steps mark the page's timeline with their names.
    const step = events.find((e) => /^foil step /.test(e.name) && e.ts >= task.ts && e.ts <= task.ts + task.dur);
    if (step) return `the start's ${step.name.slice(10)} step`;
    const call = inside.find((e) => e.name === "FunctionCall");
    if (call) return call.args?.data?.functionName ? `${call.args.data.functionName}()` : "a step of the start";
    if ((task.tdur || 0) < task.dur / 10) return "waiting on the browser";
    return inside.sort((a, b) => b.dur - a.dur)[0]?.name || "other";
  };
  // When each ran, counted from the game's first frame (the page marks it), or else from the paint.
  const frame = events.find((e) => e.name === "foil-first-frame");
  const from = (frame || paint || tasks[0] || { ts: 0 }).ts;
  return tasks.sort((a, b) => a.ts - b.ts)
    .map((t) => ({ ms: Math.round(t.dur / 1000), what: what(t), at: Math.round((t.ts - from) / 1000) }));
}

export async function lighthouseRun(url, tools, chromiumPath = defaultChromium, flags = defaultFlags) {
  const { default: lighthouse } = await import(path.join(tools, "node_modules", "lighthouse", "core", "index.js"));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "foil-bench-lh-"));
  const port = 9300 + Math.floor(Math.random() * 500);
  const browser = spawn(chromiumPath, [...flags, "--headless=new", `--remote-debugging-port=${port}`,
    `--user-data-dir=${profile}`, "about:blank"], { stdio: "ignore" });
  try {
    for (let i = 0; i < 100; ++i) {
      try { await fetch(`http://127.0.0.1:${port}/json/version`); break; } catch { await new Promise((r) => setTimeout(r, 100)); }
    }
    const result = await lighthouse(url, { port, output: "json", logLevel: "error" });
    const lhr = result.lhr;
    const trace = result.artifacts?.Trace || result.artifacts?.traces?.defaultPass;
    fs.writeFileSync(path.join(tools, "lighthouse.json"), JSON.stringify(lhr, null, 1));
    const problems = [lhr.runtimeError?.message, ...Object.values(lhr.audits).filter((a) => a.errorMessage)
      .map((a) => `${a.id}: ${a.errorMessage}`)].filter(Boolean);
    const audit = (id) => lhr.audits[id]?.numericValue;
    return {
      scores: Object.fromEntries(Object.entries(lhr.categories).map(([k, c]) => [k, c.score])),
      bytes: audit("total-byte-weight"), tbt: audit("total-blocking-time"), tti: audit("interactive"),
      fcp: audit("first-contentful-paint"), lcp: audit("largest-contentful-paint"), si: audit("speed-index"),
      longTasks: (lhr.audits["long-tasks"]?.details?.items || []).map((t) => Math.round(t.duration)),
      errorsInConsole: lhr.audits["errors-in-console"]?.details?.items?.length ?? 0, problems,
      tasks: trace ? blockingTasks(trace.traceEvents) : [],
    };
  } finally {
    browser.kill();
    await new Promise((r) => setTimeout(r, 500));
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main(site, tools) {
const require = createRequire(path.join(tools, "package.json"));
const { chromium } = require("playwright-core");
const { server, url } = await serve(site);
try {
  const visits = [], warmVisits = [];
  for (let i = 0; i < (process.env.BENCH_VISITS ? Number(process.env.BENCH_VISITS) : 3); ++i) {
    visits.push(await visit(chromium, url));
    warmVisits.push(await visit(chromium, url, true));
  }
  const kib = (b) => `${Math.round(b / 1024)} KiB`;
  console.log(`site: ${site}`);
  console.log(`transferred on a first visit: ${kib(median(visits.map((v) => v.bytes)))}`);
  console.log(`first frame: ${Math.round(median(visits.map((v) => v.first)))} ms after opening (of ${visits.map((v) => Math.round(v.first)).join(", ")}) in a browser started for it`);
  console.log(`first frame: ${Math.round(median(warmVisits.map((v) => v.first)))} ms after opening (of ${warmVisits.map((v) => Math.round(v.first)).join(", ")}) in a browser already running`);
  console.log(`longest task: ${Math.round(median(visits.map((v) => v.longestAll)))} ms in all, ` +
    `${Math.round(median(visits.map((v) => v.longestAfterFirst)))} ms after the first frame, ` +
    `${Math.round(median(visits.map((v) => v.longestIdle)))} ms while the card list sits idle`);
  // Lighthouse runs (BENCH_LIGHTHOUSE, default 3): each run's figures, then their medians.
  const runs = [];
  for (let i = 0; i < (process.env.BENCH_LIGHTHOUSE ? Number(process.env.BENCH_LIGHTHOUSE) : 3); ++i) runs.push(await lighthouseRun(url, tools));
  const figures = (lh) => `performance ${lh.scores.performance}; total blocking time ${Math.round(lh.tbt)} ms; time to ` +
    `interactive ${(lh.tti / 1000).toFixed(1)} s; first contentful paint ${(lh.fcp / 1000).toFixed(1)} s; largest ` +
    `${(lh.lcp / 1000).toFixed(1)} s; speed index ${(lh.si / 1000).toFixed(1)} s`;
  for (const [i, lh] of runs.entries()) {
    console.log(`lighthouse 12.2.3 mobile, run ${i + 1}: ${figures(lh)}`);
    console.log(`  long tasks (ms): ${lh.longTasks.slice(0, 10).join(", ") || "none"}`);
    console.log(`  the page's tasks over 12.5 ms: ${lh.tasks.map((t) => `${t.ms} ms ${t.what} (at ${t.at >= 0 ? "+" : ""}${t.at} ms)`).join("; ") || "none"}`);
  }
  const mid = (f) => median(runs.map(f));
  const last = runs[runs.length - 1];
  console.log(`lighthouse 12.2.3 mobile, median of ${runs.length}: ${figures({
    scores: { performance: mid((r) => r.scores.performance) }, tbt: mid((r) => r.tbt), tti: mid((r) => r.tti),
    fcp: mid((r) => r.fcp), lcp: mid((r) => r.lcp), si: mid((r) => r.si) })}`);
  console.log(`  ${Object.entries(last.scores).map(([k, s]) => `${k} ${s}`).join(", ")} (last run); transferred ` +
    `${kib(last.bytes)}; console errors: ${last.errorsInConsole}`);
  for (const p of last.problems.slice(0, 5)) console.log(`  lighthouse could not measure: ${p}`);
} finally {
  server.kill();
}
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url))
  await main(path.resolve(process.argv[2]), path.resolve(process.argv[3]));
