// Style presets, the style clipboard and format painter, and the object link dialog, on the editor's
// own fragments in the editor page's markup.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const shape = (id, style, extra = {}) => ({ id, type: "shape", name: id, x: 10, y: 10, width: 100, height: 80, content: { shapeType: "rectangle" }, style, ...extra });
const deck = () => ({
  projectType: "presentation",
  metadata: { id: "presets", title: "Presets" },
  settings: { width: 1280, height: 720 },
  slides: [
    { id: "s1", name: "One", objects: [
      shape("a", { fill: "#ff0000", borderWidth: 4 }),
      shape("b", { fill: "#00ff00", borderWidth: 1 }),
      shape("locked", { fill: "#0000ff" }, { locked: true }),
      { id: "curve", type: "path", name: "Curve", x: 0, y: 0, width: 50, height: 50, style: { fill: "#cccccc" } },
      { id: "flow", type: "flowchart", name: "Flow", x: 0, y: 0, width: 50, height: 50, style: { fill: "#dddddd" } },
    ] },
    { id: "s2", name: "Second", objects: [] },
  ],
});

function editor() {
  const app = loadEditorApp({ document: deck() });
  app.run("objectByIdInScope('locked').locked = true; resetHistory()");
  app.select = (...ids) => app.run("clearSelection(); selectedObjectIds = new Set(value); selectedObjectId = value[0] || ''", ids);
  app.style = (objectId) => JSON.parse(JSON.stringify(app.run("objectByIdInScope(value).style", objectId)));
  app.lastToast = () => app.toasts.at(-1) || {};
  return app;
}

test("presets fit their family, link a bare radius and report what they could not touch", () => {
  const app = editor();
  app.run("project.stylePresets = [stylePresetFromObject(objectByIdInScope('a'), 'Red')]; project.stylePresets[0].style.radius = 12");
  const presetId = app.run("project.stylePresets[0].id");
  app.select("curve");
  assert.equal(app.run("applyStylePresetById(value)", presetId), true, "a shape preset applies to a path");
  assert.equal(app.style("curve").fill, "#ff0000");
  assert.deepEqual([app.style("curve").radiusTL, app.style("curve").radiusBR, app.style("curve").radiusLinked], [12, 12, true]);
  assert.equal(app.lastToast().message, "Style preset applied.");
  app.select("flow");
  assert.equal(app.run("applyStylePresetById(value)", presetId), false, "not onto a flowchart");
  assert.equal(app.lastToast().message, "This preset is not compatible with the selected object.");
  app.select("locked");
  app.run("applyStylePresetById(value)", presetId);
  assert.deepEqual(app.lastToast(), { message: "This preset is not compatible with the selected object.", kind: "error" });
  app.select("b", "locked", "flow");
  app.run("applyStylePresetById(value)", presetId);
  assert.equal(app.lastToast().message, "Style preset applied to 1 objects.");
});

test("the style clipboard and the format painter copy once and paste once", () => {
  const app = editor();
  app.select("b");
  assert.equal(app.run("pasteSelectedStyle()"), false);
  assert.deepEqual(app.lastToast(), { message: "Copy an object style first.", kind: "error" });
  app.select("a");
  assert.equal(app.run("runRibbonFormatPainter()"), true);
  assert.equal(app.lastToast().message, "Format Painter");
  const steps = app.run("historyIndex");
  app.select("b");
  app.run("runRibbonFormatPainter()");
  assert.equal(app.style("b").fill, "#ff0000", "A's style painted onto B");
  assert.equal(app.style("b").borderWidth, 4);
  assert.equal(app.lastToast().message, "Style applied to selection.");
  assert.equal(app.run("historyIndex"), steps + 1, "one step");
  app.run("objectByIdInScope('b').style.fill = '#123456'");
  app.run("runRibbonFormatPainter()");
  assert.equal(app.lastToast().message, "Format Painter", "a third use on B copies B");
  app.select("a");
  app.run("runRibbonFormatPainter()");
  assert.equal(app.style("a").fill, "#123456");
  app.select("a", "b");
  assert.equal(app.run("runRibbonFormatPainter()"), false, "two objects: no painter");
  app.select("a");
  app.run("copySelectedStyle()");
  assert.equal(app.lastToast().message, "Object style copied.");
});

test("saving, renaming and deleting a preset go through their dialogs and questions", async () => {
  const app = editor();
  const dialog = app.window.document.getElementById("stylePresetNameDialog");
  app.run("bindStylePresetViews()");
  app.select("a");
  const saving = app.run("saveCurrentStylePreset()");
  assert.equal(dialog.classList.contains("hidden"), false);
  assert.equal(app.window.document.getElementById("stylePresetNameInput").value, "Shape 1");
  app.window.document.getElementById("confirmStylePresetNameButton").click();
  assert.equal(await saving, true);
  const preset = JSON.parse(JSON.stringify(app.run("project.stylePresets[0]")));
  assert.equal(preset.name, "Shape 1");
  assert.equal(app.run("activeStylePresetId"), preset.id);
  const renaming = app.run("renameCurrentStylePreset()");
  app.window.document.getElementById("stylePresetNameInput").value = "Warm <b>";
  app.window.document.getElementById("confirmStylePresetNameButton").click();
  await renaming;
  assert.equal(app.run("project.stylePresets[0].name"), "Warm <b>");
  app.run("renderStylePresetControls(); openStylePresetPopover(objectByIdInScope('a'), { x: 200, y: 100 })");
  const card = app.window.document.querySelector("#stylePresetQuickList [data-style-preset-id]");
  assert.equal(card.querySelector("strong").textContent, "Warm <b>", "a preset name is text, never markup");
  assert.equal(card.querySelector("b"), null);
  let asked = "";
  app.run("installEditorSeams({ confirm: value })", (question) => {
    asked = question;
    return Promise.resolve(false);
  });
  assert.equal(await app.run("deleteCurrentStylePreset()"), false);
  assert.equal(asked, "Delete the style preset \u201cWarm <b>\u201d?");
  app.run("installEditorSeams({ confirm: value })", () => Promise.resolve(true));
  assert.equal(await app.run("deleteCurrentStylePreset()"), true);
  assert.equal(app.run("project.stylePresets.length"), 0);
  assert.equal(app.run("activeStylePresetId"), "", "deleting the active preset leaves none");
});

test("links: the dialog's rules for each type, and set, change and remove as one step each", async () => {
  const app = editor();
  const fields = (values) => JSON.parse(JSON.stringify(app.run("objectLinkFromFields(value)", values)));
  assert.deepEqual(fields({ type: "web", target: "example.org/page" }).link, { type: "web", target: "https://example.org/page", name: "" });
  assert.deepEqual(fields({ type: "web", target: "ftp://example.org" }), { error: "Enter a valid http or https URL." });
  assert.deepEqual(fields({ type: "email", target: "" }), { error: "Enter a link target" });
  assert.deepEqual(fields({ type: "email", target: "mailto:nobody" }), { error: "Enter a link target" });
  assert.equal(fields({ type: "email", target: "ana@example.org" }).link.target, "mailto:ana@example.org");
  assert.deepEqual(fields({ type: "file", fileTarget: "C:/notes.pdf", fileName: "notes.pdf" }).link, { type: "file", target: "C:/notes.pdf", name: "notes.pdf" });

  app.select("a");
  const doc = app.window.document;
  const steps = app.run("historyIndex");
  const setting = app.run("createSlidesEditorInterface().insertLink()");
  const dialog = doc.querySelector(".object-link-dialog");
  assert.ok(dialog, "the dialog opens through the command interface");
  dialog.querySelector("[data-link-field=target]").value = "ftp://nope";
  dialog.querySelector("[data-link-action=apply]").click();
  assert.deepEqual(app.lastToast(), { message: "Enter a valid http or https URL.", kind: "error" });
  assert.ok(doc.querySelector(".object-link-dialog"), "an invalid target keeps the dialog open");
  const type = dialog.querySelector("[data-link-field=type]");
  type.value = "slide";
  type.dispatchEvent(new app.window.Event("change"));
  assert.equal(dialog.querySelector("[data-link-field=target]").closest("label").hidden, true);
  dialog.querySelector("[data-link-field=slide]").value = "s2";
  dialog.querySelector("[data-link-action=apply]").click();
  assert.equal(await setting, true);
  assert.deepEqual(JSON.parse(JSON.stringify(app.run("objectByIdInScope('a').content.actionLink"))), { type: "slide", target: "s2", name: "" });
  assert.equal(app.run("historyIndex"), steps + 1);

  const removing = app.run("editSelectedObjectLink()");
  const reopened = doc.querySelector(".object-link-dialog");
  assert.equal(reopened.querySelector("[data-link-field=type]").value, "slide", "the dialog starts from the current link");
  assert.equal(reopened.querySelector("[data-link-field=slide]").value, "s2");
  reopened.querySelector("[data-link-action=remove]").click();
  assert.equal(await removing, true);
  assert.equal(app.run("objectByIdInScope('a').content.actionLink"), undefined);
  assert.equal(app.run("historyIndex"), steps + 2, "removing is one step");

  const cancelling = app.run("editSelectedObjectLink()");
  doc.querySelector(".object-link-dialog [data-link-action=cancel]").click();
  assert.equal(await cancelling, false);
  app.select("locked");
  assert.equal(await app.run("editSelectedObjectLink()"), false);
  assert.equal(app.lastToast().kind, "error");
});
