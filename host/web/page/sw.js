// The page's service worker: it keeps every file of this version of the page, so that the page
// starts offline after one visit. The page itself comes from the network while there is one (an
// update shows at once) and from the kept files when there is none; every other file has its
// content's hash in its name, so the kept copy is the only one there is, and a page never meets
// a script or a module of another version. scripts/web writes in the version and the files.
"use strict";

const version = "@VERSION@";
const files = ["@FILES@"];
const cacheName = "korvalen-" + version;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName)
                      .then((cache) => cache.addAll(files))
                      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names
                          .filter((name) => name.startsWith("korvalen-") && name !== cacheName)
                          .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(fetch(request).catch(() => caches.open(cacheName)
        .then((cache) => cache.match("index.html"))
        .then((kept) => kept || Response.error())));
    return;
  }
  event.respondWith(caches.open(cacheName)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((kept) => kept || fetch(request)));
});
