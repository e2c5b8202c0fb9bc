"use strict";
// Formulas, charts, table cells and find and replace in the real host window with real presses: a
// radical over a fraction stands taller than a line of text, a new formula is fitted to its typeset size,
// a chart fills its box; cells are typed into, merged, split and filled from a tab-separated block on
// the system clipboard; the table toolbar hides under a dialog; Find steps to a hit on another slide,
// Replace All replaces every visible hit (the other slide's card follows), and Go To moves to a slide.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { startEditor, openDocumentThroughHost, until } = require("./support/editor");
const { clickAt, xdotool } = require("./support/pointer");
const { offer } = require("./support/clipboard");

const DECK_OBJECTS = [
  { id: "grid", type: "table", x: 60, y: 220, width: 600, height: 240, rotation: 0, z: 1,
    content: { rows: 3, columns: 3, headerRow: false, cells: [["a", "b", "c"], ["d", "", "f"], ["g", "h", "pear"]] } },
  { id: "root", type: "formula", x: 760, y: 60, width: 300, height: 200, rotation: 0, z: 2,
    content: { latex: "\\sqrt{\\frac{a}{b}}" }, style: { fontSize: 40 } },
  { id: "line", type: "text", x: 760, y: 300, width: 300, height: 80, rotation: 0, z: 3,
    content: { html: "<p>ab</p>" }, style: { fontSize: 40 } },
  { id: "bars", type: "chart", x: 760, y: 400, width: 400, height: 300, rotation: 0, z: 4,
    content: { chartType: "column", title: "Marks", categories: ["A", "B", "C"], series: [{ name: "Class", values: [1, 3, 2] }] } },
];

test("formulas, charts, table cells and find and replace in the host window", async (t) => {
  const host = await startEditor();
  t.after(() => host.stop());
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tarvo-host-tables-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const deck = await host.evaluate(`
    const documentData = TarvoSlidesEditor.getProjectSnapshot();
    documentData.metadata = { ...documentData.metadata, id: "tables-project", title: "Tables" };
    documentData.slides = [
      { ...documentData.slides[0], id: "first", name: "First", objects: ${JSON.stringify(DECK_OBJECTS)} },
      { ...documentData.slides[0], id: "second", name: "Second", objects: [{ id: "note", type: "text", x: 100, y: 100, width: 400, height: 80,
        rotation: 0, z: 1, content: { html: "<p>one pear, two pears</p>" } }] },
    ];
    return documentData;`);
  await openDocumentThroughHost(host, path.join(folder, "tables.tslid"), deck);
  await host.evaluate(`return TarvoSlidesEditor.execute("fit-canvas", {}).then(() => true);`);

  const cells = () => host.evaluate(`return TarvoSlidesEditor.getProjectSnapshot().slides[0].objects.find((item) => item.id === "grid").content;`);
  const centreOf = (selector) => until(() => host.evaluate(`const node = document.querySelector(${JSON.stringify(selector)});
    const box = node && node.getClientRects().length ? node.getBoundingClientRect() : null;
    return box && box.width > 0 ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null;`), { what: selector });
  const cell = (row, column) => `#canvas .table-cell[data-table-row="${row}"][data-table-column="${column}"]`;
  const pressCell = async (row, column, modifier = "") => {
    const point = await centreOf(cell(row, column));
    if (modifier) xdotool("keydown", modifier);
    clickAt(point);
    if (modifier) xdotool("keyup", modifier);
  };
  const selectedCells = `return [...document.querySelectorAll("#canvas .table-cell-range-selected")]
    .map((node) => node.dataset.tableRow + "." + node.dataset.tableColumn).join(" ");`;
  const selectionIs = (range) => until(async () => (await host.evaluate(selectedCells)) === range, { what: `the cells ${range} selected` })
    .catch(async (error) => {
      const seen = await host.evaluate(`return { cells: (() => { ${selectedCells} })(), editing: Boolean(document.querySelector("#canvas .inline-table-cell-editing")),
        focus: document.activeElement ? document.activeElement.id || document.activeElement.className : "" };`);
      throw new Error(`${error.message}; the page showed ${JSON.stringify(seen)}`);
    });

  await t.test("a radical over a fraction stands taller than a line of text, inside its box", async () => {
    const boxes = await until(() => host.evaluate(`
      const math = document.querySelector('#canvas .canvas-object[data-object-id="root"] math');
      const view = document.querySelector('#canvas .canvas-object[data-object-id="root"]');
      const paragraph = document.querySelector('#canvas .canvas-object[data-object-id="line"] p');
      if (!math || !paragraph) return null;
      const range = document.createRange();
      range.selectNodeContents(paragraph);
      const [formula, frame, text] = [math.getBoundingClientRect(), view.getBoundingClientRect(), range.getBoundingClientRect()];
      return formula.height > 0 && text.height > 0 ? { formula: formula.height, text: text.height, inside: formula.top >= frame.top - 1
        && formula.bottom <= frame.bottom + 1 && formula.left >= frame.left - 1 && formula.right <= frame.right + 1 } : null;`), { what: "the drawn formula" });
    assert.ok(boxes.formula > boxes.text * 1.3, `formula ${boxes.formula} px against a line of ${boxes.text} px`);
    assert.equal(boxes.inside, true);
  });

  await t.test("a new formula is fitted to what it shows, and a chart fills its box", async () => {
    assert.equal(await host.evaluate(`return TarvoSlidesEditor.insertObject("formula", {});`), true);
    const fitted = await until(() => host.evaluate(`
      const objects = TarvoSlidesEditor.getProjectSnapshot().slides[0].objects;
      const formula = objects.find((item) => item.type === "formula" && item.id !== "root");
      const math = formula && document.querySelector('#canvas .canvas-object[data-object-id="' + formula.id + '"] math');
      if (!math) return null;
      const box = math.getBoundingClientRect();
      const zoom = document.getElementById("canvas").getBoundingClientRect().width / 1280;
      return { width: formula.width, height: formula.height, shownWidth: box.width / zoom, shownHeight: box.height / zoom,
        natural: [formula.content.formulaNaturalWidth, formula.content.formulaNaturalHeight] };`), { what: "the new formula" });
    assert.ok(Math.abs(fitted.width - (fitted.shownWidth + 24)) <= 3, JSON.stringify(fitted));
    assert.ok(Math.abs(fitted.height - (fitted.shownHeight + 24)) <= 3, JSON.stringify(fitted));
    assert.deepEqual(fitted.natural, [fitted.width, fitted.height]);
    // A new formula opens its editor; cancelling it keeps the formula as inserted.
    await until(() => host.evaluate(`const cancel = document.querySelector(".formula-editor-dialog [data-dialog-action=cancel]");
      if (cancel) cancel.click();
      return Boolean(cancel);`), { what: "the new formula's editor" });
    await host.evaluate(`return TarvoSlidesEditor.execute("undo");`);

    const chart = await until(() => host.evaluate(`
      const view = document.querySelector('#canvas .canvas-object[data-object-id="bars"]');
      const svg = view && view.querySelector(".chart-content > svg");
      if (!svg) return null;
      const [outer, drawn] = [view.getBoundingClientRect(), svg.getBoundingClientRect()];
      return { viewBox: svg.getAttribute("viewBox"), width: drawn.width / outer.width, height: drawn.height / outer.height,
        shapes: svg.querySelectorAll("rect, path").length };`), { what: "the drawn chart" });
    assert.equal(chart.viewBox, "0 0 400 300");
    assert.ok(Math.abs(chart.width - 1) < 0.02 && Math.abs(chart.height - 1) < 0.02, JSON.stringify(chart));
    assert.ok(chart.shapes > 4, "bars and axes are drawn");
  });

  await t.test("cells are typed into, merged, split and filled from a tab-separated block", async () => {
    await pressCell(1, 1);
    await selectionIs("1.1");
    xdotool("type", "--delay", 40, "Zed");
    await until(async () => (await cells()).cells[1][1] === "Zed", { what: "the typed cell" });
    xdotool("key", "Tab");
    await until(() => host.evaluate(`return document.activeElement && document.activeElement.matches(${JSON.stringify(cell(1, 2))});`),
      { what: "the next cell being typed into" });
    xdotool("type", "--delay", 40, "Q");
    xdotool("key", "Escape");
    await until(async () => (await cells()).cells[1][2] === "fQ", { what: "the second typed cell" });
    await until(() => host.evaluate(`return !document.querySelector("#canvas .inline-table-cell-editing");`), { what: "the finished edit" });

    await pressCell(1, 1);
    await selectionIs("1.1");
    await pressCell(1, 2, "shift");
    await selectionIs("1.1 1.2");
    clickAt(await centreOf("[data-floating-table-toolbar] [data-table-merge]"));
    await until(async () => (await cells()).mergedCells.length === 1, { what: "the merged cells" });
    const merged = await cells();
    assert.deepEqual(merged.mergedCells, [{ row: 1, column: 1, rowSpan: 1, columnSpan: 2 }]);
    assert.equal(merged.cells[1][1], "Zed\nfQ");
    clickAt(await centreOf("[data-floating-table-toolbar] [data-table-split]"));
    await until(async () => (await cells()).mergedCells.length === 0, { what: "the split cells" });

    const stop = await offer("UTF8_STRING", "1\t2\n3\t4\n");
    t.after(stop);
    // Row 0 may lie under the toolbar, which stays pinned under the ruler when the table is near the top.
    await pressCell(2, 0);
    await selectionIs("2.0");
    xdotool("key", "ctrl+v");
    await until(async () => (await cells()).rows === 4, { what: "the pasted block" });
    const pasted = await cells();
    assert.deepEqual(pasted.cells.slice(2).map((row) => row.slice(0, 2)), [["1", "2"], ["3", "4"]]);
    assert.equal(pasted.cells[2][2], "pear");
  });

  await t.test("the table toolbar hides under a dialog and comes back after it", async () => {
    const shown = () => host.evaluate(`const toolbar = document.querySelector("[data-floating-table-toolbar]");
      return toolbar ? getComputedStyle(toolbar).display : "missing";`);
    await until(async () => (await shown()) === "flex", { what: "the table toolbar" });
    await host.evaluate(`return TarvoSlidesEditor.execute("go-to").then(() => true);`);
    await until(() => host.evaluate(`return document.activeElement && document.activeElement.id === "textInputDialogInput";`), { what: "the Go To dialog" });
    assert.equal(await shown(), "none");
    xdotool("key", "Escape");
    await until(async () => (await shown()) === "flex", { what: "the toolbar after the dialog" });
  });

  await t.test("Find steps to a hit on another slide, Replace All replaces every hit, Go To moves back", async () => {
    await host.evaluate(`return TarvoSlidesEditor.execute("replace").then(() => true);`);
    await until(() => host.evaluate(`return document.activeElement && document.activeElement.id === "presentationFindInput";`), { what: "the find field" });
    xdotool("type", "--delay", 40, "pear");
    xdotool("key", "Return");
    await until(() => host.evaluate(`return document.getElementById("presentationFindStatus").textContent === "1 / 3";`), { what: "the first hit" });
    xdotool("key", "Return");
    await until(() => host.evaluate(`return document.getElementById("presentationFindStatus").textContent === "2 / 3"
      && Boolean(document.querySelector('#canvas .canvas-object.selected[data-object-id="note"]'));`), { what: "the hit on the second slide" });
    await host.evaluate(`document.getElementById("presentationReplaceInput").value = "plum"; return true;`);
    clickAt(await centreOf("#presentationReplaceAll"));
    await until(() => host.evaluate(`return [...document.querySelectorAll("#toastRegion .toast")].some((toast) => toast.textContent === "Replace All: 3");`),
      { what: "the Replace All count" });
    const texts = await host.evaluate(`const data = TarvoSlidesEditor.getProjectSnapshot();
      return [data.slides[0].objects.find((item) => item.id === "grid").content.cells[2][2], data.slides[1].objects[0].content.text];`);
    assert.deepEqual(texts, ["plum", "one plum, two plums"]);
    await until(() => host.evaluate(`const scene = document.querySelector('#slidesList .slide-card[data-slide-id="first"] .slide-thumb-scene');
      return Boolean(scene && scene.textContent.includes("plum") && !scene.textContent.includes("pear"));`), { what: "the other slide's card drawn after the frame" });
    clickAt(await centreOf("#presentationFindClose"));
    // The click focuses the close button on its way: Go To opened before it lands would lose its field to it.
    await until(() => host.evaluate(`return document.getElementById("presentationFindPanel").classList.contains("hidden");`),
      { what: "the find panel closed" });

    await host.evaluate(`return TarvoSlidesEditor.execute("go-to").then(() => true);`);
    await until(() => host.evaluate(`return document.activeElement && document.activeElement.id === "textInputDialogInput";`), { what: "the Go To dialog" });
    xdotool("key", "ctrl+a");
    xdotool("type", "1");
    xdotool("key", "Return");
    await until(() => host.evaluate(`return Boolean(document.querySelector('#canvas .canvas-object[data-object-id="grid"]'));`), { what: "the first slide" });
  });
});
