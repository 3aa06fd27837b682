// SPDX-License-Identifier: MIT
// The site's page only (build_page.py --site): names its manifest, which
// makes it installable, and registers its service worker, which keeps the
// page for visits without the network. Both only for a page from a web
// server: from disk the browser can fetch no manifest, and offers no worker
// (one needs HTTPS or this machine).
"use strict";

if (/^https?:$/.test(location.protocol)) {
  const manifest = document.createElement("link");
  manifest.rel = "manifest";
  manifest.href = "manifest.webmanifest";
  document.head.append(manifest);
  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("sw.js").catch((error) => {
      // The page works without it, online.
      console.warn(`love-predict: no offline copy: ${error}`);
    });
  }
}
