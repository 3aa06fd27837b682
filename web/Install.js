// SPDX-License-Identifier: MIT
// The site's page only (build_page.py --site): its service worker keeps the
// page for visits without the network. Browsers offer one only to a page from
// a web server over HTTPS or on this machine; opened from disk, the page has
// nothing to register.
"use strict";

if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol)) {
  navigator.serviceWorker.register("sw.js").catch((error) => {
    // The page works without it, online.
    console.warn(`love-predict: no offline copy: ${error}`);
  });
}
