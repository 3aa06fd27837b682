// SPDX-License-Identifier: MIT
// The site's service worker (sw.js): keeps the page, its manifest and its
// icons once the page has been visited, and serves them from there, so that
// the page opens without the network. Each build names its own cache after
// what it holds: a new page comes in with a new worker, which drops the old
// cache.
"use strict";

const CACHE = "love-predict-@VERSION@";
const FILES = ["@FILES@"]; // the build lists them

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith("love-predict-") && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) {
      return kept;
    }
    try {
      return await fetch(request);
    } catch (error) {
      // Offline, at an address of the site that was never kept: the page.
      const page = request.mode === "navigate" ? await cache.match("./") : undefined;
      if (page) {
        return page;
      }
      throw error;
    }
  })());
});
