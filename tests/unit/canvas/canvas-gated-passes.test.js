"use strict";
// The editor's whole pass keeps what did not change: the panels beside the canvas are drawn only when
// what they show changed, and slide cards keep their object views. After a seeded run of edits,
// nudges, selections, undos and redos, the canvas, the cards and every gated panel are exactly what a
// pass that keeps nothing draws.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp({ scripts: ["editor/assets/js/tarvo-office/tarvo-ui.js"] });
const run = (code, value) => app.run(code, value);
const doc = app.window.document;

const PANELS = ["#layersList", "#assetsList", "#guidesList", "#scopeLabel", "#selectionCountLabel", "#slidesList", "#canvas"];

// The panels' markup and every field's value, the canvas's marker serial numbers left out.
function shown() {
  const fields = [...doc.querySelectorAll("input, select, textarea")].map((field) => `${field.id}=${field.type === "checkbox" ? field.checked : field.value}`);
  const markup = PANELS.map((selector) => doc.querySelector(selector)?.innerHTML ?? "");
  return [...markup, ...fields].map((text) => text.replace(/(connector-arrow-[a-z0-9-]+?)-\d+\b/g, "$1"));
}

// The same pass with nothing kept: the kept views, cards and panel keys are set aside and put back.
function keptAndRebuilt() {
  run("renderAll(); drawWaitingSlideThumbnailsAfterFrames()");
  const kept = shown();
  run(`(() => {
    const views = new Map(canvasKeptViews);
    const cards = new Map(slideCardCache);
    canvasKeptViews.clear(); slideCardCache.clear(); forgetDrawnPanels();
    renderAll(); drawWaitingSlideThumbnailsAfterFrames();
    canvasKeptViews.clear(); slideCardCache.clear();
    for (const [id, entry] of views) canvasKeptViews.set(id, entry);
    for (const [id, entry] of cards) slideCardCache.set(id, entry);
  })()`);
  const rebuilt = shown();
  run("forgetDrawnPanels(); renderAll(); drawWaitingSlideThumbnailsAfterFrames()");
  return [kept, rebuilt];
}

test("after a seeded run of steps the kept canvas, cards and gated panels equal a pass that keeps nothing", () => {
  run(`(() => {
    loadProjectData(createBlankProject());
    project.slides.push(createSlide(2));
    const types = ["text", "shape", "line", "image", "table", "chart", "connector", "formula"];
    project.slides.forEach((slide, page) => { slide.objects = types.map((type, index) => Object.assign(defaultObject(type),
      { id: "o" + page + "i" + index, name: "O" + index, x: 30 + index * 70, y: 20 + index * 30, z: index + 1 })); });
    currentSlideId = project.slides[0].id; resetPageSelection(currentSlideId); resetHistory(); renderAll(); drawWaitingSlideThumbnailsAfterFrames();
  })()`);
  let seed = 11;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  const pick = () => `currentSlide().objects[${random(8)} % Math.max(1, currentSlide().objects.length)]`;
  const steps = [
    () => `setSelection([${pick()}.id], ${pick()}.id); nudgeSelection(${1 + random(9)}, 0)`,
    () => `(${pick()}).name = "Renamed ${random(50)}"; commitHistory()`,
    () => `(${pick()}).style = { ...(${pick()}).style, fill: "#${(100000 + random(800000)).toString(16)}" }; commitHistory()`,
    () => `(${pick()}).z = ${1 + random(20)}; commitHistory()`,
    () => `(${pick()}).visible = ${random(2) === 0}; commitHistory()`,
    () => `currentSlide().background = { ...currentSlide().background, color: "#${(100000 + random(800000)).toString(16)}" }; commitHistory()`,
    () => `currentSlide().name = "Page ${random(9)}"; commitHistory()`,
    () => `project.metadata.title = "Deck ${random(9)}"; commitHistory()`,
    () => "setSelection([], '')",
    () => `selectObject(${pick()}.id, ${random(2) === 0}); nudgeSelection(0, ${1 + random(5)})`,
    () => "undo()",
    () => "redo()",
    () => `layerFilter = ${JSON.stringify(["", "o", "renamed", "zzz"][random(4)])}`,
    () => `currentSlideId = project.slides[${random(2)}].id; resetPageSelection(currentSlideId); clearSelection()`,
    () => `editorViewSettings().showGrid = ${random(2) === 0}; commitHistory()`,
  ];
  for (let step = 0; step < 50; step += 1) {
    const code = steps[random(steps.length)]();
    run(`(() => { ${code}; })()`);
    const [kept, rebuilt] = keptAndRebuilt();
    kept.forEach((text, index) => {
      if (text === rebuilt[index]) return;
      let at = 0;
      while (text[at] === rebuilt[index][at]) at += 1;
      assert.fail(`step ${step} (${code}): ${PANELS[index] || "a field"} differs from a pass that keeps nothing:\n${text.slice(at - 300, at + 200)}\n---\n${rebuilt[index].slice(at - 300, at + 200)}`);
    });
  }
});
