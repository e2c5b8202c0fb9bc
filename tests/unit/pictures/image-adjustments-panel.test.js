// The image adjustments panel, presets and cropping on the real fragments and the editor page's markup:
// what a control writes, how many undo steps it makes, and what previews put back.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const picture = (id, extra = {}) => ({ id, type: "image", name: id, x: 100, y: 100, width: 100, height: 80,
  content: { src: "data:image/png;base64,AAAA", naturalWidth: 100, naturalHeight: 80 }, ...extra });
const deck = () => ({
  projectType: "presentation",
  metadata: { id: "panel", title: "Panel" },
  settings: { width: 1280, height: 720 },
  slides: [{ id: "s1", name: "One", objects: [picture("photo"), picture("second"),
    { id: "box", type: "shape", name: "Box", x: 0, y: 0, width: 50, height: 50, content: { shapeType: "rectangle" } }] }],
});

function editor() {
  const app = loadEditorApp({ document: deck() });
  app.run("resetHistory(); installStartupSeams(); installEditorSeams(value); bindEvents(); renderAll()", {
    showToast: (message, kind) => app.toasts.push({ message, kind }),
    promptText: () => Promise.resolve(app.answer === undefined ? null : app.answer),
  });
  app.select = (...ids) => app.run("setSelection(value, value[0])", ids);
  app.style = (id = "photo") => JSON.parse(JSON.stringify(app.run("objectByIdInScope(value).style", id)));
  app.steps = () => app.run("historyIndex");
  app.$ = (id) => app.window.document.getElementById(id);
  return app;
}

function slide(app, id, value, commit) {
  const input = app.$(id);
  input.value = String(value);
  input.dispatchEvent(new app.window.Event(commit ? "change" : "input", { bubbles: true }));
}

test("panel: sliders preview without a step and commit one, pixelate and mosaic exclude each other, bypass keeps the value", () => {
  const app = editor();
  app.select("photo");
  assert.equal(app.run("openImageAdjustmentsPopover()"), true);
  assert.equal(app.$("imageAdjustmentsPopover").classList.contains("hidden"), false);
  const start = app.steps();
  slide(app, "imageMosaicRange", 20, true);
  slide(app, "imagePixelateRange", 6, false);
  slide(app, "imagePixelateRange", 10, false);
  assert.equal(app.steps(), start + 1, "moving the slider makes no step");
  assert.deepEqual([app.style().imagePixelate, app.style().imageMosaic], [10, 0]);
  assert.equal(app.$("imageMosaicValue").textContent, "Off");
  slide(app, "imagePixelateRange", 10, true);
  assert.equal(app.steps(), start + 2, "releasing it makes one");

  app.run("updateImageAdjustment('imageBrightness', 150, { commit: true })");
  app.run("toggleImageAdjustmentSlider('imageBrightness')");
  assert.deepEqual([app.style().imageBrightness, app.style().imageAdjustmentBypass.imageBrightness], [150, true]);
  assert.equal(app.$("imageBrightnessRange").value, "150", "a hidden adjustment still shows its value");
  assert.equal(app.run("presentationCore().imagePipeline.bypassedStyle(objectByIdInScope('photo').style).imageBrightness"), 100);
  const eye = app.window.document.querySelector('[data-image-bypass="imageBrightnessRange"]');
  assert.equal(eye.title, "Show adjustment");
  slide(app, "imageBrightnessRange", 140, false);
  assert.equal(app.style().imageAdjustmentBypass.imageBrightness, undefined, "moving the slider shows it again");

  // A preview still pending when the panel closes becomes its step then, and can be undone.
  const beforeClose = app.steps();
  app.run("closeImageAdjustmentsPopover()");
  assert.equal(app.steps(), beforeClose + 1);
  app.run("undo()");
  assert.equal(app.style().imageBrightness, 150);

  // Sections with their own switch: replace colour turns its flag on and the section with it.
  app.run("openImageAdjustmentsPopover(); toggleImageAdjustmentSection('replaceColor')");
  assert.deepEqual([app.style().imageReplaceColorEnabled, app.style().imageAdjustmentSections.replaceColor], [true, true]);
  app.run("toggleImageAdjustmentSection('replaceColor')");
  assert.deepEqual([app.style().imageReplaceColorEnabled, app.style().imageAdjustmentSections.replaceColor], [false, true]);

  app.select("photo", "second");
  assert.equal(app.run("openImageAdjustmentsPopover()"), false, "two pictures are no editable image");
  assert.equal(app.run("updateImageAdjustment('imageContrast', 50, { commit: true })"), false);
});

test("curves: a 13th point is refused, a dragged point stops short of its neighbour, one drag is one step", () => {
  const app = editor();
  app.select("photo");
  app.run("openImageAdjustmentsPopover()");
  const field = app.$("imageCurveEditor");
  field.getBoundingClientRect = () => ({ left: 0, top: 0, width: 256, height: 160 });
  const pointer = (type, x, y, target = field) => target.dispatchEvent(new app.window.MouseEvent(type, { bubbles: true, clientX: x, clientY: y, button: 0 }));
  const start = app.steps();
  pointer("pointerdown", 64, 100);
  pointer("pointermove", 64, 80);
  pointer("pointermove", 64, 60);
  pointer("pointerup", 64, 60);
  assert.equal(app.steps(), start + 1);
  assert.deepEqual(app.style().imageCurves.rgb.map(([x]) => x), [0, 0.25, 1]);
  // Drag the second point of three beyond the third.
  pointer("pointerdown", 64, 60, field.querySelector('[data-curve-point="1"]'));
  pointer("pointermove", 300, 60);
  pointer("pointerup", 300, 60);
  assert.equal(app.style().imageCurves.rgb[1][0], 0.995);
  app.run("objectByIdInScope('photo').style.imageCurves.rgb = value; renderImageCurveEditor()",
    Array.from({ length: 12 }, (_, index) => [index / 11, index / 11]));
  const full = app.steps();
  pointer("pointerdown", 40, 40);
  assert.equal(app.style().imageCurves.rgb.length, 12);
  assert.equal(app.steps(), full);
  // Closing in the middle of a drag commits what was dragged.
  pointer("pointerdown", 0, 160, field.querySelector('[data-curve-point="0"]'));
  pointer("pointermove", 0, 120);
  app.run("closeImageAdjustmentsPopover()");
  assert.equal(app.steps(), full + 1);
  assert.equal(app.style().imageCurves.rgb[0][1], 0.25);
});

test("presets: neutral first, hover restores switches and bypass, saving, importing and pasting", async () => {
  const app = editor();
  app.select("photo");
  app.run("openImageAdjustmentsPopover(); updateImageAdjustment('imageSepia', 50, { commit: true })");
  assert.equal(app.run("applyImageAdjustmentPreset('builtin:soft')"), true);
  assert.deepEqual([app.style().imageSepia, app.style().blur, app.style().imageContrast], [0, 0.5, 92]);
  assert.equal(app.toasts.at(-1).message, "Image adjustment preset applied.");

  app.run("updateImageColorTool('imageReplaceColorEnabled', true, { commit: true }); toggleImageAdjustmentSlider('imageContrast')");
  const steps = app.steps();
  const chip = app.window.document.querySelector('[data-image-preset-id="builtin:vintage"]');
  chip.dispatchEvent(new app.window.MouseEvent("pointerover", { bubbles: true }));
  assert.equal(app.style().imageSepia, 28, "the hovered preset shows");
  app.window.document.querySelector(".image-preset-list").dispatchEvent(new app.window.MouseEvent("pointerleave"));
  const restored = app.style();
  assert.deepEqual([restored.imageSepia, restored.imageReplaceColorEnabled, restored.imageAdjustmentBypass.imageContrast], [0, true, true]);
  assert.equal(app.steps(), steps, "hovering makes no step");

  app.answer = "   ";
  assert.equal(await app.run("saveImageAdjustmentPreset()"), true);
  const saved = app.run("project.imageAdjustmentPresets[0]");
  assert.equal(saved.name, "Presets 1");
  assert.equal(saved.style.imageReplaceColorEnabled, true);

  const file = (fields) => JSON.stringify({ format: "tarvo-image-adjustment-preset", version: 1, name: "Dusk", category: "tone", style: { imageHue: 20 }, ...fields });
  const cases = [[file({}), "Dusk"], [file({ format: "other" }), null], [file({ style: [1] }), null], ["{", null]];
  for (const [text, name] of cases) {
    const preset = app.run("imagePresetFromFileText(value)", text);
    assert.equal(preset ? preset.name : null, name, text);
  }
  app.window.tarvoDesktop = { openImageAdjustmentPreset: async () => ({ canceled: false, text: file({ style: [] }) }) };
  assert.equal(await app.run("importImageAdjustmentPreset()"), false);
  assert.equal(app.toasts.at(-1).message, "The selected file is not a valid Image Adjustment preset.");
  assert.equal(app.run("project.imageAdjustmentPresets.length"), 1);

  assert.equal(app.run("pasteImageAdjustments(selectedObjects())"), false);
  assert.equal(app.toasts.at(-1).message, "No image adjustments have been copied yet.");
  await app.run("handleImageCommand('copy-adjustments')");
  app.select("second", "box", "photo");
  const beforePaste = app.steps();
  assert.equal(await app.run("handleImageCommand('paste-adjustments-selected')"), true);
  assert.equal(app.steps(), beforePaste + 1);
  assert.equal(app.style("second").imageContrast, 92);
  assert.equal(app.run("objectByIdInScope('box').style.imageContrast"), undefined, "a shape is left alone");
});

test("crop: the frame stops at 20 px with the picture kept in place, Escape leaves no step, Done one", () => {
  const app = editor();
  app.select("photo");
  assert.equal(app.run("beginImageCropEdit('photo')"), true);
  assert.equal(app.style().cropManual, true);
  const start = app.steps();
  const geometry = JSON.parse(JSON.stringify(app.run("imageCropDragGeometry(value, ['left'], 90, 0)",
    { x: 100, y: 100, width: 100, height: 80, rotation: 0, cropImageX: 0, cropImageY: 0 })));
  assert.deepEqual([geometry.width, geometry.cropImageX, geometry.x + geometry.width], [20, -80, 200], "the right edge stays put");
  app.run("Object.assign(objectByIdInScope('photo'), value); objectByIdInScope('photo').style.cropImageX = -80", { x: 180, width: 20 });
  app.run("bindKeyboardShortcuts()");
  app.window.document.dispatchEvent(new app.window.KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  assert.equal(app.run("imageCropEditId"), "");
  assert.equal(app.steps(), start);
  assert.deepEqual([app.run("objectByIdInScope('photo').width"), app.style().cropManual], [100, false], "the picture is as it was");

  app.run("beginImageCropEdit('photo'); Object.assign(objectByIdInScope('photo'), { width: 50 })");
  app.window.document.querySelector('.image-crop-toolbar [data-crop-action="done"]').click();
  assert.equal(app.steps(), start + 1);
  assert.equal(app.run("objectByIdInScope('photo').content.aspectRatio"), 50 / 80);
});
