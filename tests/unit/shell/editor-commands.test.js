// The editor's command table: every command name resolves and nothing else does, the rows whose
// operation the page already has, and a protected presentation refusing edits on every road while
// the File and View commands still run.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const COMMAND_NAMES = `ink-tool ink-color undo redo duplicate text-frame-edit text-frame-styles text-frame-lock text-frame-more
edit copy-style format-painter paste-style page-add page-layout page-reset page-manage slide-save-template
slide-background-color slide-background-image slide-background-gradient slide-background-remove-image
slide-transition-preview slide-transition slide-transition-duration slide-auto-advance slide-transition-apply-all
slide-master-select slide-layout-select slide-layout-new slide-layout-manage slide-layout-edit-canvas slide-notes-toggle
presenter-view slide-master-new slide-master-duplicate slide-master-rename slide-master-delete slide-master-clear
slide-master-open slide-edit-slide slide-master-edit slide-master-edit-top text-font-family text-font-size
text-font-size-delta text-line-height text-bold text-italic text-underline text-strike text-superscript text-subscript
text-highlight text-change-case text-styles-manage text-style-apply text-clear-formatting text-line-height-more
text-color text-align text-vertical-align text-columns text-list text-indent object-fill object-gradient
object-fill-image object-line-color object-line-width object-line-style object-fill-transparent object-shadow-preset
object-shadow-color object-shadow-angle object-shadow-distance object-shadow-blur object-shadow-opacity
object-effect-preset object-glow-color object-glow-radius object-glow-opacity object-soft-edges
object-reflection-distance object-reflection-opacity object-reflection-blur object-reflection-size
object-corner-radius image-frame-mask image-frame-radius chart-edit select-all search replace go-to toggle-rulers
object-bounds linked-text-frames qr-code barcode comment-add web-page font-replace layers-panel animation-enter-type
animation-enter-duration animation-enter-delay animation-exit-type animation-exit-duration animation-exit-delay
animation-preview animation-pane animation-motion-path-edit animation-motion-path-clear animation-motion-path-curve
animation-motion-path-duration animation-motion-path-delay media-replace-selected media-toggle-controls
media-toggle-autoplay media-toggle-loop record-media tool image insert page file-new file-open file-open-recent
file-save file-save-as file-print file-export history-undo history-redo history-show compress-all-pictures
compress-selected-picture project-settings file-about toggle-theme preview fit-canvas full-screen layer align
distribute group ungroup rotate flip boolean editor-aid toggle-snapping snap-option`.split(/\s+/);

const lesson = () => ({
  projectType: "presentation",
  metadata: { id: "lesson", title: "Lesson" },
  settings: { width: 1280, height: 720 },
  presentationLayouts: [{ name: "TitleOnly", displayName: "Title only", placeholders: [{ object: "title", xPct: 10, yPct: 10, wPct: 80, hPct: 20 }] }],
  slides: [
    { id: "s1", name: "One", objects: [
      { id: "title", type: "text", name: "Title", x: 300, y: 300, width: 200, height: 80, content: { html: "<p>Hello</p>" }, presentation: { class: "title" } },
      { id: "box", type: "shape", name: "Box", x: 50, y: 50, width: 100, height: 100, rotation: 0, content: { shapeType: "rectangle" } },
      { id: "pinned", type: "shape", name: "Pinned", x: 50, y: 50, width: 100, height: 100, rotation: 10, locked: true, content: { shapeType: "rectangle" } },
    ] },
    { id: "s2", name: "Two", objects: [] },
  ],
});

function editor() {
  const app = loadEditorApp({ document: lesson() });
  app.select = (...ids) => app.run("selectedObjectIds = new Set(value); selectedObjectId = value[0] || ''", ids);
  app.object = (objectId) => app.run("objectByIdInScope(value)", objectId);
  app.steps = () => app.run("history.length");
  app.editorSettings = () => JSON.parse(JSON.stringify(app.run("project.editor")));
  return app;
}

test("every command name resolves, and only those", async () => {
  const app = editor();
  assert.equal(new Set(COMMAND_NAMES).size, 155);
  const published = [...app.run("EDITOR_COMMAND_ENTRIES.filter((entry) => entry.published !== false).map((entry) => entry.name)")];
  assert.deepEqual(published.sort(), [...COMMAND_NAMES].sort(), "one published entry per name");
  const before = JSON.stringify(app.run("project"));
  const steps = app.steps();
  for (const name of ["no-such-command", "insert-object", "insert-link", "Undo", "toString", "__proto__", "constructor", ""]) {
    assert.equal(await app.execute(name, { value: 1 }), undefined, name);
  }
  assert.equal(await app.execute(42, null), undefined);
  assert.equal(JSON.stringify(app.run("project")), before);
  assert.equal(app.steps(), steps);
});

test("command rows", async (t) => {
  const rows = [
    { name: "rotate with delta 0 turns 90 degrees, locked objects stay", select: ["box", "pinned"], command: ["rotate", { delta: 0 }],
      result: undefined, check: (app) => [app.object("box").rotation, app.object("pinned").rotation], expected: [90, 10], steps: 1 },
    { name: "rotate keeps the angle in (-180, 180]", select: ["box"], before: "objectByIdInScope('box').rotation = 170", command: ["rotate", { delta: 100 }],
      result: undefined, check: (app) => app.object("box").rotation, expected: -90, steps: 1 },
    { name: "flip y", select: ["box"], command: ["flip", { axis: "y" }], result: undefined,
      check: (app) => [app.object("box").style.flipY, app.object("box").style.flipX], expected: [true, false], steps: 1 },
    ...["text-superscript", "text-subscript"].map((command) => ({ name: `${command} outside inline editing`, select: ["title"],
      command: [command, {}], result: false, steps: 0 })),
    { name: "text-list outside inline editing", select: ["title"], command: ["text-list", { kind: "ordered" }], result: false, steps: 0 },
    { name: "text-indent outside inline editing", select: ["title"], command: ["text-indent", { direction: "out" }], result: false, steps: 0 },
    { name: "tool comment is not a workspace tool", command: ["tool", { type: "comment" }], result: false, steps: 0 },
    { name: "insert comment creates one", command: ["insert", { type: "comment" }], result: true,
      check: (app) => app.run("currentSlide().objects.filter((object) => object.type === 'comment').length"), expected: 1, steps: 1 },
    { name: "insert with an empty type", command: ["insert", { type: "" }], result: false, steps: 0 },
    { name: "insert of a type the workspace does not know changes nothing", select: ["box"], before: "activeTool = 'select'",
      command: ["insert", { type: "rect" }], result: false, steps: 0,
      check: (app) => [app.run("currentSlide().objects.length"), [...app.run("selectedObjectIds")], app.run("activeTool")],
      expected: [3, ["box"], "select"] },
    { name: "tool select", before: "activeTool = 'pen'", command: ["tool", {}], result: true, check: (app) => app.run("activeTool"), expected: "select", steps: 0 },
    { name: "editor-aid grid", command: ["editor-aid", { kind: "grid" }], result: true, check: (app) => app.editorSettings().showGrid, expected: true, steps: 1 },
    { name: "editor-aid rulers", command: ["editor-aid", { kind: "rulers" }], result: true, check: (app) => app.editorSettings().rulers.show, expected: false, steps: 1 },
    { name: "toggle-rulers", command: ["toggle-rulers", {}], result: true, check: (app) => app.editorSettings().rulers.show, expected: false, steps: 1 },
    { name: "toggle-snapping", command: ["toggle-snapping", {}], result: true, check: (app) => app.editorSettings().snapEnabled, expected: false, steps: 1 },
    ...[["grid", "snapToGrid", true], ["objects", "snapToObjects", false]].map(([option, key, expected]) => ({ name: `snap-option ${option}`,
      command: ["snap-option", { option }], result: undefined, check: (app) => app.editorSettings()[key], expected, steps: 1 })),
    { name: "snap-option guides", command: ["snap-option", { option: "guides" }], result: undefined,
      check: (app) => app.editorSettings().guides.snap, expected: false, steps: 1 },
    { name: "object-bounds", command: ["object-bounds", {}], result: true, check: (app) => app.editorSettings().showObjectBounds, expected: false, steps: 1 },
    { name: "full-screen", command: ["full-screen", {}], result: false, steps: 0 },
    { name: "presenter-view", command: ["presenter-view", {}], result: false, steps: 0 },
    { name: "page-layout binds the title to the first layout", command: ["page-layout", {}], result: true,
      check: (app) => [app.run("currentSlide().layoutName"), app.object("title").x, app.object("title").width], expected: ["TitleOnly", 128, 1024], steps: 1 },
    { name: "page new adds a slide and answers nothing", command: ["page", { action: "new" }], result: undefined,
      check: (app) => app.run("project.slides.length"), expected: 3, steps: 1 },
    { name: "ink-color takes a valid colour only", before: "inkColor = '#2563eb'", command: ["ink-color", { value: "nonsense" }], result: true,
      check: (app) => app.run("inkColor"), expected: "#2563eb", steps: 0 },
    { name: "an operation still to come answers false and changes nothing", select: ["box"], command: ["object-fill", { value: "#ff0000" }],
      result: false, steps: 0, skip: (app) => app.run("typeof applyRibbonObjectColor === 'function'") },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      const app = editor();
      if (row.skip && row.skip(app)) return;
      if (row.select) app.select(...row.select);
      if (row.before) app.run(row.before);
      const steps = app.steps();
      assert.equal(await app.execute(...row.command), row.result);
      if (row.check) assert.deepEqual(row.check(app), row.expected);
      assert.equal(app.steps() - steps, row.steps, "history steps");
    });
  }
});

test("a protected presentation refuses edits on every road; File and View commands run; unprotecting lifts it", async (t) => {
  const app = editor();
  app.run("addSlide()");
  app.run("project.settings.protection.enabled = true; commitHistory()");
  const protectedSteps = app.steps();
  const index = app.run("historyIndex");
  const refused = (road, run) => t.test(`${road} is refused`, async () => {
    const toasts = app.toasts.length;
    const before = JSON.stringify(app.run("project"));
    const result = await run();
    assert.ok(result === false, `answers false, not ${result}`);
    assert.deepEqual(app.toasts.slice(toasts), [{ message: "Presentation is protected.", kind: "error" }]);
    assert.equal(JSON.stringify(app.run("project")), before);
    assert.equal(app.run("historyIndex"), index);
    assert.equal(app.steps(), protectedSteps);
  });
  await refused("an edit command", () => app.execute("page-add"));
  await refused("paste", () => app.execute("edit", { action: "paste" }));
  await refused("compressing all pictures", () => app.execute("compress-all-pictures"));
  await refused("the undo command", () => app.execute("undo"));
  await refused("the history list's undo", () => app.execute("history-undo"));
  await refused("redo", () => app.execute("redo"));
  await refused("undo from anywhere (Ctrl+Z in a field)", () => app.run("undo()"));
  await refused("redo from anywhere", () => app.run("redo()"));
  await refused("restoring an entry", () => app.run("restoreHistory(0)"));
  await t.test("a history list row is refused", () => {
    app.run("toggleHistoryPopover()");
    const toasts = app.toasts.length;
    app.window.document.querySelector('#historyList [data-history-index="0"]').click();
    assert.equal(app.run("historyIndex"), index);
    assert.equal(app.toasts.length, toasts + 1);
    app.run("hideHistoryPopover()");
  });
  await t.test("File and View commands run", async () => {
    const toasts = app.toasts.length;
    const theme = app.run("currentUiTheme()");
    assert.equal(await app.execute("toggle-theme"), undefined);
    assert.notEqual(app.run("currentUiTheme()"), theme);
    assert.equal(await app.execute("editor-aid", { kind: "grid" }), true);
    assert.equal(app.editorSettings().showGrid, true);
    assert.equal(await app.execute("history-show"), true);
    assert.equal(app.window.document.getElementById("historyPopover").classList.contains("hidden"), false);
    assert.equal(app.toasts.length, toasts, "no refusal shown");
  });
  await t.test("after unprotecting, undo works again", async () => {
    app.run("project.settings.protection.enabled = false; commitHistory()");
    const current = app.run("historyIndex");
    const toasts = app.toasts.length;
    assert.equal(await app.execute("undo"), true);
    assert.equal(app.run("historyIndex"), current - 1);
    assert.equal(app.toasts.length, toasts);
    assert.equal(app.run("project.settings.protection.enabled"), true, "undoing the unprotect step protects again");
  });
});
