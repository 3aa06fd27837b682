// SPDX-License-Identifier: MIT
// The program's core (engine/), compiled to WebAssembly: the love number, the
// paragraphs, the name fields' accepted characters and where the paragraphs'
// lines may break. This only carries texts and numbers across; every answer
// is the core's own.
"use strict";

class LoveCore {
  // The module's bytes from the base64 text the page carries it as: decoded
  // by the browser itself where it can, else atob's string copied into the
  // array in one loop (not a function call per character, which is most of
  // the page's start-up in some engines).
  static Bytes(base64) {
    if (typeof Uint8Array.fromBase64 === "function") {
      return Uint8Array.fromBase64(base64);
    }
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) {
      bytes[i] = text.charCodeAt(i);
    }
    return bytes;
  }

  // Compiles and starts the module from its bytes, at once: the core is
  // small enough for every engine to compile it on the spot (Chromium allows
  // that up to 8 MB), and waiting for a compile in the background costs a
  // trip through the event loop or a frame, longer than the compile itself.
  static Instantiate(bytes) {
    const module = new WebAssembly.Module(bytes);
    const env = {};
    for (const wanted of WebAssembly.Module.imports(module)) {
      if (wanted.module === "env" && wanted.name === "emscripten_notify_memory_growth") {
        env[wanted.name] = () => {}; // the views are made afresh on every call anyway
      } else {
        throw new Error(`the core asks for ${wanted.module}.${wanted.name}, which the page lacks`);
      }
    }
    const exports = new WebAssembly.Instance(module, { env }).exports;
    if (exports._initialize) {
      exports._initialize();
    }
    return exports;
  }

  // The core of these bytes, started now.
  static async Load(bytes) {
    const exports = LoveCore.Instantiate(bytes);
    return new LoveCore(() => exports);
  }

  // The core of the base64 text `base64()` gives, read and started when the
  // core is first asked something (Ready, or any answer): the window's first
  // frame needs none of it, so the page starts it after that frame. Where it
  // cannot be started, `failed` is told, and the question throws.
  static OnDemand(base64, failed) {
    return new LoveCore(() => {
      try {
        return LoveCore.Instantiate(LoveCore.Bytes(base64()));
      } catch (error) {
        failed(error);
        throw error;
      }
    });
  }

  constructor(start) {
    this.start = start;
    this.started = null;
    this.decoder = new TextDecoder("utf-8", { fatal: true });
    this.encoder = new TextEncoder();
  }

  get exports() {
    if (this.started === null) {
      this.started = this.start();
    }
    return this.started;
  }

  // Starts the core if it is not yet started.
  Ready() {
    void this.exports;
  }

  // The love number of two names, 0 to 9. The names go in as UTF-8.
  CalcLoveNumber(yourName, loverName) {
    const your = this.encoder.encode(yourName);
    const lover = this.encoder.encode(loverName);
    const e = this.exports;
    const block = e.LoveAllocate(your.length + lover.length);
    if (block === 0) {
      throw new Error("the core has no room for the names");
    }
    try {
      const memory = new Uint8Array(e.memory.buffer);
      memory.set(your, block);
      memory.set(lover, block + your.length);
      return e.LoveCalcLoveNumber(block, your.length, block + your.length, lover.length);
    } finally {
      e.LoveRelease(block);
    }
  }

  // The paragraph of a love number.
  PredictionText(loveNumber) {
    const e = this.exports;
    const start = e.LovePredictionText(loveNumber);
    const size = e.LovePredictionTextSize(loveNumber);
    return this.decoder.decode(new Uint8Array(e.memory.buffer, start, size));
  }

  // Where a line of that paragraph may begin: offsets into the text, in
  // UTF-16 code units like every JavaScript string index.
  LineBreaks(loveNumber) {
    const e = this.exports;
    const start = e.LoveLineBreaks(loveNumber);
    const count = e.LoveLineBreakCount(loveNumber);
    return Array.from(new Uint16Array(e.memory.buffer, start, count));
  }

  // Where a line of that paragraph that begins at `start` ends, when the
  // text from `start` up to `fits` fits on it: the core's choice among the
  // allowed starts, which keeps phrases together and no short word alone.
  LineEnd(loveNumber, start, fits) {
    return this.exports.LoveLineEnd(loveNumber, start, fits);
  }

  // Whether a typed character (a code point) may go into a name field.
  IsAcceptedNameChar(code) {
    return this.exports.LoveIsAcceptedNameChar(code) !== 0;
  }
}
