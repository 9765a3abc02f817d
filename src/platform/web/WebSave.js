// The game's save in the browser: one IndexedDB record a save, holding the whole save as one text
// (the backup file's format), written in one transaction with strict durability, so that the
// browser calls it done only once it is on disk, and a write that fails (a full quota) leaves
// the last whole save as it was. The records are read before the game starts, once the page may
// open the save (it holds the one-tab lock), because the game reads its save at once. A browser
// that gives the page no IndexedDB keeps the same text in one local-storage item instead.
Module.foilSave = (() => {
  const save = {
    kind: 0,              // 1 IndexedDB, 2 one local-storage item, 0 nothing can be kept
    db: null,
    records: new Map(),   // what the database held at the start
    writing: null,        // the write in flight
    next: null,           // the newest write waiting for it (an older one waiting is dropped)
    done: 0,              // the sequence number of the last write on disk
    failed: 0,            // ... and of the last one the browser refused
    failure: "",
    latencies: [],        // milliseconds from a write's start to its commit, the last 200
    waiters: [],
  };

  const removeLegacy = (prefixes) => {
    try {
      const storage = window.localStorage;
      const names = [];
      for (let i = 0; i < storage.length; ++i) {
        const key = storage.key(i);
        if (key !== null && prefixes.some((p) => key.startsWith(p))) names.push(key);
      }
      for (const key of names) storage.removeItem(key);
    } catch (e) {}
  };

  const finished = (write, ok, why) => {
    if (ok) {
      save.done = Math.max(save.done, write.seq);
      save.latencies.push(performance.now() - write.startedAt);
      if (save.latencies.length > 200) save.latencies.shift();
      if (write.legacy.length) removeLegacy(write.legacy);
    } else {
      save.failed = Math.max(save.failed, write.seq);
      save.failure = why;
    }
    // A restored save is read again by a fresh start; one that could not be written leaves the
    // old one, which the fresh start reads as well.
    if (write.reload) setTimeout(() => location.reload(), 0);
  };

  const run = (write) => {
    save.writing = write;
    write.startedAt = performance.now();
    let over = false;
    const end = (ok, why) => {
      if (over) return;
      over = true;
      save.writing = null;
      finished(write, ok, why);
      if (save.next) {
        const next = save.next;
        save.next = null;
        run(next);
      } else {
        for (const resolve of save.waiters.splice(0)) resolve();
      }
    };
    try {
      const tx = save.db.transaction("saves", "readwrite", { durability: "strict" });
      const store = tx.objectStore("saves");
      store.put(write.text, write.name);
      for (const pair of write.also) store.put(pair[1], pair[0]);
      tx.oncomplete = () => end(true, "");
      tx.onabort = () => end(false, tx.error ? tx.error.name : "AbortError");
    } catch (e) {
      end(false, String(e && e.name || e));
    }
  };

  // Writes the save's whole text; also: [name, text] records written in the same step.
  save.write = (write) => {
    if (window.foilStopped || save.kind === 0) return false;
    write.legacy = write.legacy || [];
    write.also = write.also || [];
    if (save.kind === 2) {
      write.startedAt = performance.now();
      try {
        for (const pair of write.also) localStorage.setItem(pair[0] + ".save", pair[1]);
        localStorage.setItem(write.name + ".save", write.text);
        finished(write, true, "");
      } catch (e) {
        finished(write, false, String(e && e.name || e));
      }
      return true;
    }
    if (!save.writing) {
      run(write);
    } else {
      // What an older waiting write was to do besides its text is done by the newer one.
      if (save.next) {
        write.legacy = save.next.legacy.concat(write.legacy.filter((p) => save.next.legacy.indexOf(p) < 0));
        write.also = save.next.also.concat(write.also);
        write.reload = write.reload || save.next.reload;
      }
      save.next = write;
    }
    return true;
  };

  save.record = (name) => {
    if (save.kind === 1) return save.records.has(name) ? String(save.records.get(name)) : null;
    if (save.kind === 2) {
      try { return localStorage.getItem(name + ".save"); } catch (e) { return null; }
    }
    return null;
  };

  // Resolves once every write asked for is on disk or refused.
  save.idle = () => new Promise((resolve) => {
    if (!save.writing && !save.next) resolve();
    else save.waiters.push(resolve);
  });

  const open = () => new Promise((resolve) => {
    try {
      if (!window.indexedDB) return resolve(null);
      const request = indexedDB.open("foil", 1);
      request.onupgradeneeded = () => request.result.createObjectStore("saves");
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
    } catch (e) {
      resolve(null);
    }
  });

  const read = (db) => new Promise((resolve) => {
    if (!db) {
      // No IndexedDB for this page: one local-storage item, if the page may use local storage.
      try { save.kind = window.localStorage ? 2 : 0; } catch (e) { save.kind = 0; }
      return resolve();
    }
    try {
      const tx = db.transaction("saves", "readonly");
      const store = tx.objectStore("saves");
      const keys = store.getAllKeys();
      const values = store.getAll();
      tx.oncomplete = () => {
        keys.result.forEach((key, i) => save.records.set(String(key), values.result[i]));
        save.db = db;
        save.kind = 1;
        resolve();
      };
      // A database that cannot be read is never written over: the game plays without a save.
      tx.onabort = () => resolve();
    } catch (e) {
      resolve();
    }
  });

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(() => {
    Module.addRunDependency("foil-save");
    Promise.resolve(Module.foilMayOpenSave).then(open).then(read)
      .finally(() => Module.removeRunDependency("foil-save"));
  });
  return save;
})();
