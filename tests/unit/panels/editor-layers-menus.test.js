"use strict";
// The layers pane and the object menu on the editor page's fragments in jsdom: selecting from rows with
// the modifier keys, renaming, restacking by drop, the two panes that exclude each other, and the
// object menu's items and separators for a table of selections.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp({ scripts: ["editor/assets/js/tarvo-office/tarvo-ui.js"] });
const plain = (answer) => (answer && typeof answer === "object" ? JSON.parse(JSON.stringify(answer)) : answer);
const run = (code, value) => plain(app.run(code, value));
const doc = app.window.document;

// Objects {id, type, z, ...} with the layers pane open; bound once so the rows and menus have their listeners.
function fresh(objects, select = []) {
  run(`(() => {
    loadProjectData(createBlankProject());
    currentSlide().objects = value.objects.map((entry, index) => Object.assign(defaultObject(entry.type || "shape"),
      { x: 0, y: 0, width: 50, height: 50, z: index + 1, name: entry.id.toUpperCase() }, entry));
    resetHistory();
    setSelection(value.select, value.select[0]);
    toggleSlidesLayersPane(true);
    renderAll();
    if (!window.__panelsBound) { bindLayersPanel(); bindObjectMenus(); window.__panelsBound = true; }
  })()`, { objects, select });
  app.toasts.length = 0;
}

const rows = () => [...doc.querySelectorAll("#layersList .layer-row")];
const rowOf = (id) => doc.querySelector(`#layersList [data-layer-id="${id}"]`);
const selection = () => run("[...selectedObjectIds].sort()");
const click = (node, keys = {}) => node.dispatchEvent(new app.window.MouseEvent("click", { bubbles: true, ...keys }));

test("rows list the layer top first; clicks select with Shift, Ctrl and Alt as the pane promises", () => {
  fresh([{ id: "a", groupId: "g" }, { id: "b", groupId: "g" }, { id: "c" }]);
  assert.deepEqual(rows().map((row) => row.dataset.layerId), ["c", "b", "a"]);
  assert.deepEqual(rows().map((row) => row.querySelector(".layer-name").textContent), ["C", "B", "A"]);
  click(rowOf("a").querySelector(".layer-name"));
  assert.deepEqual(selection(), ["a", "b"], "a plain click selects the whole group");
  click(rowOf("a").querySelector(".layer-name"), { altKey: true });
  assert.deepEqual(selection(), ["a"], "Alt selects only that member");
  click(rowOf("c").querySelector(".layer-name"), { shiftKey: true });
  assert.deepEqual(selection(), ["a", "c"]);
  click(rowOf("b").querySelector(".layer-name"), { ctrlKey: true });
  assert.deepEqual(selection(), ["a", "b", "c"], "Ctrl adds the group");
  click(rowOf("b").querySelector(".layer-name"), { ctrlKey: true });
  assert.deepEqual(selection(), ["c"], "Ctrl on a selected group removes all of it");
  assert.equal(rowOf("c").classList.contains("active"), true);

  click(rowOf("c").querySelector("[data-layer-action='visibility']"));
  click(rowOf("c").querySelector("[data-layer-action='lock']"));
  assert.deepEqual(run("[currentSlide().objects[2].visible, currentSlide().objects[2].locked, history.length - 1]"), [false, true, 2]);

  run("layerFilter = 'zz'; renderLayers()");
  assert.equal(doc.querySelector("#layersList").textContent, "No layers match the search.");
  run("layerFilter = ''; currentSlide().objects = []; renderLayers()");
  assert.equal(doc.querySelector("#layersList").textContent, "No layers on this slide.");
  run("layerFilter = ''");
});

test("a closed layers pane is left as it is by a new selection, and opening it shows that selection", () => {
  fresh([{ id: "a" }, { id: "b" }]);
  run("toggleSlidesLayersPane(false); setSelection(['a'], 'a'); drawSelectionPanels()");
  assert.equal(rowOf("a").classList.contains("active"), false, "not drawn while closed");
  run("toggleSlidesLayersPane(true)");
  assert.deepEqual(rows().map((row) => row.classList.contains("active")), [false, true]);
});

test("renaming in the row: spaces keep the old name without a step, Enter keeps the new one", () => {
  fresh([{ id: "a" }]);
  const edit = (text, key) => {
    rowOf("a").querySelector(".layer-name").dispatchEvent(new app.window.MouseEvent("dblclick", { bubbles: true }));
    const name = rowOf("a").querySelector(".layer-name");
    assert.equal(name.isContentEditable || name.contentEditable === "true", true);
    name.textContent = text;
    name.dispatchEvent(new app.window.KeyboardEvent("keydown", { key, bubbles: true }));
    name.dispatchEvent(new app.window.FocusEvent("blur"));
  };
  edit("   ", "Enter");
  assert.deepEqual(run("[currentSlide().objects[0].name, history.length]"), ["A", 1]);
  edit("Title", "Escape");
  assert.deepEqual(run("[currentSlide().objects[0].name, history.length]"), ["A", 1]);
  edit("  Title ", "Enter");
  assert.deepEqual(run("[currentSlide().objects[0].name, history.length]"), ["Title", 2]);
  assert.equal(rowOf("a").querySelector(".layer-name").textContent, "Title");
});

test("a drop restacks the layer 1…n and takes nested objects out of their container where they stand", () => {
  fresh([{ id: "box", x: 100, y: 100, z: 3 }, { id: "kid", x: 10, y: 20, parentId: "box", z: 7 }, { id: "top", z: 9 }]);
  // kid dragged below box ("after" box in the top-first list).
  assert.equal(run("reorderLayersByDrop('box', 'after', ['kid'])"), true);
  const objects = run("Object.fromEntries(currentSlide().objects.map((o) => [o.id, [o.z, o.x, o.y, o.parentId]]))");
  assert.deepEqual(objects, { kid: [1, 110, 120, ""], box: [2, 100, 100, ""], top: [3, 0, 0, ""] });
  assert.equal(run("history.length - 1"), 1);
  assert.equal(run("reorderLayersByDrop('kid', 'before', ['kid'])"), false, "a drop on a dragged row does nothing");
  run("reorderLayersByDrop('box', 'before', ['top', 'kid'])");
  assert.deepEqual(run("orderByZ(currentSlide().objects).map((o) => o.id + o.z)"), ["box1", "kid2", "top3"]);
});

test("the layers pane and the animation pane exclude each other", () => {
  fresh([{ id: "a" }]);
  assert.equal(run("toggleSlidesLayersPane(true)"), true);
  assert.equal(doc.body.className.includes("slides-layers-open"), true);
  assert.equal(run("openAnimationPane()"), true);
  assert.deepEqual([doc.body.classList.contains("slides-layers-open"), doc.body.classList.contains("slides-animation-open")], [false, true]);
  assert.equal(doc.querySelectorAll(".animation-pane-side-panel").length, 1);
  run("toggleSlidesLayersPane(true)");
  assert.deepEqual([doc.body.classList.contains("slides-layers-open"), doc.body.classList.contains("slides-animation-open")], [true, false]);
  assert.equal(doc.querySelectorAll(".animation-pane-side-panel").length, 0);
  assert.equal(run("toggleSlidesLayersPane()"), false);
});

test("the object menu shows the items a selection allows, separators only between shown items", () => {
  const shown = () => [...doc.querySelectorAll("#objectContextMenu > *")]
    .filter((node) => !node.classList.contains("hidden"))
    .map((node) => (node.matches(".context-separator") ? "|" : node.dataset.contextAction + (node.disabled ? "(off)" : "")));
  const common = ["cut", "copy", "paste(off)", "pasteInPlace(off)", "duplicate", "duplicateInPlace"];
  const arrange = ["|", "front", "forward", "backward", "back", "|"];
  const cases = [
    {
      name: "one unlocked shape",
      objects: [{ id: "s" }], select: ["s"],
      items: [...common, "rename", "selectSameType", "|", "copyStyle", "pasteStyle(off)", "resetTransform", "editShapeText", "editPathNodes",
        ...arrange, "group(off)", "ungroup(off)", "|", "delete", "|", "lock", "visibility"],
      labels: ["Lock object", "Hide object"],
    },
    {
      name: "two locked and hidden texts in a group",
      objects: [{ id: "t", type: "text", locked: true, visible: false, groupId: "g" }, { id: "u", type: "text", locked: true, visible: false, groupId: "g" }],
      select: ["t", "u"],
      items: [...common, "selectSameType", "isolate", "|", "pasteStyle(off)", "resetTransform",
        ...arrange, "group", "ungroup", "|", "delete", "|", "lock", "visibility"],
      labels: ["Unlock object", "Show object"],
    },
    {
      name: "one table",
      objects: [{ id: "t", type: "table" }], select: ["t"],
      items: [...common, "rename", "selectSameType", "|", "copyStyle", "pasteStyle(off)", "resetTransform", "deleteTable",
        ...arrange, "group(off)", "ungroup(off)", "|", "delete", "|", "lock", "visibility"],
      labels: ["Lock object", "Hide object"],
    },
  ];
  for (const entry of cases) {
    fresh(entry.objects, entry.select);
    run("showObjectContextMenu({ clientX: 5, clientY: 5, preventDefault() {} }, selectedObject())");
    assert.deepEqual(shown(), entry.items, entry.name);
    assert.deepEqual([...doc.querySelectorAll("#objectContextMenu [data-context-label]")].map((node) => node.textContent), entry.labels, entry.name);
    run("hideObjectContextMenu()");
  }
});

test("menu actions: lock and hide act on the whole selection, an empty selection only pastes", async () => {
  fresh([{ id: "a" }, { id: "b", locked: true }], ["a", "b"]);
  await app.run("handleObjectContextAction('lock')");
  assert.deepEqual(run("currentSlide().objects.map((o) => o.locked)"), [true, true]);
  await app.run("handleObjectContextAction('lock')");
  assert.deepEqual(run("currentSlide().objects.map((o) => o.locked)"), [false, false], "all locked: the item unlocks");
  await app.run("handleObjectContextAction('visibility')");
  assert.deepEqual(run("currentSlide().objects.map((o) => o.visible)"), [false, false]);
  run("clearSelection()");
  const steps = run("history.length");
  assert.equal(await app.run("handleObjectContextAction('delete')"), false);
  assert.equal(run("history.length"), steps);
});
