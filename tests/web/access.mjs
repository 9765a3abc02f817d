// The browser build through a screen reader's eyes and the keyboard alone: the accessibility
// tree (as Chromium gives it to a screen reader) names the controls of the card list, the
// preview, the settings and a ticket; a ticket is bought, revealed and its result heard with
// Tab, Enter and Space only. Part of the browser test, on its browser.

// The buttons and switches of the page's accessibility tree: role, name and state.
async function controlsInTree(cdp) {
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  const property = (node, name) => node.properties?.find((p) => p.name === name)?.value?.value;
  return nodes.filter((n) => !n.ignored && ["button", "switch"].includes(n.role?.value)).map((n) => ({
    role: n.role.value,
    name: n.name?.value || "",
    disabled: property(n, "disabled") === true,
    checked: property(n, "checked"),
  }));
}

const describe = (list) => list.map((c) => `${c.role} "${c.name}"${c.disabled ? " (disabled)" : ""}` +
  `${c.checked !== undefined ? ` (${c.checked})` : ""}`).join("; ");

export async function accessChecks({ page, context, url, check, waitFor, settle, firstFrame, shots, path }) {
  const cdp = await context.newCDPSession(page);
  await cdp.send("Accessibility.enable");
  const tree = async (what, test, seconds = 10) => {
    const end = Date.now() + seconds * 1000;
    let list = [];
    for (;;) {
      list = await controlsInTree(cdp);
      if (Date.now() > end) return list;
      if (test(list)) {
        // The layer follows the game within a moment: what it shows once it has settled.
        await page.waitForTimeout(500);
        return controlsInTree(cdp);
      }
      await page.waitForTimeout(150);
    }
  };
  const focusedName = () => page.evaluate(() => document.activeElement?.getAttribute("aria-label") || "");
  // Tab (or Shift-Tab) until the focus is on a control whose name matches; its name, or null.
  const tabTo = async (pattern, shift = false) => {
    for (let i = 0; i < 40; ++i) {
      await page.keyboard.press(shift ? "Shift+Tab" : "Tab");
      const name = await focusedName();
      if (pattern.test(name)) return name;
    }
    return null;
  };
  // Everything the live region says, kept by the test from the start: the region itself keeps only
  // its last few lines, and on a loaded machine a poll can come after a line has already gone.
  const heard = () => page.evaluate(() => window.foilHeard || []);
  const hear = (pattern, seconds = 15) => waitFor(page, `the live region to say ${pattern}`,
    (source) => (window.foilHeard || []).find((t) => new RegExp(source).test(t)) || null, seconds, pattern.source)
    .catch(() => null);

  await firstFrame(page, url);
  await waitFor(page, "the live region", () => !!document.getElementById("foil-said"), 30);
  await page.evaluate(() => {
    const region = document.getElementById("foil-said");
    window.foilHeard = [...region.children].map((line) => line.textContent);
    new MutationObserver((changes) => {
      for (const change of changes) for (const line of change.addedNodes) window.foilHeard.push(line.textContent);
    }).observe(region, { childList: true });
  });
  await waitFor(page, "the card list", () => window.foil.find("bootycove").active, 30);
  await settle(page, 1500);

  // The card list: an entry to play says its price, a locked one its level; the menu is there.
  const list = await tree("the card list's controls", (l) => l.some((c) => /^Play Booty Cove, 10 coins$/.test(c.name)));
  const locked = list.filter((c) => /, locked until level \d+$/.test(c.name));
  check(list.some((c) => c.role === "button" && c.name === "Play Booty Cove, 10 coins" && !c.disabled) &&
    locked.length > 0 && locked.every((c) => c.disabled) && list.some((c) => /^menu$/i.test(c.name)),
    `the card list's controls are named in the accessibility tree: ${describe(list)}`);

  // Settings, by the keyboard: the menu, then Settings; its toggles are switches with their state.
  // The system asks for reduced motion, and the player has not chosen: the game follows it.
  await page.emulateMedia({ reducedMotion: "reduce" });
  await waitFor(page, "the page to see the preference", () => matchMedia("(prefers-reduced-motion: reduce)").matches, 5)
    .catch(() => {});
  await page.waitForTimeout(400);  // the layer tells the game at its next look
  const menu = await tabTo(/^menu$/i);
  await page.keyboard.press("Enter");
  const settingsButton = menu ? await waitFor(page, "the menu's Settings", () =>
    [...document.querySelectorAll("#foil-controls button")].some((b) => /^settings$/i.test(b.getAttribute("aria-label"))), 10)
    .catch(() => false) : false;
  if (settingsButton) {
    await tabTo(/^settings$/i);
    await page.keyboard.press("Enter");
  }
  const settings = await tree("the settings' switches", (l) => l.some((c) => c.role === "switch" && /reduce motion/i.test(c.name)));
  const motion = settings.find((c) => c.role === "switch" && /reduce motion/i.test(c.name));
  await page.screenshot({ path: path.join(shots, "access-settings.png") });
  check(motion && settings.filter((c) => c.role === "switch" && c.checked !== undefined).length >= 4 &&
    settings.some((c) => /^close$|^back$/i.test(c.name)),
    `the settings' toggles are switches with a state, and it can be closed: ${describe(settings)}`);
  const unset = await page.evaluate(() => window.foil.storeGet("SettingReduceMotion"));
  check(motion && String(motion.checked) === "true" && unset === null,
    `with the system's reduced motion and no choice of the player's, "Reduce motion" is on (${motion && motion.checked}, stored ${unset})`);
  await page.emulateMedia({ reducedMotion: null });
  // Escape is Back: the settings close and their controls leave the tree.
  await page.keyboard.press("Escape");
  const afterClose = await tree("the settings to close", (l) => !l.some((c) => c.role === "switch"));
  check(!afterClose.some((c) => c.role === "switch"), `Escape closes the settings and their controls leave the tree`);
  await page.keyboard.press("Escape");  // the menu, if it stays open
  await settle(page, 800);

  // Buying with the keyboard alone: the entry opens the preview, whose buy button buys.
  // (What was spent tells the purchase: a ticket that wins its own price leaves the coins as they were.)
  const spentBefore = await page.evaluate(() => window.foil.storeGet("PlayerCoinsSpent"));
  const entry = await tabTo(/^Play Booty Cove/);
  await page.keyboard.press("Enter");
  const preview = await tree("the preview's controls", (l) => l.some((c) => /buy/i.test(c.name)));
  await settle(page, 600);
  await page.screenshot({ path: path.join(shots, "access-preview.png") });
  check(entry && preview.some((c) => /buy ticket/i.test(c.name)) && preview.some((c) => /lucky/i.test(c.name)) &&
    preview.some((c) => /^close$|^back$/i.test(c.name)) && !preview.some((c) => /^Play /.test(c.name)),
    `Enter on "${entry}" opens the preview, whose controls replace the list's: ${describe(preview)}`);
  const buy = await tabTo(/buy ticket/i);
  await page.keyboard.press(" ");
  const bought = await hear(/^Booty Cove bought$/);
  const ticket = await tree("the ticket's controls", (l) => l.some((c) => c.name === "Reveal ticket"), 30);
  check(buy && bought && ticket.some((c) => c.name === "Reveal ticket" && !c.disabled) &&
    (await page.evaluate(() => window.foil.storeGet("PlayerCoinsSpent"))) !== spentBefore,
    `Space on "${buy}" buys the ticket, and the live region says "${bought}"; the ticket offers: ${describe(ticket)}`);

  // Revealing it with the keyboard, and hearing what it paid, once the ticket has slid in.
  let last = "", still = 0;
  for (let i = 0; i < 60 && still < 3; ++i) {
    await settle(page, 200);
    const now = JSON.stringify(await page.evaluate(() => window.foil.surfaces().map((s) => s.rect.map(Math.round))));
    still = now === last ? still + 1 : 0;
    last = now;
  }
  await page.waitForTimeout(400);  // the layer follows within its next look at the game
  const reveal = await tabTo(/^Reveal ticket$/);
  // The ring is drawn over the ticket's surfaces, where a finger would scratch.
  const ring = await page.evaluate(() => {
    const b = document.activeElement.getBoundingClientRect();
    const s = window.foil.surfaces().map((x) => x.rect);
    const c = document.getElementById("canvas").getBoundingClientRect();
    return { ring: [b.left - c.left, b.top - c.top, b.width, b.height], surfaces: s,
      visible: getComputedStyle(document.activeElement).outlineStyle !== "none" };
  });
  await page.screenshot({ path: path.join(shots, "access-ticket-focus.png") });
  const covers = ring.surfaces.length > 0 && ring.surfaces.every(([x, y, w, h]) =>
    x >= ring.ring[0] - 2 && y >= ring.ring[1] - 2 && x + w <= ring.ring[0] + ring.ring[2] + 2 && y + h <= ring.ring[1] + ring.ring[3] + 2);
  check(reveal && covers && ring.visible, `Tab reaches "Reveal ticket", its ring shows and lies over the ticket's surfaces ` +
    `(ring ${ring.ring.map(Math.round)}, surfaces ${JSON.stringify(ring.surfaces.map((r) => r.map(Math.round)))})`);
  const expBefore = await page.evaluate(() => window.foil.storeGet("PlayerExp"));
  await page.keyboard.press("Enter");
  const result = await hear(/^(You won [\d,]+ coins|Not this time)$/);
  await settle(page, 1500);
  await page.screenshot({ path: path.join(shots, "access-revealed.png") });
  const expAfter = await page.evaluate(() => window.foil.storeGet("PlayerExp"));
  check(result && expAfter !== expBefore, `Enter reveals the ticket and the live region says "${result}" ` +
    `(experience ${expBefore} -> ${expAfter}; heard: ${(await heard()).join(" / ")})`);
  const after = await tree("the checked ticket's controls", (l) => !l.some((c) => c.name === "Reveal ticket"));
  check(!after.some((c) => c.name === "Reveal ticket") && after.some((c) => /^Buy again, 10 coins$/.test(c.name)),
    `once checked, "Reveal ticket" leaves and the ticket's buttons come: ${describe(after)}`);
  await cdp.detach().catch(() => {});
}
