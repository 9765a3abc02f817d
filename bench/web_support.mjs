// What the browser benches share: a Chromium pinned to a phone's few cores, and waits on the page.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

// A wrapper that starts Chromium on three cores only: a phone has no spare cores for the software
// GPU to hide its cost on.
export function pinnedChromium(cores) {
  const chromium = execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
  const wrapper = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "foil-bench-chromium-")), "chromium");
  fs.writeFileSync(wrapper, `#!/bin/sh\nexec taskset -c ${cores} ${chromium} "$@"\n`, { mode: 0o755 });
  return wrapper;
}

export function defaultCores() {
  const n = os.cpus().length;
  return n > 3 ? `${n - 3}-${n - 1}` : `0-${n - 1}`;
}

export const pause = (ms) => new Promise((r) => setTimeout(r, ms));

export async function waitFor(page, what, test, seconds = 60, arg = null) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await page.evaluate(test, arg).catch(() => null);
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await pause(50);
  }
}

// An object's centre in page pixels, once it has stopped moving (entries slide in).
export async function restingCentre(page, name) {
  await waitFor(page, `"${name}"`, (n) => { const o = window.foil.find(n); return o.found && o.active; }, 60, name);
  let last = "", still = 0, rect = null;
  for (let i = 0; i < 60 && still < 2; ++i) {
    await pause(150);
    rect = await page.evaluate((n) => window.foil.find(n).rect, name);
    const now = JSON.stringify(rect.map(Math.round));
    still = now === last ? still + 1 : 0;
    last = now;
  }
  const box = await page.locator("#canvas").boundingBox();
  return { x: box.x + rect[0] + rect[2] / 2, y: box.y + rect[1] + rect[3] / 2 };
}
