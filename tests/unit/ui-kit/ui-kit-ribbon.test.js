"use strict";
// The kit's ribbon behaviour in jsdom: canonical group keys and icons, carets, the tab list's keys and
// relations, contextual tabs with their fallback, and the live-input bridge's change events.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");
const glyphSource = require("../../../scripts/web-generators/icon-glyphs.json");

const KIT = "editor/assets/js/tarvo-office/tarvo-ui.js";

// The kit boots in a microtask after the script, as on a page that has finished loading.
async function page(body = "") {
  const window = loadScripts([KIT], { html: `<!doctype html><html lang="en"><body>${body}</body></html>` });
  await new Promise((resolve) => setTimeout(resolve, 0));
  return { window, document: window.document, ui: window.TarvoUI };
}

function press(target, key, init = {}) {
  const event = new target.ownerDocument.defaultView.KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

test("the command and group tables", async () => {
  const { ui } = await page();
  const icons = new Set(glyphSource.names);
  for (const [key, command] of Object.entries(ui.RIBBON_COMMANDS)) {
    assert.ok(icons.has(command.icon), `${key} shows a bundled icon, not ${command.icon}`);
    if (command.group !== undefined) assert.ok(Object.hasOwn(ui.RIBBON_GROUPS, command.group), `${key} files under a known group`);
  }
  assert.deepEqual(Object.keys(ui.RIBBON_GROUPS).slice(0, 4), ["history", "clipboard", "font", "paragraph"]);
  assert.equal(ui.RIBBON_COMMANDS.find.icon, "search");
  assert.equal(ui.RIBBON_COMMANDS.sendBack.icon, "layers-arrow-down");
  assert.equal(ui.RIBBON_COMMANDS.justify.group, undefined);
  assert.ok(Object.isFrozen(ui.RIBBON_COMMANDS) && Object.isFrozen(ui.RIBBON_COMMANDS.copy) && Object.isFrozen(ui.RIBBON_GROUPS.line));
});

test("groups get their canonical key from the attribute or the label; unknown attributes are kept", async () => {
  const { document, ui } = await page(`
    <div class="ribbon-group" id=g1><span class="group-label">Shapes</span></div>
    <div class="ribbon-group" id=g2><span class="group-label">Character</span></div>
    <div class="office-ribbon-group" id=g3><span class="office-ribbon-group-label" data-i18n="picture">Slika</span></div>
    <div class="ribbon-group" id=g4 data-tarvo-ribbon-group="file"><span class="group-label">File</span></div>
    <div class="ribbon-group" id=g5 data-tarvo-ribbon-group=" size "><span class="group-label">Shapes</span></div>`);
  const key = (id) => document.getElementById(id).getAttribute("data-tarvo-ribbon-group");
  assert.deepEqual(["g1", "g2", "g3", "g4", "g5"].map(key), ["illustrations", "font", "image", "file", "size"], "hydrated at boot");
  assert.ok(document.getElementById("g1").classList.contains("tarvo-ui-ribbon-illustrations"));
  assert.equal(ui.canonicalizeRibbonGroups(document), 0, "repeatable");
  assert.equal(ui.canonicalRibbonGroupKey(document.createElement("div")), "");
});

test("commands get the table's icon and class; drop-down triggers get one caret and a popup role", async () => {
  const { document, ui } = await page(`
    <button id=find data-tarvo-command="find"><i data-lucide="binoculars"></i>Find</button>
    <button id=own data-tarvo-command="mine"><i data-lucide="star"></i></button>
    <button id=menu data-office-menu="shadow">Shadow <span class="office-menu-caret">▾</span></button>
    <button id=colour data-color-menu-trigger="x" class="office-menu-trigger">Colour</button>
    <button id=plain data-office-menu="y" data-tarvo-no-caret="1">Plain</button>`);
  assert.equal(document.querySelector("#find [data-lucide]").getAttribute("data-lucide"), "search");
  assert.ok(document.getElementById("find").classList.contains("tarvo-ui-command-find"));
  assert.equal(document.querySelector("#own [data-lucide]").getAttribute("data-lucide"), "star");
  const menu = document.getElementById("menu");
  assert.equal(menu.querySelectorAll(".tarvo-ribbon-caret").length, 1);
  assert.equal(menu.querySelector(".tarvo-ribbon-caret").textContent, "");
  assert.equal(document.getElementById("colour").querySelectorAll(".tarvo-ribbon-caret").length, 1, "one caret for a trigger matched twice");
  assert.equal(document.getElementById("colour").getAttribute("aria-haspopup"), "menu");
  assert.equal(document.getElementById("plain").querySelector(".tarvo-ribbon-caret"), null);
  assert.equal(ui.canonicalizeRibbonDropdowns(document), 0, "no second caret");
});

const RIBBON = `
  <div class="ribbon">
    <div class="ribbon-tabs">
      <button class="ribbon-tab active" data-ribbon-tab="home">Home</button>
      <button class="ribbon-tab" data-ribbon-tab="insert">Insert</button>
      <button class="ribbon-tab contextual-ribbon-tab contextual-hidden" data-ribbon-tab="object">Shape Format</button>
      <button class="ribbon-tab contextual-ribbon-tab contextual-hidden" data-ribbon-tab="image">Picture Format</button>
    </div>
    <div class="ribbon-panel active" data-ribbon-panel="home"></div>
    <div class="ribbon-panel" data-ribbon-panel="insert"></div>
    <div class="ribbon-panel contextual-ribbon-panel contextual-hidden" data-ribbon-panel="object"></div>
    <div class="ribbon-panel contextual-ribbon-panel contextual-hidden" data-ribbon-panel="image"></div>
  </div>`;

function switchTabs(document) {
  document.querySelector(".ribbon-tabs").addEventListener("click", (event) => {
    const key = event.target.dataset.ribbonTab;
    for (const element of document.querySelectorAll("[data-ribbon-tab], [data-ribbon-panel]")) {
      element.classList.toggle("active", (element.dataset.ribbonTab || element.dataset.ribbonPanel) === key);
    }
  });
}

test("the tab list: roles and relations, arrow keys over visible tabs with wrap-around, aria state after a click", async () => {
  const { document } = await page(RIBBON);
  switchTabs(document);
  const strip = document.querySelector(".ribbon-tabs");
  const [home, insert] = strip.querySelectorAll(".ribbon-tab");
  assert.equal(strip.getAttribute("role"), "tablist");
  assert.equal(strip.getAttribute("aria-label"), "Ribbon tabs");
  assert.equal(home.id, "tarvo-ribbon-tab-home-1");
  assert.equal(home.getAttribute("aria-controls"), "tarvo-ribbon-panel-home-1");
  assert.equal(document.querySelector("[data-ribbon-panel=home]").getAttribute("aria-labelledby"), home.id);
  assert.deepEqual([...strip.children].map((tab) => tab.getAttribute("aria-hidden")), ["false", "false", "true", "true"]);
  home.focus();
  press(home, "ArrowRight");
  await flush();
  assert.equal(document.activeElement, insert);
  assert.equal(insert.getAttribute("aria-selected"), "true");
  assert.equal(insert.getAttribute("tabindex"), "0");
  assert.equal(document.querySelector("[data-ribbon-panel=insert]").getAttribute("aria-hidden"), "false");
  press(insert, "ArrowRight");
  await flush();
  assert.equal(document.activeElement, home, "wraps past the hidden contextual tabs");
  press(home, "End");
  await flush();
  assert.equal(document.activeElement, insert);
  press(insert, "PageUp", { ctrlKey: true });
  await flush();
  assert.equal(document.activeElement, home);
});

test("a strip that holds other buttons beside a box of its tabs names that box the tab list, so the list holds tabs only", async () => {
  const { document } = await page(`
    <div class="slides-ribbon-tabs">
      <div class="tab-box"><button class="slides-ribbon-tab active" data-ribbon-tab="home">Home</button>
        <button class="slides-ribbon-tab" data-ribbon-tab="insert">Insert</button></div>
      <button class="feedback">Report a bug</button><div class="ribbon-preview-split"><button>Preview</button></div>
    </div>
    <div class="slides-ribbon-panel active" data-ribbon-panel="home"></div>`);
  const box = document.querySelector(".tab-box");
  assert.equal(box.getAttribute("role"), "tablist");
  assert.equal(box.getAttribute("aria-label"), "Ribbon tabs");
  assert.equal(document.querySelector(".slides-ribbon-tabs").hasAttribute("role"), false);
  assert.equal(document.querySelector("[data-ribbon-panel=home]").getAttribute("aria-labelledby"), box.firstElementChild.id);
});

test("contextual tabs: hidden ones fall back to home, `activate` switches to a shown one, and the result lists them", async () => {
  const { document, ui } = await page(RIBBON);
  switchTabs(document);
  const tab = (key) => document.querySelector(`[data-ribbon-tab="${key}"]`);
  const controller = ui.createContextualRibbonController({
    tabKey: (element) => element.getAttribute("data-ribbon-tab"),
    panelKey: (element) => element.getAttribute("data-ribbon-panel"),
    activateTab: (key) => tab(key).click(),
  });
  assert.deepEqual(JSON.parse(JSON.stringify(controller.sync({ object: true, image: true }, { activate: "image" }))), { active: "image", visible: ["object", "image"] });
  assert.equal(tab("image").getAttribute("aria-hidden"), "false");
  tab("image").focus();
  const result = controller.sync({ object: true, image: false, media: 1 });
  assert.deepEqual(JSON.parse(JSON.stringify(result)), { active: "home", visible: ["object"] });
  assert.ok(tab("image").classList.contains("contextual-hidden"));
  assert.equal(document.activeElement, tab("home"), "the focus follows the fallback");
  assert.equal(controller.sync({ object: true }, { activate: "object" }).active, "object");
  assert.equal(document.querySelector("[data-ribbon-panel=object]").classList.contains("contextual-hidden"), false);
  controller.hideAll();
  assert.equal(controller.activeKey(), "home");
  assert.ok(tab("object").classList.contains("contextual-hidden"));
});

test("the live bridge: typing \"12\" gives the changes \"1\" and \"12\" and none on blur; other fields pass", async () => {
  const { window, document, ui } = await page(`
    <div class="ribbon-panel"><input type=number id=size><input type=checkbox id=check><select id=pick><option>a</option></select></div>
    <input type=number id=outside>`);
  const seen = [];
  document.addEventListener("change", (event) => seen.push(`${event.target.id}:${event.target.value}`));
  const size = document.getElementById("size");
  for (const value of ["1", "12"]) {
    size.value = value;
    size.dispatchEvent(new window.Event("input", { bubbles: true }));
  }
  size.dispatchEvent(new window.Event("change", { bubbles: true }));
  assert.deepEqual(seen, ["size:1", "size:12"]);
  size.value = "14";
  size.dispatchEvent(new window.Event("change", { bubbles: true }));
  assert.deepEqual(seen.slice(2), ["size:14"], "a value that came without an input event passes");
  const handled = new window.Event("input", { bubbles: true });
  handled.__tarvoNativeLiveHandled = true;
  size.dispatchEvent(handled);
  assert.equal(seen.length, 3, "the page ran the command itself");
  assert.deepEqual(["size", "check", "pick", "outside"].map((id) => ui.isRibbonLiveControl(document.getElementById(id))), [true, false, false, false]);
  assert.equal(ui.bindRibbonLiveInputs(document), ui.bindRibbonLiveInputs(document), "bound once");
});
