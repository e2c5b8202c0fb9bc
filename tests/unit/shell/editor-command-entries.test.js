// The command entries' facets agree with each other: one entry per name, one command per key press,
// the protected-safe entries exactly the reading ones, and the keyboard, the menus, the ribbon's state
// and `execute` all reaching the same entry through one dispatcher.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

// The commands that leave a protected presentation as it is: File, View, reading and looking.
const READING = `file-new file-open file-open-recent file-save file-save-as file-print file-export project-settings toggle-theme
file-about toggle-rulers editor-aid toggle-snapping snap-option object-bounds linked-text-frames layers-panel full-screen
select-all search go-to preview fit-canvas presenter-view history-show copy zoom-reset zoom-in zoom-out`.split(/\s+/);
const FACETS = ["name", "run", "edit", "whileProtected", "keys", "enabled", "label", "published"];
const BINDINGS = "JSON.stringify(EDITOR_KEY_BINDINGS.map((binding) => ({ ...binding, entry: binding.entry.name })))";

const deck = () => ({
  projectType: "presentation",
  metadata: { id: "deck", title: "Deck" },
  settings: { width: 1280, height: 720 },
  slides: [{ id: "s1", name: "One", objects: [
    { id: "a", type: "shape", x: 50, y: 50, width: 100, height: 100, content: { shapeType: "rectangle" } },
    { id: "b", type: "shape", x: 300, y: 50, width: 100, height: 100, content: { shapeType: "rectangle" } },
    { id: "t", type: "table", x: 50, y: 300, width: 300, height: 100, content: { rows: 2, columns: 2, cells: [["", ""], ["", ""]] } },
  ] }],
});

// The editor with every road's arrival at the dispatcher recorded ([entry name, payload]) and not run.
function recordingEditor() {
  const app = loadEditorApp({ document: deck() });
  app.run("bindKeyboardShortcuts()");
  app.run("window.__arrived = []; runCommandEntry = (entry, payload) => { window.__arrived.push([entry.name, payload || {}]); return Promise.resolve(true); }");
  app.arrivals = () => JSON.parse(JSON.stringify(app.window.__arrived.splice(0)));
  app.press = (binding) => {
    const event = new app.window.KeyboardEvent("keydown", { key: binding.key, bubbles: true, cancelable: true,
      ctrlKey: binding.mod, shiftKey: binding.shift === true, altKey: binding.alt === true });
    app.window.document.body.dispatchEvent(event);
    return event.defaultPrevented;
  };
  return app;
}

test("each entry has a name of its own, a run and only the known facets", () => {
  const app = loadEditorApp({ document: deck() });
  const entries = JSON.parse(app.run("JSON.stringify(EDITOR_COMMAND_ENTRIES.map((entry) => ({ name: entry.name, facets: Object.keys(entry), run: typeof entry.run })))"));
  assert.equal(new Set(entries.map((entry) => entry.name)).size, entries.length, "no name twice");
  for (const entry of entries) {
    assert.equal(entry.run, "function", entry.name);
    assert.deepEqual(entry.facets.filter((facet) => !FACETS.includes(facet)), [], entry.name);
  }
});

test("one command per key press, in and out of text fields", () => {
  const app = loadEditorApp({ document: deck() });
  const bindings = JSON.parse(app.run(BINDINGS));
  for (const key of new Set(bindings.map((binding) => binding.key))) {
    for (const mod of [false, true]) for (const shift of [false, true]) for (const alt of [false, true]) for (const inField of [false, true]) {
      const matching = bindings.filter((binding) => binding.key === key && binding.mod === mod && [undefined, shift].includes(binding.shift)
        && [undefined, alt].includes(binding.alt) && (!inField || binding.inFields === true));
      assert.ok(matching.length <= 1, `${key} mod ${mod} shift ${shift} alt ${alt}: ${matching.map((binding) => binding.entry)}`);
    }
  }
});

test("the protected-safe entries are exactly the reading ones, and of the Edit menu only copy and select all", () => {
  const app = loadEditorApp({ document: deck() });
  const safe = app.run("EDITOR_COMMAND_ENTRIES.filter((entry) => entry.name !== 'edit' && runsWhileProtected(entry, {})).map((entry) => entry.name)");
  assert.deepEqual([...safe].sort(), [...READING].sort());
  const edit = ["cut", "copy", "paste", "select-all", "delete"].filter((action) => app.run("runsWhileProtected(EDITOR_COMMANDS.get('edit'), { action: value })", action));
  assert.deepEqual(edit, ["copy", "select-all"]);
});

test("every key binding's press reaches its entry with the binding's payload", () => {
  const app = recordingEditor();
  const bindings = JSON.parse(app.run(BINDINGS));
  for (const binding of bindings) {
    app.run("setSelection(['a'], 'a')");
    assert.equal(app.press(binding), true, `${binding.key} is taken`);
    assert.deepEqual(app.arrivals(), [[binding.entry, binding.payload || {}]], `${binding.mod ? "Mod+" : ""}${binding.shift ? "Shift+" : ""}${binding.key}`);
  }
});

test("the keyboard, the menus and execute reach the same entry", async () => {
  const app = recordingEditor();
  app.run("setSelection(['a', 'b'], 'a')");
  await app.execute("group");
  app.press({ key: "g", mod: true });
  await app.run("handleObjectContextAction('group')");
  assert.deepEqual(app.arrivals(), [["group", {}], ["group", {}], ["group", {}]]);
  await app.execute("layer", { action: "front" });
  await app.run("handleObjectContextAction('front')");
  assert.deepEqual(app.arrivals(), [["layer", { action: "front" }], ["layer", { action: "front" }]]);
  assert.equal(await app.execute("paste-in-place"), undefined, "the menus' and keys' own commands are not published");
  assert.deepEqual(app.arrivals(), []);
  app.run("setSelection(['t'], 't'); showTableCellContextMenu({ clientX: 5, clientY: 5 }, objectByIdInScope('t'), 1, 0)");
  await app.run("handleTableCellContextAction('delete-row')");
  const [[name, payload]] = app.arrivals();
  assert.deepEqual([name, payload.objectId, payload.bounds.rowStart], ["table-rows-delete", "t", 1]);
  const names = new Set(app.run("EDITOR_COMMAND_ENTRIES.map((entry) => entry.name)"));
  const menuCommands = [...app.run("Object.values(OBJECT_MENU_COMMANDS).map(([command]) => command)"), ...app.run("Object.values(TABLE_CELL_MENU_COMMANDS)")];
  assert.deepEqual(menuCommands.filter((command) => !names.has(command)), [], "every menu item names an entry");
});

test("the ribbon's enabled states and captions are the entries' rules on the snapshot", async () => {
  const app = loadEditorApp({ document: deck() });
  const facets = () => JSON.parse(JSON.stringify(app.run("ribbonSelectionState()")));
  app.run("resetHistory()");
  assert.deepEqual([facets().commandsEnabled["history-undo"], facets().commandsEnabled["history-redo"]], [false, false]);
  app.run("setSelection(['a'], 'a')");
  app.run("nudgeSelection(1, 0)");
  assert.deepEqual([facets().commandsEnabled["history-undo"], facets().commandsEnabled["animation-motion-path-edit"]], [true, true]);
  assert.equal(facets().commandsEnabled["text-superscript"], false, "no text is edited inline");
  const theme = facets().commandLabels["toggle-theme"].text;
  await app.execute("toggle-theme");
  assert.notEqual(facets().commandLabels["toggle-theme"].text, theme);
  assert.deepEqual(JSON.parse(JSON.stringify(app.events.at(-1).commandLabels)), facets().commandLabels, "the announced snapshot carries them");
});
