"use strict";
// The ribbon's form fields on the editor page's markup with the page's scripts (the editor replaced by a
// recording stand-in): the fields as built, the mirror's values and lists, the colour popover flags, field
// edits turned into commands, the remembered line height read at load, and both load orders.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadScripts, pageScriptOrder } = require("../support/page-loader");
const { loadEditorApp } = require("../support/editor-app");

const order = pageScriptOrder("editor/index-zunda.html").filter((step) => typeof step !== "string" || !step.endsWith("/app.js"));
const ribbonScripts = order.slice(0, order.findIndex((step) => typeof step === "string" && step.endsWith("slides-profile.js")) + 1);
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function stubEditor(win, calls, state = { ready: true }) {
  win.TarvoSlidesEditor = {
    state,
    execute(command, payload) {
      calls.push(JSON.parse(JSON.stringify({ command, payload })));
      return Promise.resolve(true);
    },
    getState() { return { ...this.state }; },
  };
}

// editorFirst: the editor is on the page (and announced itself) before the ribbon script runs.
function openRibbon({ storedLineHeight, editorFirst = true } = {}) {
  const calls = [];
  const window = loadScripts(ribbonScripts, {
    beforeScripts(win) {
      if (storedLineHeight !== undefined) win.localStorage.setItem("tarvo-slidora-last-line-height", storedLineHeight);
      if (editorFirst) {
        stubEditor(win, calls);
        win.dispatchEvent(new win.CustomEvent("tarvo:slides-ready", { detail: { ready: true } }));
      }
    },
  });
  const ribbon = window.TarvoSlidesRibbon;
  if (!window.document.querySelector(".tarvo-slides-ribbon")) ribbon.build();
  return { window, document: window.document, ribbon, calls };
}

const page = openRibbon();
const field = (kind, panel) => page.document.querySelector(`${panel ? `[data-ribbon-panel="${panel}"] ` : ""}[data-ribbon-control="${kind}"]`);

test("the fields are built with their ranges and initial values", () => {
  const numbers = [
    ["font-size", "home", "1", "240", "0.5", "18"],
    ["slide-transition-duration", "slide", "0.05", "10", "0.05", "0.35"],
    ["slide-auto-advance", "slide", "0", "3600", "0.5", "0"],
    ["animation-enter-duration", "animations", "0.05", "20", "0.05", "0.5"],
    ["animation-exit-delay", "animations", "0", "60", "0.05", "0"],
    ["animation-motion-path-duration", "animations", "0.05", "20", "0.05", "1"],
    ["line-width", "object", "0", "40", "0.5", "1"],
    ["object-shadow-angle", "object", "0", "359", "1", "90"],
    ["object-reflection-size", "object", "5", "100", "1", "58"],
    ["line-width", "image", "0", "40", "0.5", "1"],
  ];
  for (const [kind, panel, min, max, step, value] of numbers) {
    const input = field(kind, panel);
    assert.deepEqual([input.min, input.max, input.step, input.defaultValue], [min, max, step, value], kind);
  }
  const colours = [["text-color", "#000000"], ["text-highlight-color", "#fff200"], ["ink-color", "#2563eb"],
    ["slide-background-color", "#ffffff"], ["fill-color", "#e8eef2"], ["line-color", "#667085"], ["object-glow-color", "#5b8def"]];
  for (const [kind, value] of colours) assert.equal(field(kind).getAttribute("value"), value, kind);
  assert.equal(field("ink-color").id, "inkColorInput");
  assert.ok(field("text-highlight-color").classList.contains("requires-inline-text"));
  for (const input of page.document.querySelectorAll('.tarvo-slides-ribbon input[type="color"]')) {
    const glow = input.getAttribute("data-ribbon-control") === "object-glow-color";
    assert.equal(input.getAttribute("data-no-standalone-eyedropper"), glow ? null : "1", input.getAttribute("data-ribbon-control"));
  }
  assert.deepEqual([...field("animation-motion-path-curve").options].map((option) => option.value), ["smooth", "linear"]);
  assert.deepEqual([...field("line-style", "object").options].map((option) => option.value), ["solid", "dashed", "dotted"]);
  assert.equal(page.document.querySelector('[data-color-menu-trigger="slide-background"]').closest("[data-tarvo-ribbon-group]")
    .getAttribute("data-tarvo-ribbon-group"), "background");
  assert.equal(field("fill-color").getAttribute("data-color-trigger-only"), "1");
  assert.equal(field("fill-color").getAttribute("data-allow-transparent"), "1");
  assert.ok(field("slide-layout").classList.contains("hidden"));
  assert.equal(field("slide-layout").tabIndex, -1);
  const shadowPresets = [...page.document.querySelectorAll('[data-ribbon-panel="image"] [data-slides-command="object-shadow-preset"]')];
  assert.deepEqual(shadowPresets.map((button) => JSON.parse(button.getAttribute("data-command-payload")).value), ["none", "soft", "medium", "strong"]);
});

test("the mirror fills fields with their fallbacks and leaves the focused one alone", () => {
  const { ribbon } = page;
  const cases = [
    [{ fontSize: 0 }, "font-size", "18"],
    [{ fontSize: 24 }, "font-size", "24"],
    [{ slideTransitionDuration: 0 }, "slide-transition-duration", "0"],
    [{ slideTransitionDuration: undefined }, "slide-transition-duration", "0.35"],
    [{ lineStyle: "" }, "line-style", "solid"],
    [{ textColor: "" }, "text-color", "#000000"],
    [{ borderColor: "#AA0000" }, "line-color", "#aa0000"],
    [{ motionPathCurve: "linear" }, "animation-motion-path-curve", "linear"],
  ];
  for (const [snapshot, kind, expected] of cases) {
    ribbon.mirror({ ready: true, ...snapshot });
    assert.equal(field(kind).value, expected, JSON.stringify(snapshot));
  }
  ribbon.mirror({ fill: "transparent" });
  assert.equal(field("fill-color").getAttribute("data-color-value"), "transparent");
  ribbon.mirror({ fill: "#123456" });
  assert.equal(field("fill-color").hasAttribute("data-color-value"), false);
  assert.equal(field("fill-color").value, "#123456");

  const size = field("font-size");
  size.focus();
  size.value = "1";
  ribbon.mirror({ fontSize: 30 });
  assert.equal(size.value, "1");
  size.blur();
  ribbon.mirror({ fontSize: 30 });
  assert.equal(size.value, "30");
});

test("the font list puts up to three used families first and is rewritten only when it changes", () => {
  const { ribbon, document } = page;
  const list = field("font-family");
  ribbon.mirror({ fontFamily: "Lato", usedFonts: ["Roboto", "No Such Font", "Roboto", "Lato", "Inter", "Poppins"] });
  const texts = [...list.options].map((option) => option.textContent);
  assert.deepEqual(texts.slice(0, 4), ["Roboto", "Lato", "Inter", "─".repeat(12)]);
  assert.ok(list.options[3].disabled && list.options[3].classList.contains("font-menu-separator"));
  const rest = texts.slice(4);
  assert.deepEqual(rest, [...rest].sort((a, b) => a.localeCompare(b, "en", { sensitivity: "base" })));
  assert.ok(!rest.includes("Roboto") && rest.includes("Poppins"));
  assert.match(list.getAttribute("data-font-options-html"), /^<option value="Roboto">Roboto<\/option>/);
  assert.equal(list.value, "Lato");
  assert.equal(list.style.fontFamily, "Lato");

  const first = list.options[0];
  ribbon.mirror({ fontFamily: "Inter" });
  assert.equal(list.options[0], first, "the same list is not rewritten");
  assert.equal(list.value, "Inter");
  ribbon.mirror({ usedFonts: [] });
  assert.equal(list.options[0].textContent, [...rest, "Roboto", "Lato", "Inter"].sort((a, b) => a.localeCompare(b, "en", { sensitivity: "base" }))[0]);

  // A crafted family name stays a font name: no markup and no extra style rules.
  ribbon.mirror({ fontFamily: 'X"; color: red; <img src=x>' });
  assert.equal(list.style.color, "");
  assert.equal(document.querySelector(".tarvo-slides-ribbon img"), null);
});

test("masters, layouts and style tiles come from the snapshot as text", () => {
  const { ribbon, document } = page;
  ribbon.mirror({ masterPages: [{ id: "m1", name: "<b>Blue</b>" }], slideMasterId: "m1" });
  const masters = field("slide-master");
  assert.deepEqual([...masters.options].map((option) => [option.value, option.textContent]), [["none", "None"], ["m1", "<b>Blue</b>"]]);
  assert.equal(masters.value, "m1");
  ribbon.mirror({ slideMasterId: "gone" });
  assert.equal(masters.value, "none");

  const gallery = document.querySelector("[data-layout-gallery]");
  ribbon.mirror({ slideLayouts: [], slideLayoutName: "" });
  assert.equal(field("slide-layout").disabled, true);
  assert.equal(gallery.textContent, "No presentation layouts.");

  const layouts = [
    { name: "title", displayName: "Title <i>slide</i>", placeholders: [{ object: "text title", xPct: 90, yPct: "top", wPct: 50, hPct: 1 }] },
    { name: "blank", placeholders: Array.from({ length: 10 }, () => ({})) },
  ];
  ribbon.mirror({ slideLayouts: layouts, slideLayoutName: "title", slideLayoutMixed: false, slideSelectionIds: ["s1"] });
  const cards = [...gallery.querySelectorAll(".office-layout-card")];
  assert.deepEqual(cards.map((card) => [card.title, card.classList.contains("active"), card.getAttribute("data-command-payload")]),
    [["Title <i>slide</i>", true, '{"value":"title"}'], ["blank", false, '{"value":"blank"}']]);
  const block = cards[0].querySelector(".office-layout-preview-block");
  assert.deepEqual([block.style.left, block.style.top, block.style.width, block.style.height], ["90%", "0%", "10%", "3%"]);
  assert.ok(block.classList.contains("kind-texttitle"));
  const defaults = cards[1].querySelectorAll(".office-layout-preview-block");
  assert.equal(defaults.length, 8);
  assert.deepEqual([defaults[0].style.width, defaults[0].style.height], ["20%", "12%"]);
  assert.equal(field("slide-layout").value, "title");
  assert.equal(field("slide-layout").disabled, false);
  ribbon.mirror({ slideLayoutMixed: true });
  assert.equal(field("slide-layout").value, "");
  assert.equal(gallery.querySelector(".office-layout-card.active"), null);

  const more = document.querySelector("[data-slidora-more-styles]");
  ribbon.mirror({ paragraphStyles: [{ id: "title", name: "Big", style: { fontFamily: "Lato", fontSize: 31.6, fontWeight: 700 } },
    { id: "quote", name: "Quote", style: {} }] });
  const title = document.querySelector('[data-ribbon-panel="home"] [data-tarvo-ribbon-group="styles"] .style-tile[data-style="title"]');
  const sample = title.querySelector(".style-tile-sample");
  assert.deepEqual([sample.textContent, sample.style.fontFamily, sample.style.fontWeight, sample.style.fontSize, sample.style.color],
    ["Big", "Lato", "700", "14px", "rgb(17, 17, 17)"]);
  assert.equal(title.querySelector(".style-tile-meta").textContent, "Lato 32");
  assert.deepEqual([...more.querySelectorAll("[data-slides-command]")].map((tile) => [tile.textContent, tile.getAttribute("data-command-payload")]),
    [["QuoteInter 14", '{"kind":"paragraph","styleId":"quote"}']]);
  ribbon.mirror({ paragraphStyles: [{ id: "normal", name: "Normal" }] });
  assert.equal(more.textContent, "No additional styles");
});

test("the colour popover offers Gradient, Picture and Remove picture only where they apply", () => {
  const { ribbon } = page;
  const flags = (kind) => ["gradient", "picture", "remove"].map((name) => field(kind).getAttribute(`data-color-${name}-enabled`));
  const cases = [
    [{ canGradientFill: true, canImageFill: true, slideHasBackgroundImage: true }, ["1", "1", null], ["1", "1", "1"]],
    [{ canGradientFill: true, canImageFill: false, slideHasBackgroundImage: false }, ["1", "0", null], ["1", "1", "0"]],
    [{ canGradientFill: false, canImageFill: false }, ["0", "0", null], ["1", "1", "0"]],
  ];
  for (const [state, fill, background] of cases) {
    ribbon.mirror(state);
    assert.deepEqual(flags("fill-color"), fill, JSON.stringify(state));
    assert.deepEqual(flags("slide-background-color"), background, JSON.stringify(state));
  }
});

test("field edits run their commands: lists on change, live fields on input and not again on the same change", async () => {
  const { ribbon, calls, window } = page;
  const fire = async (target, type) => {
    const event = new window.Event(type, { bubbles: true });
    target.dispatchEvent(event);
    await settle();
    return event;
  };
  ribbon.mirror({ ready: true, slideSelectionIds: ["s1", "s2"], slideLayouts: [{ name: "title" }, { name: "blank" }], canShadow: true });
  calls.length = 0;
  field("slide-layout").value = "blank";
  await fire(field("slide-layout"), "change");
  assert.deepEqual(calls.splice(0), [{ command: "slide-layout-select", payload: { value: "blank", slideIds: ["s1", "s2"] } }]);

  // A field being edited holds the focus, so the mirror after each application leaves it alone.
  const width = field("line-width", "object");
  width.focus();
  width.value = "3";
  const input = await fire(width, "input");
  assert.equal(input.__tarvoNativeLiveHandled, true);
  await fire(width, "change");
  assert.deepEqual(calls.splice(0), [{ command: "object-line-width", payload: { value: "3" } }]);
  field("object-shadow-blur").focus();
  field("object-shadow-blur").value = "20";
  await fire(field("object-shadow-blur"), "input");
  field("line-color", "object").setAttribute("data-color-value", "transparent");
  await fire(field("line-color", "object"), "change");
  assert.deepEqual(calls.splice(0), [{ command: "object-shadow-blur", payload: { value: "20" } },
    { command: "object-line-color", payload: { value: "transparent" } }]);

  // Outside the live set a number field applies through the kit's bridge, which turns each input into
  // a change and drops the final change of the same value; a colour field applies on change only.
  const duration = field("slide-transition-duration");
  duration.focus();
  duration.value = "2";
  const plain = await fire(duration, "input");
  assert.equal(plain.__tarvoNativeLiveHandled, undefined);
  await fire(duration, "change");
  field("text-color").value = "#ff0000";
  await fire(field("text-color"), "input");
  await fire(field("text-color"), "change");
  assert.deepEqual(calls.splice(0), [{ command: "slide-transition-duration", payload: { value: "2" } },
    { command: "text-color", payload: { value: "#ff0000" } }]);

  ribbon.mirror({ ready: false });
  await fire(field("slide-master"), "change");
  await fire(width, "input");
  assert.deepEqual(calls, []);
  ribbon.mirror({ ready: true });
});

test("the remembered line height is read at load within 0.6 to 5, and both load orders end mirrored", async () => {
  const cases = [{ stored: "9", editorFirst: true, last: "Last: 5 line(s)" }, { stored: "abc", editorFirst: false, last: "Last: 1 line(s)" }];
  for (const { stored, editorFirst, last } of cases) {
    const opened = openRibbon({ storedLineHeight: stored, editorFirst });
    const root = opened.document.querySelector(".tarvo-slides-ribbon");
    if (!editorFirst) {
      assert.ok(root.classList.contains("editor-not-ready"));
      stubEditor(opened.window, opened.calls);
      opened.window.dispatchEvent(new opened.window.CustomEvent("tarvo:slides-ready", { detail: { ready: true } }));
    }
    await settle();
    assert.equal(root.classList.contains("editor-not-ready"), false, `editor first: ${editorFirst}`);
    assert.equal(opened.document.querySelector('[data-slides-command="file-save"]').hasAttribute("aria-disabled"), false);
    opened.ribbon.mirror({ lineHeight: 1.2 });
    assert.equal(opened.document.querySelector('[data-line-height-value="last"]').textContent, last);
    if (editorFirst) {
      opened.document.documentElement.lang = "hr";
      opened.document.querySelector('[data-line-height-value="2.5"]').click();
      await settle();
      opened.ribbon.mirror({});
      assert.equal(opened.document.querySelector('[data-line-height-value="last"]').textContent, "Last: 2,5 line(s)");
    }
  }
});

test("the history and save seams mark the ribbon's buttons as the document changes", () => {
  const app = loadEditorApp({ scripts: ribbonScripts.filter((step) => typeof step === "string") });
  const doc = app.window.document;
  if (!doc.querySelector(".tarvo-slides-ribbon")) app.window.TarvoSlidesRibbon.build();
  app.run("installStartupSeams()");
  app.run("project = createBlankProject(); currentSlideId = project.slides[0].id; resetHistory(); setDirty(false)");
  // Every tab carries the history buttons: each of them follows.
  const state = () => ["history-undo", "history-redo", "file-save"].map((command) => {
    const buttons = [...doc.querySelectorAll(`.tarvo-slides-ribbon [data-slides-command="${command}"]`)];
    const marks = buttons.map((button) => (command === "file-save" ? button.classList.contains("has-unsaved-changes") : button.disabled));
    assert.ok(marks.length > 0 && marks.every((mark) => mark === marks[0]), `${command}: ${marks}`);
    return marks[0];
  });
  assert.deepEqual(state(), [true, true, false]);
  app.execute("page-add");
  assert.deepEqual(state(), [false, true, true]);
  app.execute("undo");
  assert.deepEqual(state(), [true, false, false], "back at the saved step");
  app.execute("redo");
  assert.deepEqual(state(), [false, true, true]);
  app.run("setDirty(false)");
  assert.deepEqual(state(), [false, true, false]);
});
