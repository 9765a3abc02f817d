// The page's side of the browser painter's pictures (platform/web/WebPictures.cpp), linked into
// the module as a library of its own (--js-library).
//
// The page's pictures are bitmaps baked from the SVG sources. Each file is fetched once; a worker
// decodes it at the size asked and hands back its RGBA pixels, so that the page's own thread
// neither parses nor rasterises a picture; frames then upload the pixels a band of rows at a time.
// Without workers that can draw (an older browser), the page decodes them itself.
//
// Module.foilPictures keeps the state, and the browser test reads its loaded and failed sets.
mergeInto(LibraryManager.library, {
  foil_picture_setup: function () {
    const p = Module.foilPictures = {loads: new Map(), loaded: new Set(), failed: new Set(), ready: [], pixels: new Map(),
                                     arriving: new Map(), worker: null, jobs: new Map(), nextJob: 1,
                                     toFetch: [], fetchTimer: 0};
    // One decode for the worker and the page: drawn at w x h, so that a browser that does not
    // resize as it decodes still hands back the size asked.
    const decodeInto = (canvas, blob, w, h) =>
      createImageBitmap(blob, {resizeWidth: w, resizeHeight: h, resizeQuality: "high"}).then((bitmap) => {
        const c = canvas.getContext("2d", {willReadFrequently: true});
        c.drawImage(bitmap, 0, 0, w, h);
        bitmap.close();
        return c.getImageData(0, 0, w, h).data;
      });
    const here = (blob, w, h) => decodeInto(Object.assign(document.createElement("canvas"), {width: w, height: h}), blob, w, h);
    const source = "const decodeInto = " + decodeInto + ";" +
      " onmessage = async (e) => { const {id, blob, w, h} = e.data; let data = null;" +
      " try { data = await decodeInto(new OffscreenCanvas(w, h), blob, w, h); } catch (error) {}" +
      " if (data) postMessage({id, data}, [data.buffer]); else postMessage({id, data: null}); };";
    try {
      if (typeof OffscreenCanvas === "function" && typeof Worker === "function") {
        p.worker = new Worker(URL.createObjectURL(new Blob([source], {type: "text/javascript"})));
        p.worker.onmessage = (e) => {
          const job = p.jobs.get(e.data.id);
          p.jobs.delete(e.data.id);
          if (job) job(e.data.data);
        };
      }
    } catch (e) {
      p.worker = null;
    }
    // The pixels of the file's blob at w x h; the worker's, or the page's where the worker cannot.
    p.decode = (blob, w, h) => {
      if (!p.worker) return here(blob, w, h);
      return new Promise((resolve) => {
        const id = p.nextJob++;
        p.jobs.set(id, resolve);
        p.worker.postMessage({id, blob, w, h});
      }).then((data) => data || here(blob, w, h));
    };
  },

  // Fetches start a few milliseconds' worth to a task of their own: starting one costs the page's
  // thread about half a millisecond (several on a slow phone), and a first screen asks for dozens
  // within one frame. A burst starts only once the next frame has begun, so that the frame which
  // asked for it (the one a tap on Buy waits for, whose new ticket is still off to the side as it
  // starts to slide in) is not held back behind a few dozen fetches; its pictures come a frame
  // later.
  foil_picture_load: function (urlText) {
    const p = Module.foilPictures, url = UTF8ToString(urlText);
    if (p.loads.has(url)) return;
    const load = new Promise((resolve) => p.toFetch.push(() => resolve(fetch(url, {credentials: "same-origin"})
      .then((response) => { if (!response.ok) throw new Error(url); return response.blob(); }))));
    load.then(() => p.loaded.add(url), () => p.failed.add(url));
    p.loads.set(url, load);
    if (p.fetchTimer) return;
    const next = () => {
      p.fetchTimer = 0;
      const until = performance.now() + 3;
      do p.toFetch.shift()(); while (p.toFetch.length > 0 && performance.now() < until);
      if (p.toFetch.length > 0) p.fetchTimer = setTimeout(next, 0);
    };
    // A hidden page has no frames: a while later the burst starts anyway.
    const waiting = p.fetchTimer = {};
    const begin = () => { if (p.fetchTimer === waiting) p.fetchTimer = setTimeout(next, 0); };
    requestAnimationFrame(begin);
    setTimeout(begin, 250);
  },

  // Decodes the picture (its load started) at w x h and queues its upload into the texture glName.
  foil_picture_request__deps: ["foil_picture_load"],
  foil_picture_request: function (urlText, glName, w, h) {
    _foil_picture_load(urlText);
    const p = Module.foilPictures, url = UTF8ToString(urlText);
    p.loads.get(url).then((blob) => p.decode(blob, w, h))
      .then((data) => p.ready.push({glName, w, h, data, row: 0}), () => p.ready.push({glName, w, h, data: null, row: 0}));
  },

  // 1: loaded; 0: on its way, or pixels asked of it are (its load starts now if it had not);
  // -1: it cannot be loaded.
  foil_picture_state__deps: ["foil_picture_load"],
  foil_picture_state: function (urlText) {
    _foil_picture_load(urlText);
    const p = Module.foilPictures, url = UTF8ToString(urlText);
    if (p.failed.has(url)) return -1;
    return p.loaded.has(url) && !p.arriving.get(url) ? 1 : 0;
  },

  // Uploads decoded pictures, a band of rows at a time, until the time or the pixel budget is
  // spent; writes (texture, ok) pairs for the pictures completed, and returns how many.
  foil_picture_pump__deps: ["$GL"],
  foil_picture_pump: function (budgetMs, pixelBudget, done, most) {
    const p = Module.foilPictures, start = performance.now();
    let n = 0, pixels = 0;
    while (p.ready.length > 0 && n < most && pixels < pixelBudget) {
      const job = p.ready[0];
      const texture = GL.textures[job.glName];
      if (!texture) {
        p.ready.shift();
        continue;
      }
      let ok = job.data ? 1 : 0;
      if (ok) {
        try {
          const rows = Math.max(1, Math.floor((pixelBudget - pixels) / job.w));
          const end = Math.min(job.h, job.row + rows);
          GLctx.bindTexture(GLctx.TEXTURE_2D, texture);
          GLctx.pixelStorei(GLctx.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
          GLctx.texSubImage2D(GLctx.TEXTURE_2D, 0, 0, job.row, job.w, end - job.row, GLctx.RGBA, GLctx.UNSIGNED_BYTE,
                              new Uint8Array(job.data.buffer, job.row * job.w * 4, (end - job.row) * job.w * 4));
          pixels += (end - job.row) * job.w;
          job.row = end;
          if (job.row < job.h) break;
        } catch (e) {
          ok = 0;
        }
      }
      p.ready.shift();
      HEAP32[(done >> 2) + n * 2] = job.glName;
      HEAP32[(done >> 2) + n * 2 + 1] = ok;
      ++n;
      if (performance.now() - start > budgetMs) break;
    }
    return n;
  },

  // The picture at w x h as RGBA bytes once decoded; 0 until then (the first call starts it).
  // Without out (0) it only says whether they are there, and keeps them for the call that takes
  // them.
  foil_picture_pixels__deps: ["foil_picture_load"],
  foil_picture_pixels: function (urlText, w, h, out) {
    _foil_picture_load(urlText);
    const p = Module.foilPictures, url = UTF8ToString(urlText), key = url + " " + w + "x" + h;
    const data = p.pixels.get(key);
    if (data) {
      if (!out) return 1;
      HEAPU8.set(data, out);
      p.pixels.delete(key);
      return 1;
    }
    if (data === undefined && !p.failed.has(url)) {
      p.pixels.set(key, null);
      p.arriving.set(url, (p.arriving.get(url) || 0) + 1);
      const settle = () => p.arriving.set(url, p.arriving.get(url) - 1);
      p.loads.get(url).then((blob) => p.decode(blob, w, h))
        .then((decoded) => { p.pixels.set(key, decoded); settle(); }, () => { p.pixels.delete(key); settle(); });
    }
    return 0;
  },
});
