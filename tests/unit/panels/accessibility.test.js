"use strict";
// The accessibility helpers: object metadata onto elements, the WebVTT check, and the bindings' own
// rules (bound once, roving tab stops, pop-up trigger wiring, dialog focus traps stacked one over another).
// Focus movement through the editor's dialogs by real keys is checked in Chromium (tests/e2e/editor-dialogs.test.js).
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const page = () => {
  const window = loadScripts(["editor/assets/js/tarvo-office/tarvo-accessibility.js"], { html: "<!doctype html><body></body>" });
  return { window, a11y: window.TarvoAccessibility, document: window.document };
};

test("the module is frozen and versioned", () => {
  const { a11y } = page();
  assert.equal(a11y.VERSION, "1.7.0");
  assert.ok(Object.isFrozen(a11y));
});

test("applyToElement maps an object's settings onto its element", () => {
  const { a11y, document } = page();
  const cases = [
    [{ accessibility: { decorative: true, label: "Logo" }, focusable: true }, {}, { "aria-hidden": "true", "aria-label": null, tabindex: null, role: null }],
    [{ name: "Title", accessibility: { role: "heading3" } }, {}, { role: "heading", "aria-level": "3", "aria-label": "Title", tabindex: null }],
    [{ accessibility: { role: "auto" }, type: "shape" }, {}, { role: "group", "aria-label": "shape" }],
    [{ accessibility: { role: "auto" }, focusable: true, tabOrder: 2.6 }, {}, { role: "group", tabindex: "3" }],
    [{ focusable: true, tabOrder: -4 }, {}, { tabindex: "0" }],
    [{ focusable: true }, { focusable: false }, { tabindex: null }],
    [{ content: { alt: "A tree" }, accessibility: { description: "  Tall  " } }, {}, { "aria-label": "A tree", "aria-description": "Tall" }],
  ];
  for (const [object, options, expected] of cases) {
    const element = document.createElement("div");
    element.setAttribute("aria-hidden", "true");
    element.setAttribute("tabindex", "7");
    a11y.applyToElement(element, object, options);
    for (const [name, value] of Object.entries(expected)) assert.equal(element.getAttribute(name), value, `${JSON.stringify(object)} ${name}`);
  }
});

test("normalizeObjectMetadata reads the first present source and empties a decorative object's texts", () => {
  const { a11y } = page();
  const metadata = a11y.normalizeObjectMetadata({ title: " T ", altText: "Alt", accessibility: { captionsDefault: false } });
  assert.deepEqual({ ...metadata }, { decorative: false, label: "T", description: "Alt", role: "auto", transcript: "",
    captionsVtt: "", captionsLanguage: "", captionsLabel: "", captionsDefault: false });
  const decorative = a11y.normalizeObjectMetadata({ name: "N", accessibility: { decorative: true, description: "D" } });
  assert.deepEqual([decorative.label, decorative.description, decorative.captionsDefault], ["", "", true]);
});

test("validWebVtt wants the header and one cue timing with milliseconds", () => {
  const { a11y } = page();
  const cue = "00:01.000 --> 00:04.000\nHello";
  const cases = [
    [`WEBVTT\n\n${cue}`, true],
    [`\uFEFFWEBVTT\n\n${cue}`, true],
    [`WEBVTT Kind: captions\n\n01:00:01.000 --> 01:00:04.000 align:start\nHi`, true],
    [`WEBVTTX\n\n${cue}`, false],
    [cue, false],
    ["WEBVTT\n\n00:01 --> 00:04\nHello", false],
    ["WEBVTT\n\n00:01.000-->00:04.000\nHello", false],
    ["WEBVTT", false],
    [null, false],
  ];
  for (const [text, expected] of cases) assert.equal(a11y.validWebVtt(text), expected, JSON.stringify(text));
});

test("bindings: one toolbar and one grid binding per container, roving tab stops, pop-up trigger wiring", () => {
  const { a11y, document } = page();
  document.body.innerHTML = "<div id='bar'><button>a</button><button disabled>b</button><button tabindex='0'>c</button></div>"
    + "<div id='grid'><button>1</button><button>2</button><button class='hidden'>3</button></div>"
    + "<button id='trigger'></button><div class='popup'></div>";
  const bar = document.getElementById("bar");
  const first = a11y.bindToolbarNavigation(bar);
  assert.equal(a11y.bindToolbarNavigation(bar), first);
  assert.deepEqual([bar.getAttribute("role"), bar.hasAttribute("data-tarvo-a11y-toolbar-bound")], ["toolbar", true]);
  assert.deepEqual([...bar.querySelectorAll("button")].map((button) => button.getAttribute("tabindex")), ["-1", null, "0"]);
  const grid = document.getElementById("grid");
  const binding = a11y.bindGridNavigation(grid, { columns: 2 });
  assert.equal(a11y.bindGridNavigation(grid), binding);
  assert.deepEqual([grid.getAttribute("role"), binding.items().length], ["grid", 2]);
  binding.destroy();
  assert.equal(grid.hasAttribute("data-tarvo-a11y-grid-bound"), false);
  const trigger = document.getElementById("trigger");
  const popup = a11y.bindPopupTrigger(trigger, document.querySelector(".popup"), { expanded: false });
  assert.match(popup.id, /^tarvo-popup-[a-z0-9]+$/);
  assert.deepEqual(["aria-haspopup", "aria-controls", "aria-expanded"].map((name) => trigger.getAttribute(name)), ["listbox", popup.id, "false"]);
  popup.open();
  assert.equal(trigger.getAttribute("aria-expanded"), "true");
  popup.destroy();
  assert.deepEqual(["aria-haspopup", "aria-controls", "aria-expanded"].map((name) => trigger.getAttribute(name)), [null, null, "false"]);
  assert.equal(a11y.bindDialogFocus(null), null);
  assert.equal(a11y.focusableElements(null).length, 0);
});

test("dialog focus traps: the topmost one takes Tab and Escape wherever the focus is, and each gives it back", async () => {
  const { a11y, document, window } = page();
  document.body.innerHTML = `<button id="opener">Open</button>
    <section id="outer"><input id="outerField"><button id="outerLast">OK</button></section>
    <section id="inner"><button id="innerFirst">A</button><button id="innerLast">B</button></section>`;
  const byId = (id) => document.getElementById(id);
  const frame = () => new Promise((resolve) => window.requestAnimationFrame(resolve));
  const escapes = [];
  const press = (key, shiftKey = false) => {
    const event = new window.KeyboardEvent("keydown", { key, shiftKey, bubbles: true, cancelable: true });
    (document.activeElement || document.body).dispatchEvent(event);
    return event.defaultPrevented;
  };
  byId("opener").focus();
  const outer = a11y.bindDialogFocus(byId("outer"), { onEscape: () => escapes.push("outer") });
  byId("outerField").focus();
  await frame();
  assert.equal(document.activeElement.id, "outerField", "a field the dialog focused itself keeps the focus");
  const inner = a11y.bindDialogFocus(byId("inner"), { restoreFocus: byId("outerLast"), onEscape: () => escapes.push("inner") });
  await frame();
  assert.equal(document.activeElement.id, "innerFirst");
  assert.equal(byId("inner").getAttribute("data-tarvo-a11y-dialog-bound"), "true");

  const steps = [
    ["Tab", false, "innerLast"], ["Tab", false, "innerFirst"], ["Tab", true, "innerLast"],
    // A press on the backdrop leaves the focus on the body: the next Tab brings it back in.
    ["blur", false, "body"], ["Tab", false, "innerFirst"], ["blur", false, "body"], ["Tab", true, "innerLast"],
  ];
  for (const [key, shift, expected] of steps) {
    if (key === "blur") document.activeElement.blur();
    else assert.equal(press(key, shift), true, `${key} taken`);
    assert.equal(document.activeElement === document.body ? "body" : document.activeElement.id, expected, `${key}${shift ? " with Shift" : ""}`);
  }
  document.activeElement.blur();
  press("Escape");
  assert.deepEqual(escapes, ["inner"], "only the topmost dialog answers Escape, even from the body");

  inner.destroy();
  assert.equal(document.activeElement.id, "outerLast", "the focus goes to the element given to restore");
  assert.equal(byId("inner").hasAttribute("data-tarvo-a11y-dialog-bound"), false);
  press("Tab");
  assert.equal(document.activeElement.id, "outerField", "the dialog beneath has the keys again");
  press("Escape");
  assert.deepEqual(escapes, ["inner", "outer"]);

  // A dialog taken out of the page without closing it no longer holds the keys of the one beneath.
  const gone = document.createElement("section");
  gone.innerHTML = "<button>Gone</button>";
  document.body.append(gone);
  a11y.bindDialogFocus(gone, { onEscape: () => escapes.push("gone") });
  gone.remove();
  byId("outerField").focus();
  press("Tab");
  assert.equal(document.activeElement.id, "outerLast", "Tab walks the dialog beneath");
  press("Escape");
  assert.deepEqual(escapes, ["inner", "outer", "outer"]);
  outer.destroy();
  outer.destroy();
  assert.equal(document.activeElement.id, "opener", "the focus is back where it was when the dialog opened");
  assert.equal(press("Tab"), false, "with every trap gone Tab is the page's again");
});

test("a dialog opened from one that closed gives the focus back where that one gave it", () => {
  const { a11y, document } = page();
  document.body.innerHTML = `<button id="opener">Properties</button>
    <section id="swapped"><button id="more">More settings</button></section>
    <section id="kept"><button id="protection">Protection</button></section>
    <section id="last"><button id="ok">OK</button></section>`;
  const byId = (id) => document.getElementById(id);
  const cases = [
    // The first dialog is hidden and its trap ended before the next one is bound.
    ["closed before", (first, next) => {
      byId("swapped").hidden = true;
      first.destroy();
      return next();
    }],
    // The next one is bound while the focus is still on the control of the first, which ends after.
    ["closed after", (first, next) => {
      byId("swapped").hidden = true;
      const opened = next();
      first.destroy();
      return opened;
    }],
    // A dialog taken out of the page.
    ["removed", (first, next) => {
      byId("swapped").remove();
      first.destroy();
      return next();
    }],
  ];
  for (const [name, swap] of cases) {
    document.body.innerHTML = document.body.innerHTML.replace(' hidden=""', "");
    if (!byId("swapped")) document.body.insertAdjacentHTML("beforeend", '<section id="swapped"><button id="more">More settings</button></section>');
    byId("opener").focus();
    const first = a11y.bindDialogFocus(byId("swapped"));
    byId("more").focus();
    const second = swap(first, () => a11y.bindDialogFocus(byId("last")));
    byId("ok").focus();
    second.destroy();
    assert.equal(document.activeElement.id, "opener", name);
  }

  // A dialog opened from one that stays open goes back to its control.
  byId("opener").focus();
  const kept = a11y.bindDialogFocus(byId("kept"));
  byId("protection").focus();
  const nested = a11y.bindDialogFocus(byId("last"));
  byId("ok").focus();
  nested.destroy();
  assert.equal(document.activeElement.id, "protection");
  kept.destroy();
  assert.equal(document.activeElement.id, "opener");
});
