// SPDX-License-Identifier: MIT
// The window unit of the page: TForm1 and its handlers, over the elements of
// the page's window description. The handlers do what the program's window
// does, in the same order; what the browser does not give as such (typed
// characters one by one, a modal error box, a box that wraps only where the
// core allows, selecting a field's text on focus) has a small helper each.
"use strict";

// Moves the keyboard focus to a control. A name field reached so selects its
// whole text, as a field does that gets the focus other than by a click.
function FocusControl(control) {
  control.focus();
  if (control instanceof HTMLInputElement) {
    control.setSelectionRange(0, control.value.length);
  }
}

// Hands each character typed into a name field to its handler before the
// field sees it; the handler returns the character, or 0 to discard it.
//
// Typed text is judged where the browser announces it, in `beforeinput`, the
// one event that phones' keyboards send too (their key events carry no
// character). What an input method composes shows in the field while it is
// being composed, and is judged when it is committed: a commit with a refused
// character is taken back whole. Keys that make a character without inserting
// text are judged as they are pressed: Enter (13), Escape (27) and Ctrl with
// a letter (1 to 26, so Ctrl+V is 22 and refused). Backspace is character 8.
// Text pasted or dropped is not typed and goes in as it is; Tab, the arrows
// and Delete make no character.
class KeyPressFilter {
  constructor(edit, handler) {
    this.edit = edit;
    this.handler = handler;
    this.beforeComposition = null;
    this.pendingRestore = null;
    edit.addEventListener("keydown", (event) => this.OnKeyDown(event));
    edit.addEventListener("beforeinput", (event) => this.OnBeforeInput(event));
    edit.addEventListener("input", () => this.OnInput());
    edit.addEventListener("compositionstart", () => {
      this.beforeComposition = this.Snapshot();
    });
    edit.addEventListener("compositionend", (event) => this.OnCompositionEnd(event));
  }

  OnKeyDown(event) {
    if (event.isComposing || event.keyCode === 229 || event.altKey || event.metaKey) {
      return; // the input method's, or the system's
    }
    let key = 0;
    if (event.key === "Enter") {
      key = 13;
    } else if (event.key === "Escape") {
      key = 27;
    } else if (event.ctrlKey && /^[a-z]$/i.test(event.key)) {
      // The letter's control character whatever its case: Ctrl+Shift+M and
      // Ctrl+M with Caps Lock on are Enter (13) as Ctrl+M is.
      key = event.key.toUpperCase().charCodeAt(0) - 64;
    } else {
      return;
    }
    // Nothing in a name field acts on these keys: a refused one does nothing,
    // and Enter has moved the focus on already.
    if (this.handler(this.edit, key) === 0 || key === 13 || key === 27) {
      event.preventDefault();
    }
  }

  OnBeforeInput(event) {
    let typed;
    switch (event.inputType) {
      case "insertText":
      case "insertReplacementText": // a correction offered by the keyboard
        typed = event.data ?? event.dataTransfer?.getData("text/plain") ?? "";
        break;
      case "deleteContentBackward":
        typed = "\b";
        break;
      default:
        return; // composing (judged at its end), pasting, dropping, deleting forwards, undoing
    }
    const snapshot = this.Snapshot();
    if (!this.Judge(typed)) {
      event.preventDefault();
      if (!event.cancelable) {
        this.pendingRestore = snapshot; // the browser inserts it anyway: take it back
      }
    }
  }

  OnInput() {
    if (this.pendingRestore) {
      this.Restore(this.pendingRestore);
      this.pendingRestore = null;
    }
  }

  OnCompositionEnd(event) {
    const before = this.beforeComposition;
    this.beforeComposition = null;
    if (before && !this.Judge(event.data ?? "")) {
      this.Restore(before);
    }
  }

  // Each character to the handler in turn; false at the first one it discards.
  Judge(text) {
    for (const character of text) {
      if (this.handler(this.edit, character.codePointAt(0)) === 0) {
        return false;
      }
    }
    return true;
  }

  Snapshot() {
    const edit = this.edit;
    return {
      value: edit.value,
      start: edit.selectionStart,
      end: edit.selectionEnd,
      direction: edit.selectionDirection,
    };
  }

  Restore(snapshot) {
    this.edit.value = snapshot.value;
    this.edit.setSelectionRange(snapshot.start, snapshot.end, snapshot.direction);
  }
}

// How many characters this browser keeps in a text field, if it keeps no
// more than `length`; asked once, of a field of its own, and only of a
// browser that has a field that long.
let fieldCap = Infinity;
let fieldCapKnown = false;
function FieldCap(length) {
  if (!fieldCapKnown && length >= 65536) {
    const probe = document.createElement("input");
    probe.value = "x".repeat(length + 1);
    fieldCap = probe.value.length <= length ? probe.value.length : Infinity;
    fieldCapKnown = fieldCap !== Infinity;
  }
  return fieldCap;
}

// The whole text of a name field, also where the browser cuts a field's value
// (WebKit keeps 524,288 characters): a name pasted or dropped longer than
// that is kept here whole as long as the field holds its cut value; edited
// after that, the field's text is no longer the name typed, and Text() says
// so by returning null until the field's whole text is replaced.
class WholeText {
  constructor(edit) {
    this.edit = edit;
    this.whole = null; // the name the field was given, where it holds less
    this.lost = false; // the field holds part of a name it could not keep
    this.expected = null;
    edit.addEventListener("beforeinput", (event) => this.OnBeforeInput(event));
    edit.addEventListener("input", () => this.OnInput());
  }

  OnBeforeInput(event) {
    const edit = this.edit;
    const start = edit.selectionStart ?? edit.value.length;
    const end = edit.selectionEnd ?? start;
    const replacesAll = start === 0 && end === edit.value.length;
    if (replacesAll) {
      this.whole = null;
      this.lost = false;
    }
    let data = event.data ?? event.dataTransfer?.getData("text/plain") ?? null;
    if (data === null || !event.inputType.startsWith("insert")) {
      this.expected = null;
      return;
    }
    // A single-line field takes line breaks out of what goes in.
    data = data.replace(/[\r\n]/g, "");
    this.expected = edit.value.slice(0, start) + data + edit.value.slice(end);
  }

  OnInput() {
    const value = this.edit.value;
    const expected = this.expected;
    this.expected = null;
    if (expected !== null && expected.length > value.length && expected.startsWith(value)) {
      this.whole = expected; // the browser kept only the start of it
      return;
    }
    if (value.length >= FieldCap(value.length)) {
      // Full: WebKit cuts what goes in before it tells what it is, so the
      // name may have been longer.
      this.whole = null;
      this.lost = true;
      return;
    }
    if (this.whole !== null) {
      this.whole = null;
      this.lost = true;
    }
    if (value === "") {
      this.lost = false;
    }
  }

  Text() {
    if (this.whole !== null && this.whole.startsWith(this.edit.value)) {
      return this.whole;
    }
    return this.lost ? null : this.edit.value;
  }
}

// The modal error box: the page behind it takes no input while it is open
// (a modal <dialog> makes it inert), Enter, Space or Escape dismiss it, and the
// focus then goes back where it was. Resolves when it is dismissed.
class ErrorBox {
  constructor(dialog, okButton) {
    this.dialog = dialog;
    this.owner = null;
    this.ownerSelection = null;
    this.waiting = [];
    // Dismissed, the focus goes back and what waits on it runs, all at once.
    okButton.addEventListener("click", () => this.Dismiss());
    dialog.addEventListener("cancel", (event) => {
      event.preventDefault();
      this.Dismiss();
    });
    dialog.addEventListener("close", () => this.Dismiss());
    // A click elsewhere, in the box or behind it, leaves the focus on OK.
    dialog.addEventListener("mousedown", (event) => {
      if (event.target !== okButton) {
        event.preventDefault();
      }
    });
  }

  Show() {
    return new Promise((resolve) => {
      this.waiting.push(resolve);
      if (!this.dialog.open) {
        const owner = document.activeElement;
        this.owner = owner;
        // The caret too: a field that loses the focus in the middle of an
        // input event forgets where its caret was.
        this.ownerSelection = owner instanceof HTMLInputElement
          ? [owner.selectionStart, owner.selectionEnd, owner.selectionDirection]
          : null;
        this.dialog.showModal();
      }
    });
  }

  Dismiss() {
    if (this.dialog.open) {
      this.dialog.close();
    }
    const owner = this.owner;
    this.owner = null;
    if (owner && owner.isConnected) {
      owner.focus();
      if (this.ownerSelection) {
        owner.setSelectionRange(...this.ownerSelection);
      }
    }
    for (const resolve of this.waiting.splice(0)) {
      resolve();
    }
  }
}

// The prediction box. Its lines end where the core says (LineEnd, from the
// allowed starts of its line-break table), never where the browser's own
// Thai line breaking would: the paragraph is cut into runs at the allowed
// starts, each run unbreakable, the runs are measured on one line, and the
// core picks each line's end from how far its text fits. Each line then ends
// with a forced break that is drawn but not part of the text, so the box's
// text, as copied, is the paragraph and nothing else. It is laid out again
// whenever its width changes.
class PredictionBox {
  constructor(element) {
    this.element = element;
    this.shown = null;
    this.width = 0;
    // Laid out again in the next frame, not in the observer's callback: a
    // box as tall as its lines (on a phone) changes its height as it is
    // laid out, which the observer would have to report in the same frame.
    new ResizeObserver(() => {
      requestAnimationFrame(() => {
        if (this.shown && this.element.clientWidth !== this.width) {
          this.Layout();
        }
      });
    }).observe(element);
    // Ctrl+A selects the box's text alone, as in a text box, for copying.
    element.addEventListener("keydown", (event) => {
      if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === "a") {
        event.preventDefault();
        const range = document.createRange();
        range.selectNodeContents(element);
        const selection = window.getSelection();
        selection.removeAllRanges();
        selection.addRange(range);
      }
    });
  }

  Clear() {
    this.shown = null;
    this.element.replaceChildren();
  }

  // A sentence of the page's own instead of a paragraph, laid out by the
  // browser.
  SetNote(text) {
    this.shown = null;
    this.element.replaceChildren(text);
  }

  // Shows `text`, whose lines may begin at `breaks`; lineEnd(start, fits)
  // ends each line.
  SetText(text, breaks, lineEnd) {
    const starts = [0, ...breaks.filter((b) => b > 0 && b < text.length), text.length];
    const runs = [];
    for (let i = 0; i + 1 < starts.length; i += 1) {
      runs.push({ start: starts[i], text: text.slice(starts[i], starts[i + 1]) });
    }
    this.shown = { runs, length: text.length, lineEnd };
    this.Layout();
  }

  Layout() {
    const { runs, length, lineEnd } = this.shown;
    const box = this.element;
    this.width = box.clientWidth;
    // All the runs on one line, to measure where each one's ink ends, and an
    // empty block as wide as the lines may be.
    box.classList.add("measuring");
    const spans = runs.map((run) => RunNodes(run.text));
    const gauge = document.createElement("div");
    box.replaceChildren(gauge, ...spans.flatMap((nodes) => nodes.nodes));
    const room = gauge.getBoundingClientRect().width;
    const left = spans.map((s) => (s.word ? s.word.getBoundingClientRect().left : null));
    const right = spans.map((s) => (s.word ? s.word.getBoundingClientRect().right : null));
    box.classList.remove("measuring");

    const lines = [];
    let first = 0;
    while (first < runs.length) {
      // The most runs from `first` whose words fit (spaces at the end hang).
      let last = first;
      for (let k = first; k < runs.length; k += 1) {
        const from = left[first] ?? right[first];
        const to = right[k] ?? from;
        if (from !== null && to - from > room) {
          break;
        }
        last = k + 1;
      }
      const start = runs[first].start;
      const fits = last < runs.length ? runs[last].start : length;
      let end = lineEnd(start, fits);
      let next = runs.findIndex((run) => run.start === end);
      if (end >= length) {
        next = runs.length;
      } else if (next <= first) {
        next = first + 1; // not even one run fits: it has the line to itself
      }
      lines.push(runs.slice(first, next));
      first = next;
    }

    // Each line unbreakable but for the spaces at its end, which hang in the
    // box (as copied, they are there); then the line's forced break.
    box.replaceChildren(...lines.flatMap((line, i) => {
      const span = document.createElement("span");
      span.className = "line";
      const last = line.length - 1;
      line.forEach((run, k) => {
        const nodes = RunNodes(run.text).nodes;
        if (k < last) {
          span.append(...nodes);
        } else {
          span.append(nodes[0]);
        }
      });
      const tail = RunNodes(line[last].text).nodes.filter((n) => n.nodeType === Node.TEXT_NODE);
      const nodes = [span, ...tail];
      if (i + 1 < lines.length) {
        const lineBreak = document.createElement("span");
        lineBreak.className = "break";
        nodes.push(lineBreak);
      }
      return nodes;
    }));
  }
}

// The nodes of one run: its word, which no line may break inside, and the
// spaces after it, after which a line may end.
function RunNodes(text) {
  const wordText = text.replace(/ +$/, "");
  const nodes = [];
  let word = null;
  if (wordText) {
    word = document.createElement("span");
    word.textContent = wordText;
    nodes.push(word);
  }
  if (wordText.length < text.length) {
    nodes.push(document.createTextNode(text.slice(wordText.length)));
  }
  return { word, nodes };
}

// Has a screen reader speak a text once, whole, after what it says about the
// focus: the paragraph as one text (the box's drawn line ends are no pauses),
// and again each time, the same paragraph too. A live region speaks a change
// made in a later task than its emptying; it is not the box itself, which
// must keep its text when the modal error box closes.
class Announcer {
  constructor(region) {
    this.region = region;
    this.pending = 0;
    this.count = 0;
  }

  Announce(text) {
    this.Clear();
    // A new node each time, and every other time with a no-break space at
    // its end (a plain one is collapsed away): a screen reader takes an
    // insertion of the very text it was last given for a duplicate event
    // (Orca does), and says nothing.
    this.count += 1;
    this.pending = setTimeout(() => {
      const said = document.createElement("p");
      said.textContent = this.count % 2 ? text : `${text}\u00a0`;
      this.region.replaceChildren(said);
    }, 50);
  }

  // Said, and done with: a region that comes back from behind a modal box
  // is read again as new, so it is emptied before one opens.
  Clear() {
    clearTimeout(this.pending);
    this.region.replaceChildren();
  }
}

// The main window.
class TForm1 {
  constructor(core, page) {
    this.core = core;
    const byId = (id) => page.getElementById(id);
    this.Form1 = byId("Form1");
    this.Memo1 = new PredictionBox(byId("Memo1"));
    this.Edit1 = byId("Edit1");
    this.Edit2 = byId("Edit2");
    this.Label1 = byId("Label1");
    this.Label2 = byId("Label2");
    this.Label3 = byId("Label3");
    this.BitBtn2 = byId("BitBtn2");
    this.BitBtn1 = byId("BitBtn1");
    this.errorBox = new ErrorBox(byId("ErrorBox"), byId("ErrorOk"));
    this.announcer = new Announcer(byId("Announcement"));
    this.nameTooLong = byId("NameTooLong").content.textContent;
    this.wholeText1 = new WholeText(this.Edit1);
    this.wholeText2 = new WholeText(this.Edit2);
    this.ended = byId("Ended");

    // The events the window description binds.
    new KeyPressFilter(this.Edit1, (sender, key) => this.Edit1KeyPress(sender, key));
    new KeyPressFilter(this.Edit2, (sender, key) => this.Edit2KeyPress(sender, key));
    this.BitBtn1.addEventListener("click", (event) => this.BitBtn1Click(event.currentTarget));
    this.BitBtn2.addEventListener("click", () => this.Close());
    byId("Restart").addEventListener("click", () => window.location.reload());

    this.FormCreate(this);
  }

  // Shows the window and makes it the active one. The window is drawn at
  // the size a minimum font size calls for from its first frame: measured
  // in the layout the focus going in makes anyway (measuring first and then
  // focusing lays the window out twice).
  Show() {
    this.Form1.hidden = false;
    this.FormActivate(this);
    FollowMinimumFontSize(this.Form1.ownerDocument);
  }

  FormCreate(Sender) {
    this.Memo1.Clear();
    this.Edit1.value = "";
    this.Edit2.value = "";
  }

  FormActivate(Sender) {
    FocusControl(this.Edit1);
  }

  BitBtn1Click(Sender) {
    if (this.Edit1.value === "") {
      return;
    }
    if (this.Edit2.value === "") {
      return;
    }
    this.Memo1.Clear();
    const yourName = this.wholeText1.Text();
    const loverName = this.wholeText2.Text();
    if (yourName === null || loverName === null) {
      // Never the paragraph of a name other than the one given.
      this.Memo1.SetNote(this.nameTooLong);
      this.announcer.Announce(this.nameTooLong);
      FocusControl(this.Edit1);
      return;
    }
    const loveNumber = this.core.CalcLoveNumber(yourName, loverName);
    const prediction = this.core.PredictionText(loveNumber);
    this.Memo1.SetText(prediction, this.core.LineBreaks(loveNumber),
                       (start, fits) => this.core.LineEnd(loveNumber, start, fits));
    this.announcer.Announce(prediction);
    FocusControl(this.Edit1);
  }

  Edit1KeyPress(Sender, Key) {
    if (Key === 13) {
      FocusControl(this.Edit2);
    }
    if (this.core.IsAcceptedNameChar(Key)) {
      this.Memo1.Clear();
    } else {
      // The box is modal: the rest happens once it is dismissed.
      this.ShowOnlyEnglishLettersError().then(() => this.Memo1.Clear());
      Key = 0;
    }
    return Key;
  }

  Edit2KeyPress(Sender, Key) {
    if (Key === 13) {
      FocusControl(this.BitBtn1);
    }
    if (!this.core.IsAcceptedNameChar(Key)) {
      this.ShowOnlyEnglishLettersError();
      Key = 0;
    }
    return Key;
  }

  ShowOnlyEnglishLettersError() {
    this.announcer.Clear();
    return this.errorBox.Show();
  }

  // The Close button. A page may close its own tab only when the browser
  // allows it (one opened by a script, or one with no history behind it).
  // Where it does not, the program ends in the tab: the window goes, and
  // with it the names and the prediction, and a note says so.
  Close() {
    window.close();
    if (window.closed) {
      return;
    }
    this.Form1.remove();
    this.ended.hidden = false;
    this.ended.focus();
  }
}

// A minimum font size (the user's browser setting, or Firefox's own for Thai)
// draws text bigger than the page asks, into boxes made for the size asked.
// Where it does, the whole page is made bigger by as much, from its root
// font size, which every size on it follows: the text is then drawn at the
// size asked, the boxes around it grown alike.
//
// Everything is measured in one layout: the probes go in all at once and are
// read together, so that the browser lays the page out once for them, not
// once for each (each read of a size after a change is a layout of its own).
function FollowMinimumFontSize(page) {
  // The page's text is 16.5/16 of its root font size in either layout, as
  // lengths measure it: a computed font size may already show the minimum
  // (Chromium's does), where the root's rem does not. The text probes are
  // asked for that size from the root too, as the page's text is.
  const asked = "calc(16.5rem / 16)";
  const gauge = page.createElement("div");
  gauge.style.cssText = `position: absolute; visibility: hidden; width: ${asked}`;
  const probe = (size, lang, text) => {
    const span = page.createElement("span");
    span.lang = lang;
    span.textContent = text;
    span.style.cssText = "position: absolute; visibility: hidden; white-space: nowrap; " +
      `font: ${size} "Loma", sans-serif`;
    return span;
  };
  // At 200 px no minimum applies: the text's width in proportion.
  const pairs = [["th", "โปรแกรมทำนายความรัก"], ["en", "AaBbMmWwXx"]].map(([lang, text]) => ({
    wide: probe("200px", lang, text),
    small: probe(asked, lang, text),
  }));
  const probes = [gauge, ...pairs.flatMap((pair) => [pair.wide, pair.small])];
  page.body.append(...probes);
  const width = (element) => element.getBoundingClientRect().width;
  const askedPx = width(gauge);
  const widths = pairs.map((pair) => [width(pair.wide), width(pair.small)]);
  for (const element of probes) {
    element.remove();
  }
  let scale = 1;
  for (const [wide, small] of widths) {
    if (wide > 0) {
      scale = Math.max(scale, small / (wide * askedPx / 200));
    }
  }
  if (scale > 1.02) {
    page.documentElement.style.fontSize = `${(100 * scale).toFixed(2)}%`;
  }
}

// Start-up: create the window, show it in its font, then start the core.
// The font is inside the page; the window is shown once it is in, so that
// its first frame has its text. The core is started in the task after that
// frame, before a person can type; a key or a Predict that comes sooner
// starts it itself. Without WebAssembly (switched off, or a browser without
// it) there is no core: the page says so in place of the window.
(async () => {
  const needsWasm = () => {
    document.getElementById("Form1").hidden = true;
    document.getElementById("NeedsWasm").hidden = false;
  };
  if (typeof WebAssembly !== "object") {
    needsWasm();
    return;
  }
  // The font is waited for through its own face: Chromium then decodes it
  // beside the page's script instead of on the spot (as it does for
  // document.fonts.load), and Firefox has it at once either way. A face that
  // fails to load leaves the window in the fallback font.
  const faces = [...document.fonts].filter((face) => face.family.replace(/"/g, "") === "Loma");
  const loading = faces.map((face) => face.load().catch(() => null));
  if (!faces.every((face) => face.status === "loaded")) {
    await Promise.all(loading);
  }
  const core = LoveCore.OnDemand(() => document.getElementById("LoveCoreModule").textContent,
                                 needsWasm);
  const Form1 = new TForm1(core, document);
  Form1.Show();
  requestAnimationFrame(() => setTimeout(() => core.Ready()));
})();
