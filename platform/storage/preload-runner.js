// Runs in the preloader's own hidden document, which has the origin of the files it fetches, so
// that it may read their sizes. Fetched files land in the engine's HTTP cache, as if a page had
// loaded them. The program reads the state with snapshot() and steers with pause(), resume().
(function () {
  "use strict";
  const state = { total: 0, done: 0, finished: 0, sizes: {}, failed: [], complete: false, text: null, error: "" };
  let paused = false;
  let waiting = [];
  function waitWhilePaused() {
    return paused ? new Promise(function (resolve) { waiting.push(resolve); }) : Promise.resolve();
  }
  async function readBody(response, onChunk, maxBytes) {
    const reader = response.body.getReader();
    let length = 0;
    for (;;) {
      const part = await reader.read();
      if (part.done) return length;
      length += part.value.length;
      if (maxBytes && length > maxBytes) { reader.cancel(); throw new Error("too long"); }
      if (onChunk) onChunk(part.value);
    }
  }
  async function pool(urls, concurrency, work) {
    let next = 0;
    async function worker() {
      for (;;) {
        await waitWhilePaused();
        // Taken after the wait: another worker may have taken the last file meanwhile.
        if (next >= urls.length) return;
        const url = urls[next++];
        try { await work(url); } catch (e) { state.failed.push(url); }
        state.finished++;
      }
    }
    const workers = [];
    for (let i = 0; i < concurrency; i++) workers.push(worker());
    await Promise.all(workers);
    state.complete = true;
  }
  // What each file holds: its size from the cache when it is there (no request), else from a HEAD
  // request; a cached file is marked so with a negative size.
  async function size(url) {
    try {
      const cached = await fetch(url, { cache: "only-if-cached", mode: "same-origin" });
      if (cached.ok) {
        const length = Number(cached.headers.get("Content-Length")) || await readBody(cached);
        state.sizes[url] = -Math.max(length, 1);
        return;
      }
    } catch (e) { /* not in the cache */ }
    const head = await fetch(url, { method: "HEAD", cache: "no-store" });
    if (!head.ok) throw new Error(String(head.status));
    state.sizes[url] = Number(head.headers.get("Content-Length")) || 0;
  }
  async function get(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(String(response.status));
    let got = 0;
    try {
      await readBody(response, function (chunk) { got += chunk.length; state.done += chunk.length; });
    } catch (e) {
      state.done -= got; // counted again when it is tried again
      throw e;
    }
  }
  window.__vantorPreload = {
    list: function (url, maxBytes) {
      fetch(url, { cache: "no-cache" }).then(async function (response) {
        if (!response.ok) throw new Error("HTTP " + response.status);
        const chunks = [];
        await readBody(response, function (c) { chunks.push(c); }, maxBytes);
        state.text = await new Blob(chunks).text();
      }).catch(function (e) { state.error = String(e && e.message || e); }).then(function () { state.complete = true; });
    },
    sizes: function (urls) { pool(urls, 6, size); },
    fetch: function (urls, concurrency) { pool(urls, concurrency, get); },
    pause: function () { paused = true; },
    resume: function () { paused = false; const w = waiting; waiting = []; w.forEach(function (f) { f(); }); },
    snapshot: function () { return JSON.stringify(state); },
  };
})();
