// What the game reads at start (its assets and fonts) comes in one file, game.data, which the page
// starts downloading beside the module (window.foilGameData). Its files go into the game's file
// system a slice at a time, each slice a task of a few milliseconds: a slow phone's page then
// never stalls on the hundreds of entries at once. The game starts once the last is in.
Module.foilData = (() => {
  const SliceMs = 4;
  const failed = () => {
    if (typeof window.foilFailLoading === "function") window.foilFailLoading();
  };
  const download = () => fetch("game.data", { credentials: "same-origin" }).then((response) => {
    if (!response.ok) throw new Error(`game.data: ${response.status}`);
    return response.arrayBuffer();
  });
  const bytes = (typeof window === "object" && window.foilGameData) || download();

  // The next slice as soon as the page is free again: a message comes round at once, where a
  // chain of timers is held back a few milliseconds each.
  const channel = new MessageChannel();
  let next = null;
  channel.port1.onmessage = () => next && next();
  const later = (step) => {
    next = step;
    channel.port2.postMessage(0);
  };

  const unpack = (buffer, done, fail) => {
    const view = new DataView(buffer);
    if (buffer.byteLength < 4) throw new Error("game.data is cut short");
    const length = view.getUint32(0, true);
    if (4 + length > buffer.byteLength) throw new Error("game.data is cut short");
    const index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
    let at = 4 + length;
    let i = 0;
    const folders = new Set();
    const slice = () => {
      const until = performance.now() + SliceMs;
      try {
        for (; i < index.length; ++i) {
          if (performance.now() > until) return later(slice);
          const [path, size] = index[i];
          if (at + size > buffer.byteLength) throw new Error("game.data is cut short");
          const cut = path.lastIndexOf("/");
          const folder = path.slice(0, cut) || "/";
          if (!folders.has(folder)) {
            Module.FS_createPath("/", folder, true, true);
            folders.add(folder);
          }
          // The file system keeps the bytes where they are (the file owns its view).
          Module.FS_createDataFile(folder, path.slice(cut + 1), new Uint8Array(buffer, at, size), true, true, true);
          at += size;
        }
      } catch (e) {
        return fail(e);
      }
      done();
    };
    slice();
  };

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(() => {
    Module.addRunDependency("foil-data");
    Promise.resolve(bytes).then((buffer) => new Promise((resolve, reject) => {
      later(() => {
        try {
          unpack(buffer, resolve, reject);
        } catch (e) {
          reject(e);
        }
      });
    })).then(() => later(() => Module.removeRunDependency("foil-data")), (e) => {
      console.error(`The game's data could not be read: ${e && e.message ? e.message : e}`);
      failed();
    });
  });
  return {};
})();
