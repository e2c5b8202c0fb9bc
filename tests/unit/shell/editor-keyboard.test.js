// The editor's keyboard handler on the editor page's markup: which rule takes a key in which state
// (protection, open dialogs, isolation, fields), nudging, and the clipboard keys inside text fields.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const deck = () => ({
  projectType: "presentation",
  metadata: { id: "deck", title: "Deck" },
  settings: { width: 1280, height: 720 },
  slides: [{ id: "s1", name: "One", objects: [
    { id: "box", type: "shape", x: 50, y: 50, width: 100, height: 100, content: { shapeType: "rectangle" } },
    { id: "pinned", type: "shape", x: 300, y: 50, width: 100, height: 100, locked: true, content: { shapeType: "rectangle" } },
    { id: "parent", type: "shape", x: 500, y: 50, width: 200, height: 200, content: { shapeType: "rectangle" } },
    { id: "child", type: "shape", x: 10, y: 10, width: 50, height: 50, content: { shapeType: "oval" } },
    { id: "g1", type: "shape", groupId: "grp", x: 50, y: 400, width: 80, height: 80, content: { shapeType: "rectangle" } },
    { id: "g2", type: "shape", groupId: "grp", x: 150, y: 400, width: 80, height: 80, content: { shapeType: "rectangle" } },
  ] }],
});

// Lets the page's queued work run: the modal watcher and the buttons' handlers answer in microtasks.
const settled = (window) => new Promise((resolve) => window.setTimeout(resolve, 0));

function editor() {
  const app = loadEditorApp({ document: deck(), scripts: ["editor/assets/js/tarvo-office/tarvo-accessibility.js"] });
  app.run("bindKeyboardShortcuts(); bindExportControls()");
  const { document, KeyboardEvent } = app.window;
  app.select = (...ids) => app.run("setSelection(value, value[0])", ids);
  app.position = (id) => { const object = app.run("objectByIdInScope(value)", id); return [object.x, object.y]; };
  app.selected = () => [...app.run("selectedObjectIds")].sort();
  app.steps = () => app.run("historyIndex");
  // Presses a key on the target (the page body by default); answers whether the browser's default was cancelled.
  app.press = (key, modifiers = {}, target = document.body) => {
    const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...modifiers });
    target.dispatchEvent(event);
    return event.defaultPrevented;
  };
  app.field = () => {
    const input = document.getElementById("layersSearchInput");
    input.value = "";
    return input;
  };
  return app;
}

test("nudging moves the movable selection, one history step per press", () => {
  const app = editor();
  const rows = [
    { select: ["box"], key: "ArrowRight", modifiers: {}, moved: { box: [51, 50] }, steps: 1 },
    { select: ["box"], key: "ArrowUp", modifiers: { shiftKey: true }, moved: { box: [50, 40] }, steps: 1 },
    { select: ["pinned"], key: "ArrowLeft", modifiers: {}, moved: { pinned: [300, 50] }, steps: 0 },
    { select: ["parent", "child"], key: "ArrowDown", modifiers: {}, moved: { parent: [500, 51], child: [10, 10] }, steps: 1 },
    { select: ["child"], key: "ArrowDown", modifiers: { shiftKey: true }, moved: { child: [10, 20] }, steps: 1 },
    { select: ["pinned", "box"], key: "ArrowRight", modifiers: { shiftKey: true }, moved: { pinned: [300, 50], box: [60, 50] }, steps: 1 },
  ];
  for (const row of rows) {
    // The document model keeps no nesting on load; a nested child is only ever made in the session.
    app.run("loadProjectData(value); resetHistory(); objectByIdInScope('child').parentId = 'parent'", deck());
    app.select(...row.select);
    const steps = app.steps();
    assert.equal(app.press(row.key, row.modifiers), true, `${row.key} is taken`);
    for (const [id, position] of Object.entries(row.moved)) assert.deepEqual(app.position(id), position, `${row.key} on ${row.select}: ${id}`);
    assert.equal(app.steps() - steps, row.steps, `${row.key} on ${row.select}: history steps`);
  }
  app.run("loadProjectData(value); resetHistory()", deck());
  app.select("box");
  app.press("ArrowRight");
  app.press("ArrowRight");
  app.press("z", { ctrlKey: true });
  assert.deepEqual(app.position("box"), [51, 50], "one undo takes back one press");
});

test("a nudge tells the ribbon once, after the frame showing it, with the step it made", async () => {
  const app = editor();
  const told = [];
  app.window.addEventListener("tarvo:slides-state", (event) => told.push(event.detail));
  app.run("resetHistory()");
  app.select("box");
  told.length = 0;
  app.press("ArrowRight");
  app.press("ArrowDown");
  assert.deepEqual(told, [], "the ribbon was built inside the nudge's frame");
  const painted = () => new Promise((resolve) => app.window.requestAnimationFrame(() => app.window.setTimeout(resolve, 0)));
  await painted();
  assert.deepEqual(told.map((detail) => detail.canUndo), [true]);
  await painted();
  assert.equal(told.length, 1, "a second announcement followed");
});

test("rules of precedence", async (t) => {
  const app = editor();
  let saves = 0;
  app.window.__countSave = () => { saves += 1; };
  app.run("saveProject = () => { window.__countSave(); return Promise.resolve(true); }");
  const show = (id, shown) => app.window.document.getElementById(id).classList.toggle("hidden", !shown);

  await t.test("letters compare in lower case: Caps Lock changes no shortcut, and Mod+Z in a field undoes the document", () => {
    app.select("box");
    app.press("ArrowRight");
    app.press("Z", { ctrlKey: true });
    assert.deepEqual(app.position("box"), [50, 50]);
    app.press("Y", { ctrlKey: true });
    assert.deepEqual(app.position("box"), [51, 50]);
    assert.equal(app.press("z", { ctrlKey: true }, app.field()), true);
    assert.deepEqual(app.position("box"), [50, 50], "Ctrl+Z typed in the layers search undid the document's step");
    app.press("z", { metaKey: true, shiftKey: true }, app.field());
    assert.deepEqual(app.position("box"), [51, 50], "Cmd+Shift+Z redoes");
  });

  await t.test("Mod+S saves, with Shift saves as; an open export dialog leaves every key to itself", async () => {
    app.press("s", { ctrlKey: true });
    assert.equal(saves, 1);
    show("exportDialog", true);
    await settled(app.window);
    app.press("s", { ctrlKey: true });
    assert.equal(saves, 1, "no save while the export dialog is open");
    app.select("box");
    app.press("Delete");
    app.press("ArrowRight");
    assert.deepEqual(app.position("box"), [51, 50], "no nudge or deletion behind the dialog");
    assert.equal(app.press("Tab"), true, "Tab is the dialog's");
    assert.equal(app.window.document.getElementById("exportDialog").contains(app.window.document.activeElement), true,
      "Tab keeps the focus in the dialog");
    app.press("Escape");
    await settled(app.window);
    assert.equal(app.window.document.getElementById("exportDialog").classList.contains("hidden"), true, "Escape closes it");
    app.press("S", { ctrlKey: true, shiftKey: true });
    assert.equal(saves, 2);
  });

  await t.test("Escape leaves isolation first and widens to the group; a second Escape clears the selection", () => {
    app.run("isolationContext = { kind: 'group', id: 'grp' }");
    app.select("g1");
    app.press("Escape");
    assert.equal(app.run("isolationContext"), null);
    assert.deepEqual(app.selected(), ["g1", "g2"]);
    app.press("Escape");
    assert.deepEqual(app.selected(), []);
  });

  await t.test("Mod+A selects the active scope's objects, inside isolation only the group's", () => {
    app.press("a", { ctrlKey: true });
    assert.deepEqual(app.selected(), ["box", "child", "g1", "g2", "parent", "pinned"]);
    app.run("isolationContext = { kind: 'group', id: 'grp' }");
    app.press("A", { metaKey: true });
    assert.deepEqual(app.selected(), ["g1", "g2"]);
    app.run("isolationContext = null");
    assert.equal(app.press("a", { ctrlKey: true }, app.field()), false, "in a field the browser selects the field's text");
  });

  await t.test("protected: Mod+C and Mod+A still work, edits by key show the protection sentence", () => {
    app.run("project.settings.protection.enabled = true; commitHistory()");
    const before = JSON.stringify(app.run("project.slides"));
    const steps = app.steps();
    app.select("box");
    const rows = [["Delete", {}], ["Backspace", {}], ["ArrowLeft", {}], ["v", { ctrlKey: true }], ["x", { metaKey: true }],
      ["d", { ctrlKey: true }], ["g", { ctrlKey: true }], ["z", { ctrlKey: true }], ["y", { ctrlKey: true }]];
    for (const [key, modifiers] of rows) {
      const toasts = app.toasts.length;
      assert.equal(app.press(key, modifiers), true, key);
      assert.deepEqual(app.toasts.slice(toasts), [{ message: "Presentation is protected.", kind: "error" }], key);
    }
    const toasts = app.toasts.length;
    app.press("z", { ctrlKey: true }, app.field());
    assert.deepEqual(app.toasts.slice(toasts), [{ message: "Presentation is protected.", kind: "error" }], "Mod+Z in a field is refused too");
    assert.equal(app.steps(), steps, "the step that switched protection on was not undone");
    app.press("c", { ctrlKey: true });
    app.press("a", { ctrlKey: true });
    assert.equal(app.toasts.slice(toasts + 1).filter((toast) => toast.kind === "error").length, 0, "copy and select all are not refused");
    assert.equal(app.run("objectClipboard.map((object) => object.id).join()"), "box", "Mod+C copied");
    assert.equal(app.selected().length, 6);
    assert.equal(JSON.stringify(app.run("project.slides")), before);
    app.run("project.settings.protection.enabled = false; commitHistory()");
  });

  await t.test("the history pop-over takes Escape before the selection", () => {
    app.select("box");
    show("historyPopover", true);
    app.press("Escape");
    assert.equal(app.window.document.getElementById("historyPopover").classList.contains("hidden"), true);
    assert.deepEqual(app.selected(), ["box"]);
  });

  await t.test("zoom keys", () => {
    const rows = [["0", 1], ["=", 1.1], ["+", 1.2], ["-", 1.1], ["_", 1]];
    for (const [key, expected] of rows) {
      app.press(key, { ctrlKey: true });
      assert.ok(Math.abs(app.run("zoom") - expected) < 1e-9, `Mod+${key} → ${expected}`);
    }
  });
});

test("clipboard keys in text fields go through the platform clipboard", async (t) => {
  const app = editor();
  const { window } = app;
  const written = [];
  let pending = null;
  let failWrite = false;
  window.tarvoDesktop = {};
  window.TarvoPlatform = { clipboard: {
    writeText: async (text) => {
      if (failWrite) return false;
      written.push(text);
      return true;
    },
    readText: () => new Promise((resolve) => { pending = resolve; }),
  } };
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  const field = () => {
    const input = app.field();
    input.value = "Hello world";
    input.focus();
    return input;
  };

  await t.test("Mod+V pastes plain text at the selection held when the key was pressed", async () => {
    const input = field();
    const inputs = [];
    input.addEventListener("input", (event) => inputs.push(event.inputType));
    input.setSelectionRange(6, 11);
    assert.equal(app.press("v", { ctrlKey: true }, input), true);
    input.setSelectionRange(0, 0);
    pending("<b>there</b>");
    await settle();
    assert.equal(input.value, "Hello <b>there</b>");
    assert.equal(input.selectionStart, 18, "the caret follows the pasted text");
    assert.deepEqual(inputs, ["insertFromPaste"]);
  });

  await t.test("Mod+C copies the selected text; Mod+X deletes it only after the clipboard took it", async () => {
    const input = field();
    input.setSelectionRange(0, 5);
    app.press("c", { ctrlKey: true }, input);
    await settle();
    assert.deepEqual(written, ["Hello"]);
    assert.equal(input.value, "Hello world");
    failWrite = true;
    app.press("x", { ctrlKey: true }, input);
    await settle();
    assert.equal(input.value, "Hello world", "a failed write keeps the text");
    failWrite = false;
    app.press("x", { metaKey: true }, input);
    await settle();
    assert.equal(input.value, " world");
    assert.deepEqual(written, ["Hello", "Hello"]);
  });

  await t.test("without the host object the browser keeps the keys", () => {
    delete window.tarvoDesktop;
    assert.equal(app.press("v", { ctrlKey: true }, field()), false);
  });
});

test("every render applies protection: the body class, an open text edit ended keeping its text, nothing selected", () => {
  const app = editor();
  const { document } = app.window;
  app.run(`currentSlide().objects.push(Object.assign(defaultObject("text"), { id: "words", x: 20, y: 500, width: 400, height: 150,
    content: { html: "<p>Hello</p>", text: "Hello" } })); resetHistory(); renderAll();`);
  app.select("box", "words");
  app.run("beginInlineTextEdit('words')");
  app.run(`const surface = activeInlineTextElement(); surface.innerHTML = "<p>Hello there</p>";
    surface.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText" }))`);
  app.run("project.settings.protection = { enabled: true, passwordHash: '' }; renderAll()");
  assert.equal(document.body.classList.contains("presentation-protected"), true);
  assert.deepEqual([app.run("inlineTextEditId"), app.selected()], ["", []]);
  assert.equal(app.run("objectByIdInScope('words').content.html"), "<p>Hello there</p>");
  assert.equal(document.querySelector("#canvas [contenteditable='true']"), null, "no editing surface is left on the canvas");
  app.run("project.settings.protection.enabled = false; renderAll()");
  assert.equal(document.body.classList.contains("presentation-protected"), false);
});

test("keys of path drawing, node editing, motion paths and guides", () => {
  const app = editor();
  const node = (x, y) => ({ x, y, type: "corner" });
  const draft = (nodes) => app.run("activeTool = 'pen'; pathDraft = { mode: 'bezier', ink: null, closed: false, nodes: value, lastClick: null }", nodes);
  const paths = () => app.run("currentSlide().objects.filter((object) => object.type === 'path').length");

  draft([node(10, 10), node(200, 10), node(200, 200)]);
  app.press("Backspace");
  assert.equal(app.run("pathDraft.nodes.length"), 2, "Backspace drops the last node of a Bézier path");
  app.press("Enter");
  assert.deepEqual([paths(), app.run("pathDraft")], [1, null], "Enter with two nodes finishes the path");
  draft([node(10, 10)]);
  app.press("Enter");
  assert.equal(app.run("pathDraft.nodes.length"), 1, "one node is not a path yet");
  app.press("Backspace");
  assert.equal(app.run("pathDraft"), null, "removing the last node cancels the path");
  draft([node(10, 10), node(50, 50)]);
  app.press("Escape");
  assert.deepEqual([paths(), app.run("pathDraft")], [1, null], "Escape cancels a path being drawn");

  app.run("beginPathEdit('box'); pathSelectedNodes = new Set(['0:1'])");
  app.press("Delete");
  assert.equal(app.run("objectByIdInScope('box').content.nodes.length"), 3, "Delete removes the selected node");
  app.press("Escape");
  assert.equal(app.run("pathEditId"), "", "Escape ends node editing");

  app.select("box");
  const motion = () => app.run("objectByIdInScope('box').animation.motionPath.points");
  app.run("startMotionPathCanvasEdit(); motionPathCanvasEdit.points = [{ x: 10, y: 0 }, { x: 20, y: 0 }]; motionPathSelectedWaypoint = 1");
  app.press("Delete");
  assert.equal(app.run("motionPathCanvasEdit.points.length"), 1, "Delete removes the selected waypoint");
  app.press("Enter");
  assert.deepEqual([app.run("motionPathCanvasEdit"), motion()], [null, "10, 0"], "Enter keeps the path");
  app.select("box");
  app.run("startMotionPathCanvasEdit(); motionPathCanvasEdit.points.push({ x: 90, y: 90 })");
  app.press("Escape");
  assert.deepEqual([app.run("motionPathCanvasEdit"), motion()], [null, "10, 0"], "Escape leaves without keeping");

  app.run(`project.editor.guides = { show: true, snap: true, items: [{ id: "g", axis: "x", position: 100 }] }; selectedGuideId = "g"`);
  app.select("box");
  app.press("Delete");
  assert.deepEqual([app.run("project.editor.guides.items.length"), app.run("objectByIdInScope('box') !== null")], [0, true],
    "Delete takes the selected guide, not the selected object");
});

test("a nudge moves the view it keeps, and takes away the prompt its object comes to cover", () => {
  const app = editor();
  const { document } = app.window;
  const doc = deck();
  doc.slides[0].layoutName = "title-content";
  doc.slides[0].objects = doc.slides[0].objects.filter((object) => object.id === "box");
  app.run("loadProjectData(value); resetHistory(); renderAll()", doc);
  const content = app.run("layoutPlaceholderPrompts()")[1].rect;
  // The box stands with its right edge five pixels short of the content placeholder's middle.
  app.run("Object.assign(objectByIdInScope('box'), value); renderAll()", { x: content.x + content.width / 2 - 105, y: content.y + content.height / 2 - 50 });
  const prompts = () => [...document.querySelectorAll("#canvas .layout-placeholder-prompt")].map((box) => box.dataset.placeholderIndex);
  const view = () => document.querySelector('#canvas .canvas-object[data-object-id="box"]');
  app.select("box");
  const before = view();
  const left = before.style.left;
  assert.deepEqual(prompts(), ["0", "1"]);
  app.press("ArrowRight");
  assert.equal(view(), before, "the view was built again");
  assert.notEqual(view().style.left, left, "the view stayed where it was");
  assert.deepEqual(prompts(), ["0", "1"], "one pixel leaves the middle free");
  app.press("ArrowRight", { shiftKey: true });
  assert.deepEqual(prompts(), ["0"], "the prompt under the box is still drawn");
  app.press("z", { ctrlKey: true });
  assert.deepEqual(prompts(), ["0", "1"], "the undo left the prompt away");
});
