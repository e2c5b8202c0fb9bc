"use strict";
// Double-clicks and the first keys on the canvas in the real host window, each gesture made once with
// the real pointer: a shape's label, a shape in a group, a cell of each row of a table and a path each
// open their own editor, and a text frame drawn with the text tool takes the first key exactly once.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, until, openDocumentThroughHost } = require("./support/editor");
const { drag, canvasPointMapper, centreOf } = require("./support/pointer");
const { pressAt, xdotool } = require("./support/text-editing");

const shape = (id, x, extra = {}) => ({ id, type: "shape", name: id, x, y: 80, width: 160, height: 110, rotation: 0, z: 1,
  content: { shapeType: "rectangle", text: "" }, style: { fill: "#9fd3c7", borderColor: "#2f6f62", borderWidth: 2 }, ...extra });

const deck = {
  projectType: "presentation",
  metadata: { id: "double-clicks", title: "Double clicks" },
  settings: { width: 1280, height: 720 },
  slides: [{ id: "s1", name: "One", objects: [
    shape("plain", 60),
    shape("member-a", 300, { groupId: "g1" }),
    shape("member-b", 480, { groupId: "g1" }),
    { id: "table", type: "table", name: "Table", x: 60, y: 320, width: 360, height: 240, rotation: 0, z: 2,
      content: { rows: 3, cols: 3, cells: [["A", "B", "C"], ["D", "E", "F"], ["G", "H", "I"]] } },
    { id: "path", type: "path", name: "Path", x: 700, y: 320, width: 240, height: 160, rotation: 0, z: 3,
      content: { d: "M 0 0 L 240 80 L 40 160 Z", viewBox: "0 0 240 160" }, style: { fill: "#f5c26b", borderColor: "#7a4b00", borderWidth: 3 } },
  ] }],
};

const editingState = (host) => host.evaluate(`const state = TarvoSlidesEditor.getState();
  const cell = document.querySelector(".inline-table-cell-editing");
  return { shapeText: Boolean(document.querySelector(".inline-shape-editing")), cell: cell ? cell.dataset.tableRow + "," + cell.dataset.tableColumn : false,
    pathNodes: Boolean(document.querySelector(".path-node-editing")), isolated: Boolean(document.querySelector(".isolation-dimmed")),
    focusId: document.activeElement && document.activeElement.closest(".canvas-object") ? document.activeElement.closest(".canvas-object").dataset.objectId : "" };`);

test("a double-click opens the editor of what lies under the pointer, once and with no retry", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-double-click-"));
  const host = await startEditor();
  t.after(async () => {
    await host.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  });
  await openDocumentThroughHost(host, path.join(folder, "clicks.tslid"), deck);
  // The first click on a cell selects the table and shows its toolbar, which must float clear of the
  // first row so the second click still lands on the cell.
  const cellCases = [0, 1, 2].map((row) => ["table", "cell", `.table-cell[data-table-row='${row}'][data-table-column='1']`, `${row},1`]);
  const cases = [
    ["plain", "shapeText"],
    ["member-a", "shapeText"],
    ...cellCases,
    ["path", "pathNodes"],
  ];
  const at = await canvasPointMapper(host);
  for (const [id, expected, inner, value = true] of cases) {
    const selector = `#canvas .canvas-object[data-object-id="${id}"]${inner ? ` ${inner}` : ""}`;
    const point = await centreOf(host, selector);
    assert.ok(point, `${id} is on the canvas`);
    pressAt(point, 2);
    const state = await until(async () => {
      const now = await editingState(host);
      return now[expected] === value ? now : null;
    }, { timeout: 5000, what: `the editor of ${id}` }).catch(async () => editingState(host));
    assert.equal(state[expected], value, `a double-click on ${selector} opens its editor (${JSON.stringify(state)})`);
    // A press on the empty page ends the edit and the selection before the next case.
    pressAt(at(1200, 680));
    await until(async () => !(await editingState(host))[expected], { what: `${id}'s editor to close` });
  }
});

test("a text frame drawn with the text tool takes the first key exactly once", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  assert.equal(await host.evaluate(`return await TarvoSlidesEditor.execute("tool", { type: "text" });`), true, "the text tool is armed");
  const at = await canvasPointMapper(host);
  drag([at(300, 200), at(500, 260), at(700, 320)]);
  await until(() => host.evaluate(`return Boolean(document.activeElement && document.activeElement.classList.contains("inline-text-editing"));`),
    { what: "the drawn frame's editing surface" });
  xdotool("type", "--delay", "60", "Mars");
  const text = await until(() => host.evaluate(`const surface = document.querySelector(".inline-text-editing");
    return surface && surface.textContent.length >= 4 ? surface.textContent : null;`), { what: "the typed word" }).catch(() => host.evaluate(
    `const surface = document.querySelector(".inline-text-editing"); return surface ? surface.textContent : "";`));
  assert.equal(text, "Mars");
});
