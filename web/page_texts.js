// SPDX-License-Identifier: MIT
// Prints the ten paragraphs, one a line, as the built core gives them through
// the page's own loader: the font is cut down to the characters they hold.
//   node page_texts.js Core.js love-core.wasm
"use strict";
const fs = require("fs");
const vm = require("vm");

const [loaderPath, modulePath] = process.argv.slice(2);
vm.runInThisContext(`${fs.readFileSync(loaderPath, "utf8")}\nglobalThis.LoveCore = LoveCore;`, {
  filename: loaderPath,
});
globalThis.LoveCore.Load(fs.readFileSync(modulePath)).then((core) => {
  for (let loveNumber = 0; loveNumber <= 9; loveNumber += 1) {
    process.stdout.write(`${core.PredictionText(loveNumber)}\n`);
  }
});
