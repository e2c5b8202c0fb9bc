"use strict";
// The accessibility helpers: object metadata onto elements, the WebVTT check, and the bindings' own
// rules (bound once, roving tab stops, pop-up trigger wiring). Focus movement by keys is checked in
// Chromium (tests/e2e/accessibility.test.js).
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
    [{ accessibility: { role: "auto" }, type: "shape" }, {}, { role: null, "aria-label": "shape" }],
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
