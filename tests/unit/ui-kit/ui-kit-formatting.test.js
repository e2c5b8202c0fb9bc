"use strict";
// The kit's object formatting controls, quick toolbar and About window options.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts } = require("../support/page-loader");

const KIT = "editor/assets/js/tarvo-office/tarvo-ui.js";

function page(body = "") {
  const window = loadScripts([KIT], { html: `<!doctype html><html lang="en"><body>${body}</body></html>` });
  return { window, document: window.document, ui: window.TarvoUI };
}

test("the formatting markup parsed back: every kind with its control, range, step and starting value", () => {
  const { document, ui } = page();
  const markup = ui.objectFormattingMarkup({ scope: "shape", ids: { "line-width": "lw" }, labels: { width: "Širina" }, controlAttrs: { "shadow-blur": "data-extra=\"1\"" } });
  assert.ok(Object.isFrozen(markup));
  assert.equal(markup.all, markup.line + markup.corners + markup.shadow + markup.effects);
  const root = document.createElement("div");
  root.innerHTML = markup.all;
  const kinds = Object.fromEntries([...root.querySelectorAll("[data-tarvo-object-format]")].map((control) => [
    control.getAttribute("data-tarvo-object-format"),
    control.type === "number" ? [control.min, control.max, control.step, control.value].join(" ") : `${control.type} ${control.value}`,
  ]));
  assert.deepEqual(kinds, {
    "line-color": "color #667085", "line-width": "0 40 0.5 1", "line-style": "select-one solid", "corner-radius": "0 1000 1 0",
    "shadow-color": "color #101828", "shadow-angle": "0 359 1 90", "shadow-distance": "0 100 1 6", "shadow-blur": "0 100 1 12",
    "shadow-opacity": "0 100 1 25", "glow-color": "color #5b8def", "glow-radius": "0 100 1 8", "glow-opacity": "0 100 1 38",
    "soft-edges": "0 50 1 0", "reflection-distance": "0 100 1 4", "reflection-opacity": "0 100 1 24", "reflection-blur": "0 40 1 1",
    "reflection-size": "5 100 1 58",
  });
  assert.equal(root.querySelector("#lw").getAttribute("data-tarvo-object-format"), "line-width");
  assert.equal(root.querySelector("[data-extra]").getAttribute("data-tarvo-object-format"), "shadow-blur");
  assert.ok(root.textContent.includes("Širina"));
  assert.equal(root.querySelector("[data-color-menu-trigger]").getAttribute("data-color-menu-trigger"), "shape-line-color");
  assert.equal(root.querySelector("[data-color-menu-input]").getAttribute("data-no-standalone-eyedropper"), "1");
  assert.deepEqual([...root.querySelectorAll("[data-tarvo-object-format-preset]")].map((button) => button.textContent), ["None", "Soft", "Medium", "Strong"]);
  assert.deepEqual([...root.querySelectorAll("[data-tarvo-effect-preset]")].map((button) => button.getAttribute("data-tarvo-effect-preset")),
    ["glow:none", "glow:soft", "glow:medium", "glow:strong", "reflection:none", "reflection:tight", "reflection:half", "reflection:full"]);
  assert.equal(root.querySelector("[data-office-menu=shadow-shape]").nextElementSibling.getAttribute("data-office-popup"), "shadow-shape");
});

test("the binder: values, presets and colour triggers reach their callbacks; sync fills and disables", () => {
  const { window, document, ui } = page();
  const root = document.createElement("div");
  root.innerHTML = ui.objectFormattingMarkup().all;
  document.body.append(root);
  const calls = [];
  const handle = ui.bindObjectFormattingMenu(root, {
    onChange: (kind, value) => calls.push(["change", kind, value]),
    onPreset: (value) => calls.push(["preset", value]),
    onEffectPreset: (family, value) => calls.push(["effect", family, value]),
    openColorPicker: (input, trigger) => calls.push(["colour", input.getAttribute("data-tarvo-object-format"), trigger.tagName]),
    colorPickerSetup: (scope) => calls.push(["setup", scope === root]),
  });
  const width = root.querySelector("[data-tarvo-object-format=line-width]");
  width.value = "3.5";
  width.dispatchEvent(new window.Event("change", { bubbles: true }));
  root.querySelector("[data-tarvo-object-format-preset=soft]").click();
  root.querySelector("[data-tarvo-effect-preset='reflection:half']").click();
  root.querySelector("[data-color-menu-trigger]").click();
  const shadowButton = root.querySelector("[data-office-menu=shadow-object]");
  shadowButton.click();
  assert.equal(root.querySelector("[data-office-popup=shadow-object]").classList.contains("hidden"), false);
  assert.deepEqual(JSON.parse(JSON.stringify(calls)), [["setup", true], ["change", "line-width", "3.5"], ["preset", "soft"], ["effect", "reflection", "half"], ["colour", "line-color", "BUTTON"]]);
  handle.sync({ borderColor: "#ff0000", lineWidth: 4, radius: 12, shadowBlur: null, canShadow: false, canCornerRadius: false });
  assert.equal(root.querySelector("[data-tarvo-object-format=line-color]").value, "#ff0000");
  assert.equal(width.value, "4");
  assert.equal(root.querySelector("[data-tarvo-object-format=corner-radius]").value, "12");
  assert.equal(root.querySelector("[data-tarvo-object-format=shadow-blur]").value, "12", "null leaves the control");
  assert.equal(shadowButton.disabled, true, "the Shadow button itself");
  assert.equal(root.querySelector("[data-tarvo-object-format=shadow-opacity]").disabled, true);
  assert.equal(root.querySelector("[data-tarvo-object-format=corner-radius]").disabled, true);
  assert.equal(root.querySelector("[data-tarvo-object-format=glow-radius]").disabled, false);
  handle.destroy();
  width.dispatchEvent(new window.Event("change", { bubbles: true }));
  assert.equal(calls.length, 5);
});

test("the quick toolbar: one per container, hidden actions left out, disabled ones inert, scaled from its corner", () => {
  const { window, document, ui } = page("<div id=stage></div>");
  const container = document.getElementById("stage");
  const runs = [];
  const render = (extra) => ui.renderObjectQuickToolbar({
    container, left: 40, top: "x", scale: 0.5,
    actions: [
      { id: "crop", icon: "crop\"><b>", title: "Crop" }, { id: "link", icon: "link", label: "Link", badge: "2" },
      { id: "gone", icon: "x", hidden: true }, { id: "off", icon: "lock", disabled: true },
    ],
    onAction: (id) => runs.push(id),
    ...extra,
  });
  render();
  const toolbar = render({ above: true });
  assert.equal(container.querySelectorAll(".tarvo-object-quick-toolbar").length, 1);
  assert.deepEqual([...toolbar.querySelectorAll("button")].map((button) => button.getAttribute("aria-label")), ["Crop", "Link", "off"]);
  assert.equal(toolbar.querySelector("[data-lucide]").getAttribute("data-lucide"), "cropb");
  assert.equal(toolbar.querySelector("b"), null);
  assert.equal(toolbar.querySelector(".tarvo-object-quick-badge").textContent, "2");
  assert.equal(toolbar.getAttribute("aria-label"), "Object tools");
  assert.ok(toolbar.classList.contains("above-selection"));
  assert.equal(toolbar.style.left, "40px");
  assert.equal(toolbar.style.top, "0px");
  assert.equal(toolbar.style.transform, "scale(0.5)");
  assert.equal(toolbar.style.transformOrigin, "bottom left");
  let reachedStage = 0;
  container.addEventListener("pointerdown", () => { reachedStage += 1; });
  toolbar.querySelector("button").dispatchEvent(new window.MouseEvent("pointerdown", { bubbles: true }));
  assert.equal(reachedStage, 0);
  for (const button of toolbar.querySelectorAll("button")) button.click();
  assert.deepEqual(runs, ["crop", "link"]);
});

test("the About window's options are fixed at 480 by 520 and take overrides", () => {
  const { ui } = page();
  const plain = ui.aboutWindowOptions();
  assert.deepEqual({ ...plain }, { width: 480, height: 520, minWidth: 480, minHeight: 520, maxWidth: 480, maxHeight: 520, resizable: false, maximizable: false, fullscreenable: false });
  assert.ok(Object.isFrozen(plain));
  assert.equal(ui.aboutWindowOptions({ title: "About" }).title, "About");
});
