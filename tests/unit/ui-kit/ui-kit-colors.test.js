"use strict";
// The kit's colour popover and swatch proxies: the theme grid with and without the colour module, the
// stored recent list, the hex field, Transparent and None, the fill actions and the proxies' sync.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const KIT = "editor/assets/js/tarvo-office/tarvo-ui.js";
const COLORS = "editor/assets/js/tarvo-office/tarvo-colors.js";

function page(body = "", scripts = [COLORS, KIT]) {
  const window = loadScripts(scripts, { html: `<!doctype html><html lang="en"><body>${body}</body></html>` });
  return { window, document: window.document, ui: window.TarvoUI };
}

const json = (value) => JSON.parse(JSON.stringify(value));

function events(target, names) {
  const seen = [];
  for (const name of names) target.addEventListener(name, (event) => seen.push(`${name}:${event.detail ? JSON.stringify(event.detail) : target.value}`));
  return seen;
}

function type(field, text) {
  field.value = text;
  field.dispatchEvent(new field.ownerDocument.defaultView.Event("input", { bubbles: true }));
}

test("theme columns: accent #4472c4 gives tints 82, 62 and 38 % towards white, the accent, shades 22 and 42 %; the same without the colour module", () => {
  const expected = ["#dde6f4", "#b8c9e9", "#8ba8da", "#4472c4", "#355999", "#274272"];
  for (const scripts of [[COLORS, KIT], [KIT]]) {
    const { ui } = page("", scripts);
    const columns = json(ui.officeThemeColorColumns("#4472c4"));
    assert.equal(columns.length, 10);
    assert.deepEqual(columns[4], expected, "the accent's column");
    assert.deepEqual(columns[5], expected, "the fixed blue column has the same base");
    assert.deepEqual(columns[0], ["#ffffff", "#f2f2f2", "#d9d9d9", "#bfbfbf", "#a6a6a6", "#7f7f7f"]);
    assert.deepEqual(json(ui.officeThemeColorColumns("not a colour"))[4][3], "#f59e0b");
    assert.equal(ui.OFFICE_STANDARD_COLORS.length, 20);
    assert.equal(ui.OFFICE_STANDARD_COLORS[19], "#002060");
  }
});

function openOn(body, options = {}) {
  const context = page(body);
  const input = context.document.querySelector("input[type=color]");
  const controller = context.ui.createOfficeColorPickerController({ recentStorageKey: "recent", ...options });
  controller.open(input, input);
  return { ...context, input, controller, node: controller.node };
}

test("swatches: a final choice goes to the front of the recent list without duplicates, the eleventh pushes the oldest out", () => {
  const { window, document, ui, input } = openOn("<input type=color id=fill value=#000000>");
  const controller = ui.createOfficeColorPickerController({ recentStorageKey: "recent" });
  const seen = events(input, ["input", "change"]);
  const choose = (color) => {
    controller.open(input, input);
    controller.node.querySelector(`.color-swatch-grid-standard [data-color-choice="${color}"]`).click();
    assert.equal(controller.isOpen, false, "a swatch closes the popover");
  };
  choose("#7030a0");
  assert.deepEqual(seen, ["input:#7030a0", "change:#7030a0"]);
  const standard = ui.OFFICE_STANDARD_COLORS;
  for (const color of standard.slice(0, 11)) choose(color);
  choose(standard[5]);
  const stored = JSON.parse(window.localStorage.getItem("recent"));
  assert.equal(stored.length, 10);
  assert.equal(stored[0], standard[5]);
  assert.equal(new Set(stored).size, 10, "no duplicates");
  assert.equal(stored.includes("#7030a0"), false, "the oldest went");
  assert.equal(stored.includes(standard[0]), false, "then the next oldest");
  controller.open(input, input);
  const recentRow = [...controller.node.querySelectorAll(".color-swatch-grid-recent .color-swatch")].map((swatch) => swatch.dataset.colorChoice);
  assert.deepEqual(recentRow, stored, "the popover shows the stored list");
  window.localStorage.setItem("recent", "{broken");
  controller.close();
  controller.open(input, input);
  assert.equal(controller.node.querySelector(".color-swatch-grid-recent"), null, "broken storage reads as empty");
  assert.ok(document.body);
});

test("the hex field: \"abc\" applies #aabbcc live, \"abcd\" is marked invalid and changes nothing, Enter commits and closes", () => {
  const { window, input, controller, node } = openOn("<input type=color value=#102030>");
  const seen = events(input, ["input", "change"]);
  const hex = node.querySelector(".color-hex-input");
  assert.equal(hex.value, "#102030");
  assert.equal(hex.maxLength, 11);
  type(hex, "abc");
  assert.equal(input.value, "#aabbcc");
  assert.deepEqual(seen, ["input:#aabbcc"]);
  assert.equal(node.querySelector(".color-preview-swatch").style.background !== "", true);
  type(hex, "abcd");
  assert.equal(hex.classList.contains("invalid"), true);
  assert.equal(input.value, "#aabbcc");
  assert.equal(seen.length, 1);
  type(hex, "#00FF00");
  hex.dispatchEvent(new window.KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
  assert.equal(input.value, "#00ff00");
  assert.deepEqual(seen.slice(-2), ["input:#00ff00", "change:#00ff00"]);
  assert.equal(controller.isOpen, false);
});

test("Transparent comes first where the input allows it and leaves the value; None and the fill actions fire their events", () => {
  const { input, controller, node } = openOn(
    "<input type=color value=#123456 data-allow-transparent=1 data-color-gradient-command=gradientFill data-color-picture-command=pictureFill data-color-picture-enabled=0>",
    { showNone: true, extras: () => [{ kind: "gradient", label: "Verlauf" }, { kind: "eyedrop", label: "Sample", command: "sample" }] });
  assert.equal(node.firstElementChild.dataset.colorAction, "transparent");
  assert.equal(node.firstElementChild.textContent, "Transparent");
  assert.deepEqual([...node.querySelectorAll("[data-color-action=extra]")].map((row) => [row.dataset.colorExtraKind, row.textContent]),
    [["gradient", "Verlauf"], ["eyedrop", "Sample"]], "the caller merges into Gradient; Picture is switched off");
  assert.ok(node.classList.contains("no-eyedropper"));
  assert.equal(node.querySelector(".color-pipette-button"), null);
  const seen = events(input, ["change", "tarvo:color-none", "tarvo:color-extra"]);
  node.querySelector("[data-color-action=transparent]").click();
  assert.equal(input.getAttribute("data-color-value"), "transparent");
  assert.equal(input.value, "#123456");
  controller.open(input, input);
  controller.node.querySelector("[data-color-action=none]").click();
  controller.open(input, input);
  controller.node.querySelector("[data-color-extra-kind=gradient]").click();
  assert.deepEqual(seen, ["change:#123456", "tarvo:color-none:#123456", "tarvo:color-extra:{\"kind\":\"gradient\",\"command\":\"gradientFill\"}"]);
  controller.open(input, input);
  controller.node.querySelector(".color-swatch").click();
  assert.equal(input.hasAttribute("data-color-value"), false, "a real colour removes the mark");
});

test("the advanced area: More colors toggles it, the hue slider applies live and final, HSV round trips", () => {
  const { input, controller, node } = openOn("<input type=color value=#ff0000>", { rememberUserOnCustom: true, userStorageKey: "user" });
  const more = node.querySelector("[data-color-action=more]");
  const area = node.querySelector(".color-popover-advanced");
  more.click();
  assert.equal(area.classList.contains("hidden"), false);
  assert.ok(more.classList.contains("active"));
  const seen = events(input, ["input", "change"]);
  const hue = node.querySelector(".color-hue-slider");
  hue.value = "120";
  hue.dispatchEvent(new hue.ownerDocument.defaultView.Event("input", { bubbles: true }));
  hue.dispatchEvent(new hue.ownerDocument.defaultView.Event("change", { bubbles: true }));
  assert.deepEqual(seen, ["input:#00ff00", "input:#00ff00", "change:#00ff00"]);
  assert.deepEqual(JSON.parse(input.ownerDocument.defaultView.localStorage.getItem("user")), ["#00ff00"], "a custom choice is a user colour");
  assert.equal(controller.hsvToHex(210, 0.5, 0.8), "#6699cc");
  assert.deepEqual(json(controller.hexToHsv("#6699cc")), { h: 210, s: 0.5, v: 0.8 });
  assert.equal(controller.validHexColor(" ABC "), "#aabbcc");
  assert.equal(controller.validHexColor("abcd"), "");
});

test("Escape and outside presses close the popover; presses on swatch shells and ignored triggers do not", () => {
  const { window, document, input, controller, node } = openOn(
    "<input type=color value=#ff0000><button id=trigger data-color-menu-trigger>t</button><p id=elsewhere>x</p>",
    { outsideIgnoreSelector: "[data-color-menu-trigger]" });
  const pointer = (target) => target.dispatchEvent(new window.MouseEvent("pointerdown", { bubbles: true, cancelable: true }));
  pointer(document.getElementById("trigger"));
  pointer(node.querySelector(".color-swatch"));
  assert.equal(controller.isOpen, true);
  pointer(document.getElementById("elsewhere"));
  assert.equal(controller.isOpen, false);
  controller.open(input, input);
  controller.node.querySelector(".color-swatch").dispatchEvent(new window.KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
  assert.equal(controller.isOpen, false);
  assert.equal(document.querySelectorAll(".tarvo-ui-color-popover").length, 0);
});

test("proxies wrap each colour input once, follow its value and state, and route every activation to the popover", () => {
  const { window, document, ui } = page(`
    <label id=field><span>Fill</span><input type=color id=fill value=#336699></label>
    <input type=color id=clear data-allow-transparent=1 data-color-value=transparent>
    <input type=color id=skip data-color-trigger-only=1>
    <input type=color id=plain data-no-standalone-eyedropper=1 disabled>`);
  const opened = [];
  const options = {
    openPicker: (input, button) => opened.push([input.id, button.className]),
    sampleColor: () => "#ABCDEF",
    inputAriaLabel: () => "Colour value",
  };
  assert.equal(ui.setupColorPickerProxies(document, options), 3);
  assert.equal(ui.setupColorPickerProxies(document, options), 0, "once per input");
  const fill = document.getElementById("fill");
  const button = fill.parentElement.querySelector(".color-picker-proxy-button");
  assert.ok(fill.closest(".color-picker-shell.tarvo-ui-color-picker-shell"));
  assert.equal(button.style.getPropertyValue("--selected-color"), "#336699");
  assert.equal(fill.getAttribute("aria-label"), "Colour value");
  fill.value = "#000000";
  fill.dispatchEvent(new window.Event("input"));
  assert.equal(button.title, "#000000");
  const clear = document.getElementById("clear").parentElement.querySelector(".color-picker-proxy-button");
  assert.ok(clear.classList.contains("transparent"));
  assert.equal(clear.title, "Transparent");
  const plain = document.getElementById("plain");
  assert.equal(plain.closest(".color-picker-shell").querySelector(".color-eyedropper-button"), null);
  assert.equal(plain.parentElement.querySelector(".color-picker-proxy-button").disabled, true);

  button.click();
  const labelText = document.querySelector("#field span");
  labelText.click();
  const native = new window.MouseEvent("click", { bubbles: true, cancelable: true });
  fill.dispatchEvent(native);
  assert.equal(native.defaultPrevented, true, "the native input never opens its own dialog");
  assert.deepEqual(opened.map(([id]) => id), ["fill", "fill", "fill"]);
  assert.equal(document.getElementById("field").hasAttribute("for"), false);
});

test("a proxy's pipette takes a sampled six-digit colour and ignores anything else", async () => {
  const { window, document, ui } = page("<input type=color id=a value=#000000>");
  const answers = ["#12ab34", { color: "#FFFFFF" }, "red", { color: "#fff" }];
  ui.setupColorPickerProxies(document, { openPicker() {}, sampleColor: async () => answers.shift() });
  const input = document.getElementById("a");
  const seen = events(input, ["change"]);
  const pipette = document.querySelector(".color-eyedropper-button");
  for (let round = 0; round < 4; round += 1) {
    pipette.click();
    await new Promise((resolve) => window.setTimeout(resolve, 0));
  }
  assert.deepEqual(seen, ["change:#12ab34", "change:#ffffff"]);
});
