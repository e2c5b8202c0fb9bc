"use strict";
// The kit's frame: the frozen TarvoUI object, its helpers, the boot and hydration, and the floating
// surface primitives (placement, closing, the dismissal event).
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");
const { loadScripts, webRoot } = require("../support/page-loader");

const KIT = "editor/assets/js/tarvo-office/tarvo-ui.js";

function page(body = "") {
  const window = loadScripts([KIT], { html: `<!doctype html><html lang="en"><body>${body}</body></html>` });
  return { window, document: window.document, ui: window.TarvoUI };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

// Fixes an element's rendered box (jsdom does no layout).
function box(element, left, top, width, height) {
  element.getBoundingClientRect = () => ({ left, top, width, height, right: left + width, bottom: top + height, x: left, y: top });
}

const MEMBERS = [
  "VERSION", "DESIGN_METRICS", "hydrate", "escapeHtml", "clamp", "round", "positionFloating", "openPopover", "closePopover",
  "closeFloating", "openContextMenu", "bindOptionList", "bindGridGallery", "createDialog", "openPropertiesDialog",
  "createFormField", "createSidePanel", "RIBBON_COMMANDS", "RIBBON_GROUPS", "canonicalRibbonGroupKey",
  "canonicalizeRibbonGroups", "canonicalizeRibbonCommands", "canonicalizeRibbonDropdowns", "bindRibbonTabs",
  "createContextualRibbonController", "setupRibbonOverflow", "bindRibbonLiveInputs", "isRibbonLiveControl",
  "searchTextRanges", "textMatchesSearch", "replaceTextSearch", "createSearchReplaceController", "openSearchReplaceDialog",
  "createTableSizePicker", "openSelectPicker", "buildFontMenuSections", "openFontPicker", "openSymbolPicker",
  "DEFAULT_SYMBOLS", "OFFICE_STANDARD_COLORS", "officeThemeColorColumns", "createColorPickerController",
  "createOfficeColorPickerController", "setupColorPickerProxies", "createGradientEditor", "gradient",
  "objectFormattingMarkup", "bindObjectFormattingMenu", "renderObjectQuickToolbar", "documentWindowTitle",
  "aboutWindowOptions", "protectionPasswordHash", "verifyProtectionPassword",
];

test("TarvoUI is frozen and has exactly its 53 members", () => {
  const { ui } = page();
  assert.equal(Object.isFrozen(ui), true);
  assert.equal(MEMBERS.length, 53);
  assert.deepEqual([...Object.keys(ui)].sort(), [...MEMBERS].sort());
  assert.equal(ui.VERSION, "1.49.0");
  assert.equal(Object.isFrozen(ui.DESIGN_METRICS.ribbon), true);
  assert.equal(ui.DESIGN_METRICS.ribbon.fontGroupWidth, 300);
  assert.equal(ui.DESIGN_METRICS.ribbon.dropdownCaretGap, 4);
  assert.equal(ui.DESIGN_METRICS.dialog.aboutIconSize, 88);
});

test("every member is built: no table or function says it is not available yet", () => {
  const { window, ui } = page();
  for (const name of MEMBERS) {
    let failure = null;
    try {
      const member = ui[name];
      if (typeof member === "function") member.call(ui);
    } catch (error) {
      failure = error;
    }
    assert.doesNotMatch(String(failure && failure.message), /not available yet/, name);
  }
  for (const node of window.document.body.querySelectorAll("*")) node.remove();
});

test("clamp, round and escapeHtml", () => {
  const { ui } = page();
  const cases = [
    [ui.clamp("7", 0, 5), 5], [ui.clamp("abc", 2, 5), 2], [ui.clamp(-3, 0, 5), 0], [ui.clamp(undefined, -1, 1), 0],
    [ui.round(1.26), 1.3], [ui.round(1.234, 2), 1.23], [ui.round("x", 2), 0], [ui.round(12.5, 0), 13],
  ];
  for (const [actual, expected] of cases) assert.equal(actual, expected);
  assert.equal(ui.escapeHtml(`<a href="x">Tom & Jerry's</a>`), "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt;");
  assert.equal(ui.escapeHtml(null), "");
  assert.equal(ui.escapeHtml(undefined), "");
});

test("outside a page nothing boots, builders throw and openers return null", () => {
  const code = fs.readFileSync(path.join(webRoot, KIT), "utf8");
  const context = { window: {}, console };
  vm.runInNewContext(code, context);
  const ui = context.window.TarvoUI;
  for (const name of ["createDialog", "openPropertiesDialog", "createFormField", "createSidePanel"]) {
    assert.throws(() => ui[name]({}), { message: `TarvoUI.${name} requires DOM.` });
  }
  assert.equal(ui.openContextMenu({}, {}), null);
  assert.equal(ui.openPopover({}, {}), null);
  assert.equal(ui.hydrate(), undefined);
});

test("the boot blocks the native context menu, hydrates the page and observes added markup", async () => {
  const { window, document } = page(`
    <div class="ribbon-group"><span class="ribbon-group-label">Clipboard</span><button class="ribbon-button">Paste</button></div>
    <div class="context-menu" id="menu"><button>One</button></div>
    <div class="tarvo-doc-shape-picker" id="shapes"><button data-shape-kind="rect">R</button><button data-shape-kind="oval">O</button></div>`);
  await flush();
  const root = document.documentElement;
  assert.equal(root.getAttribute("data-tarvo-ui-runtime"), "1.49.0");
  assert.equal(root.getAttribute("data-tarvo-native-context-menu-blocked"), "1");
  assert.equal(root.getAttribute("data-tarvo-ui-observer"), "1");
  assert.equal(typeof window.__tarvoUiObserver.disconnect, "function");

  let pageHandlerSaw = 0;
  document.body.addEventListener("contextmenu", () => { pageHandlerSaw += 1; });
  const request = new window.MouseEvent("contextmenu", { bubbles: true, cancelable: true });
  document.getElementById("menu").dispatchEvent(request);
  assert.equal(request.defaultPrevented, true);
  assert.equal(pageHandlerSaw, 1, "page handlers still receive the request");

  const group = document.querySelector(".ribbon-group");
  assert.equal(group.getAttribute("aria-label"), "Clipboard");
  assert.equal(group.getAttribute("role"), "toolbar");
  assert.equal(group.querySelector("button").getAttribute("type"), "button");
  assert.equal(group.querySelector("button").classList.contains("tarvo-ui-ribbon-command"), true);
  assert.equal(document.getElementById("menu").getAttribute("data-tarvo-ui-menu-bound"), "1");
  const shapes = document.getElementById("shapes");
  assert.equal(shapes.getAttribute("role"), "grid");
  assert.equal(shapes.getAttribute("data-tarvo-ui-menu-bound"), null, "a shapes menu is a gallery, not a menu");
  assert.equal(shapes.querySelector("button").getAttribute("data-tarvo-grid-col"), "0");

  const later = document.createElement("div");
  later.innerHTML = `<div class="doc-object-context-menu"><button>Two</button></div><section class="dialog-card"></section>`;
  document.body.append(later);
  await flush();
  assert.equal(later.querySelector(".doc-object-context-menu").getAttribute("role"), "menu");
  assert.equal(later.querySelector(".dialog-card").classList.contains("tarvo-ui-dialog-card"), true);
});

test("markup hydrated right after it was added is not hydrated again by the observer; other additions are", async () => {
  const { window, document, ui } = page();
  await flush();
  const bound = new Map();
  window.TarvoAccessibility = { bindToolbarNavigation: (group) => bound.set(group.id, (bound.get(group.id) || 0) + 1) };
  const group = (id) => Object.assign(document.createElement("div"), { id, className: "ribbon-group" });
  const built = document.createElement("section");
  built.append(group("built"));
  const other = group("other");
  document.body.append(built, other);
  ui.hydrate(built);
  await flush();
  assert.deepEqual(Object.fromEntries(bound), { built: 1, other: 1 });
});

test("positionFloating puts the surface below its anchor, or above it near the bottom edge", () => {
  const { document, ui } = page(`<button id="a">a</button><div id="s"></div>`);
  const anchor = document.getElementById("a");
  const surface = document.getElementById("s");
  box(surface, 0, 0, 200, 100);
  const cases = [
    // anchor box, expected left/top
    [[100, 50, 80, 20], ["100px", "75px"]],
    [[100, 700, 80, 20], ["100px", "595px"]], // flips above
    [[1000, 50, 80, 20], ["816px", "75px"]], // clamped to the right margin
    [[2, 50, 80, 20], ["8px", "75px"]],
  ];
  for (const [[left, top, width, height], [expectLeft, expectTop]] of cases) {
    box(anchor, left, top, width, height);
    ui.positionFloating(surface, anchor);
    assert.equal(surface.style.left, expectLeft);
    assert.equal(surface.style.top, expectTop);
  }
});

test("openPopover places by side and alignment, clamps without flipping, and marks the anchor", () => {
  const { document, ui } = page(`<button id="a">a</button><div id="s" class="hidden"><button>x</button></div>`);
  const anchor = document.getElementById("a");
  const surface = document.getElementById("s");
  box(surface, 0, 0, 100, 50);
  box(anchor, 300, 200, 60, 20);
  const cases = [
    ["bottom-start", 300, 225], ["bottom-end", 260, 225], ["top-start", 300, 145], ["top-end", 260, 145],
    ["right-start", 365, 200], ["right-end", 365, 170], ["left-start", 195, 200], ["left-end", 195, 170],
  ];
  for (const [placement, left, top] of cases) {
    const placed = ui.openPopover(surface, { anchor, placement });
    assert.equal(JSON.stringify(placed), JSON.stringify({ left, top, width: 100, height: 50 }), placement);
    assert.equal(surface.style.left, `${left}px`);
  }
  assert.equal(surface.style.visibility, "visible");
  assert.equal(surface.getAttribute("aria-hidden"), "false");
  assert.equal(surface.classList.contains("tarvo-ui-popover"), true);
  assert.equal(surface.getAttribute("data-tarvo-ui-remove-on-close"), "0");
  assert.equal(anchor.getAttribute("aria-expanded"), "true");

  box(anchor, 300, 740, 60, 20);
  const nearBottom = ui.openPopover(surface, { anchor });
  assert.equal(nearBottom.top, 768 - 8 - 50, "kept below and clamped, covering the anchor");

  const atPoint = ui.openPopover(surface, { x: "left", y: undefined, margin: 12 });
  assert.equal(JSON.stringify([atPoint.left, atPoint.top]), JSON.stringify([12, 12]), "no number: the margin; missing: 0, clamped");

  ui.closePopover(surface);
  assert.equal(anchor.getAttribute("aria-expanded"), "false");
  assert.equal(surface.classList.contains("hidden"), true);
  assert.equal(surface.isConnected, true);
});

test("closeFloating hides around a throwing listener, honours dispatch false and restores the focus", async () => {
  const { window, document, ui } = page(`<input id="field"><div id="s" class="hidden"><button>x</button></div>`);
  const surface = document.getElementById("s");
  const field = document.getElementById("field");
  field.focus();
  ui.openPopover(surface, { x: 10, y: 10 });
  surface.querySelector("button").focus();
  let events = 0;
  const errors = [];
  window.addEventListener("error", (event) => { errors.push(event.error); event.preventDefault(); });
  surface.addEventListener("tarvo-ui-floating-dismiss", () => { events += 1; throw new Error("listener failed"); });
  assert.equal(ui.closeFloating(surface), true);
  await flush();
  assert.equal(events, 1);
  assert.equal(errors.length, 1);
  assert.equal(surface.getAttribute("aria-hidden"), "true");
  assert.equal(surface.classList.contains("hidden"), true);
  assert.equal(surface.__tarvoUiClosing, false);
  assert.equal(document.activeElement, field);

  ui.openPopover(surface, { x: 10, y: 10 });
  ui.closeFloating(surface, { dispatch: false, remove: true, restoreFocus: false });
  assert.equal(events, 1);
  assert.equal(surface.isConnected, false);
});
