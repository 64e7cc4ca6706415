// The offline copy of the game (registered by loader.js). cmake/web_service_worker.cmake writes
// the build's version and files into this template: each build has a cache of its own, filled
// when its worker installs and used first for every request of the page, so after one visit the
// game starts without a network. A new build's worker takes over once no page of the old one is
// open (no skipWaiting: a running page never gets files of another build), then drops the old
// caches.
"use strict";

var VERSION = "@LB_WEB_VERSION@";
var CACHE = "loadingbay-" + VERSION;
var FILES = [@LB_WEB_FILES@];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // "no-cache": asked of the server again, which answers "not modified" for a file the visit
    // has just downloaded instead of sending it twice.
    return cache.addAll(["./"].concat(FILES).map(function (file) { return new Request(file, { cache: "no-cache" }); }));
  }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf("loadingbay-") === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
