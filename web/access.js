// The game's controls as real controls of the page, laid over the canvas where each is drawn, so
// that a screen reader reads the game and the keyboard plays it: Tab and Shift-Tab move a ring
// among the controls of the top-most layer, Enter and Space press, Escape is Back (the page's own
// handler). A polite live region says what happened ("Booty Cove bought", "You won 350 coins").
//
// The game is asked a few times a second, not every frame; the page's controls change only when
// the game's do. Mouse and touch go through to the canvas as before: the controls take no
// pointer.
(() => {
  "use strict";
  const canvas = document.getElementById("canvas");
  if (!canvas) return;

  const style = document.createElement("style");
  style.textContent = `
    #foil-controls { position: fixed; left: 0; top: 0; width: 0; height: 0; pointer-events: none; }
    #foil-controls button { position: absolute; box-sizing: border-box; margin: 0; padding: 0; border: 0;
      background: transparent; color: transparent; font-size: 1px; pointer-events: none; border-radius: 10px; }
    #foil-controls button:focus { outline: none; }
    /* Two colours, so that the ring shows over light art and dark alike. */
    #foil-controls button:focus-visible { outline: 4px solid #ffd84a; outline-offset: 1px;
      box-shadow: 0 0 0 2px #1b1035, 0 0 0 9px #1b1035; }
    .foil-unseen { position: fixed; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%);
      white-space: nowrap; }`;
  document.head.appendChild(style);

  // The controls sit just after the canvas, so the page's covers (loading, another tab) stay in
  // front of them.
  const layer = document.createElement("div");
  layer.id = "foil-controls";
  layer.setAttribute("role", "group");
  layer.setAttribute("aria-label", "Foil");
  canvas.after(layer);
  const said = document.createElement("div");
  said.id = "foil-said";
  said.className = "foil-unseen";
  said.setAttribute("role", "status");
  said.setAttribute("aria-live", "polite");
  layer.after(said);
  // The picture says nothing a reader can use; the controls say it.
  canvas.setAttribute("aria-hidden", "true");

  const controls = new Map();  // key -> button
  let keyboard = false;        // the player is on the keyboard: focus follows a new layer
  let refocus = null;          // where the focus goes once the controls have come: {until, at}
  let current = [];            // the controls as last shown
  let asking = null;

  const place = () => {
    const box = canvas.getBoundingClientRect();
    Object.assign(layer.style, { left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`, height: `${box.height}px` });
  };
  addEventListener("resize", place);

  // One line of the live region per announcement; the last few stay, so that the same words said
  // twice are heard twice.
  const say = (lines) => {
    for (const line of lines) {
      const p = document.createElement("p");
      p.textContent = line;
      said.appendChild(p);
    }
    while (said.childElementCount > 4) said.firstElementChild.remove();
  };

  const press = (key) => {
    if (!window.Module || !Module._foil_access_press) return;
    Module._foil_access_press(key);
    askSoon();
  };

  const make = (key) => {
    const button = document.createElement("button");
    button.type = "button";
    button.tabIndex = 0;
    button.dataset.key = key;
    button.addEventListener("click", () => {
      if (button.getAttribute("aria-disabled") !== "true") press(Number(button.dataset.key));
    });
    return button;
  };

  const show = (list) => {
    const focused = document.activeElement;
    const hadFocus = focused && layer.contains(focused);
    const kept = new Set(list.map((c) => c.key));
    for (const [key, button] of controls) {
      if (!kept.has(key)) {
        button.remove();
        controls.delete(key);
      }
    }
    list.forEach((c, index) => {
      let button = controls.get(c.key);
      if (!button) controls.set(c.key, button = make(c.key));
      if (button.getAttribute("aria-label") !== c.name) button.setAttribute("aria-label", c.name);
      if (c.description) button.setAttribute("aria-description", c.description);
      else button.removeAttribute("aria-description");
      if (c.role === "switch") {
        button.setAttribute("role", "switch");
        button.setAttribute("aria-checked", String(c.on));
      }
      if (c.enabled) button.removeAttribute("aria-disabled");
      else button.setAttribute("aria-disabled", "true");
      const [x, y, w, h] = c.rect;
      Object.assign(button.style, { left: `${x}px`, top: `${y}px`, width: `${w}px`, height: `${h}px` });
      if (layer.children[index] !== button) layer.insertBefore(button, layer.children[index] || null);
    });
    // A control that moved in the page's order loses the focus; it gets it back.
    if (hadFocus && focused.isConnected && document.activeElement !== focused) focused.focus({ preventScroll: true });
    // The focused control left with its layer: the focus goes to what came (a panel's, or a
    // checked ticket's buttons), to its first control that does something other than close it.
    // The focused control left (its panel closed, a ticket was checked): once what replaces it
    // has come in, the focus goes to the control that acts nearest to where it was.
    if (hadFocus && !focused.isConnected) {
      refocus = { until: performance.now() + 900, at: [parseFloat(focused.style.left) + parseFloat(focused.style.width) / 2,
                                                       parseFloat(focused.style.top) + parseFloat(focused.style.height) / 2] };
    } else if (keyboard && !refocus && !layer.contains(document.activeElement)) {
      refocus = { until: 0, at: [0, 0] };
    }
    current = list;
  };
  const placeFocus = () => {
    if (!refocus || performance.now() < refocus.until) return;
    const { at } = refocus;
    refocus = null;
    if (layer.contains(document.activeElement)) return;
    const acts = (c) => c.enabled && !/^(close|back)\b/i.test(c.name);
    // The nearest row, and in it the first in reading order.
    const away = ([, y, , h]) => Math.round(Math.abs(y + h / 2 - at[1]) / 40);
    const candidates = current.filter(acts).length ? current.filter(acts) : current.filter((c) => c.enabled);
    const next = candidates.reduce((best, c) => (!best || away(c.rect) < away(best.rect) ? c : best), null);
    if (next) controls.get(next.key).focus({ preventScroll: true });
  };

  const ask = () => {
    // A game stopped for another tab has nothing to press.
    layer.hidden = !!window.foilStopped;
    if (!window.Module || !Module._foil_access || document.hidden || window.foilStopped) return;
    tellMotion();
    let answer;
    try {
      answer = JSON.parse(Module.UTF8ToString(Module._foil_access()));
    } catch (e) {
      return;
    }
    if (answer.said && answer.said.length) say(answer.said);
    if (answer.controls) show(answer.controls);
    placeFocus();
  };
  // After a press the scene changes over the next moments (a panel slides in): the game is asked
  // more often for a while.
  let quickUntil = 0;
  const askSoon = () => { quickUntil = performance.now() + 1500; };
  const loop = () => {
    ask();
    asking = setTimeout(loop, performance.now() < quickUntil ? 100 : 300);
  };

  // Tab wraps within the controls: they are the whole of the game.
  addEventListener("keydown", (event) => {
    if (["Tab", "Enter", " ", "Escape"].includes(event.key)) keyboard = true;
    if (event.key === "Escape") askSoon();
    if (event.key !== "Tab" || !layer.firstElementChild) return;
    refocus = null;
    const first = layer.firstElementChild, last = layer.lastElementChild;
    const inside = layer.contains(document.activeElement);
    if (!inside) {
      event.preventDefault();
      (event.shiftKey ? last : first).focus();
    } else if (!event.shiftKey && document.activeElement === last) {
      event.preventDefault();
      first.focus();
    } else if (event.shiftKey && document.activeElement === first) {
      event.preventDefault();
      last.focus();
    }
  }, true);
  // A finger or the mouse: the ring stays out of the way until a key is used again.
  for (const type of ["pointerdown", "touchstart"]) {
    addEventListener(type, () => {
      keyboard = false;
      if (layer.contains(document.activeElement)) document.activeElement.blur();
    }, { passive: true, capture: true });
  }

  // Reduced motion follows the system's preference until the player sets it in Settings: the game
  // is told whenever the preference differs from what it was last told (the game reads it once
  // at its start).
  const motion = matchMedia("(prefers-reduced-motion: reduce)");
  let toldMotion = null;
  const tellMotion = () => {
    if (motion.matches === toldMotion || !window.Module || !Module._foil_prefers_reduced_motion) return;
    toldMotion = motion.matches;
    Module._foil_prefers_reduced_motion(toldMotion ? 1 : 0);
  };
  motion.addEventListener("change", tellMotion);

  // The layer starts with the game's first frame.
  const start = () => {
    if (asking !== null) return;
    place();
    new ResizeObserver(place).observe(canvas);
    loop();
  };
  const waitForGame = () => (window.foilFirstFrameAt ? start() : setTimeout(waitForGame, 200));
  waitForGame();
})();
