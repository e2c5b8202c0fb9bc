"use strict";
// Table editing on the editor page's fragments in jsdom: the structure operations with their limits,
// merges, the tab-separated clipboard, cell formatting presets, the selection label and the cell
// presses on the canvas.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadEditorApp } = require("../support/editor-app");

const app = loadEditorApp();
// Drawing is the slow part in jsdom: only the cases that press, type or read the toolbar draw the canvas.
app.run("installEditorSeams({ renderAll: () => { if (window.drawTables) renderAll(); } })");
const run = (code, value) => {
  const answer = app.run(code, value);
  return answer && typeof answer === "object" && !(answer instanceof app.window.Node) ? JSON.parse(JSON.stringify(answer)) : answer;
};

// A one-slide document holding one table "t" with the given content, selected from (r0, c0) to (r1, c1).
function freshTable(content, range = [0, 0, 0, 0], draw = false) {
  app.window.drawTables = draw;
  run("loadProjectData(createBlankProject())");
  run(`(() => {
    const table = Object.assign(defaultObject("table"), { id: "t", content: value.content });
    normalizeTableContent(table.content);
    currentSlide().objects = [table];
    resetHistory();
    clearSelection();
    if (window.drawTables) renderAll();
    setTableCellRange("t", ...value.range, { render: window.drawTables });
  })()`, { content, range });
  app.toasts.length = 0;
}

const table = () => run("normalizeTableContent(currentSlide().objects[0].content)");
const steps = () => run("history.length");
const grid = (rows, columns, fill = (row, column) => `${row}.${column}`) => ({
  rows, columns, cells: Array.from({ length: rows }, (_, row) => Array.from({ length: columns }, (_, column) => fill(row, column))),
});

test("row and column limits refuse with their sentence and change nothing", () => {
  const cases = [
    ["insertTableRow(currentSlide().objects[0], 0, 'below')", grid(30, 2), "A table can contain up to 30 rows."],
    ["insertTableColumn(currentSlide().objects[0], 0, 'right')", grid(2, 12), "A table can contain up to 12 columns."],
    ["deleteSelectedTableRows()", grid(3, 2), "A table must contain at least one row.", [0, 0, 2, 1]],
    ["deleteSelectedTableColumns()", grid(2, 3), "A table must contain at least one column.", [0, 0, 1, 2]],
  ];
  for (const [call, content, sentence, range] of cases) {
    freshTable(content, range);
    const before = table();
    assert.equal(run(call), false, call);
    assert.deepEqual(table(), before, call);
    assert.equal(steps(), 1, call);
    assert.deepEqual(app.toasts, [{ message: sentence, kind: "error" }], call);
  }
});

test("inserting a row splits the reference row's height, shifts merges below and grows those across it", () => {
  const content = { ...grid(3, 2), rowHeights: [20, 40, 40], mergedCells: [{ row: 0, column: 0, rowSpan: 2, columnSpan: 1 }, { row: 2, column: 0, rowSpan: 1, columnSpan: 2 }] };
  freshTable(content, [1, 1, 1, 1]);
  assert.equal(run("insertTableRow(currentSlide().objects[0], 0, 'below')"), true);
  const after = table();
  assert.equal(after.rows, 4);
  assert.deepEqual(after.rowHeights, [10, 10, 40, 40]);
  assert.deepEqual(after.cells[1], ["", ""]);
  assert.deepEqual(after.mergedCells, [{ row: 0, column: 0, rowSpan: 3, columnSpan: 1 }, { row: 3, column: 0, rowSpan: 1, columnSpan: 2 }]);
  assert.deepEqual(run("[tableCellSelection.row, tableCellSelection.column]"), [1, 1]);
  assert.equal(steps(), 2);
});

test("deleting the first row of a merge over rows 0-1 keeps its text and leaves no merge", () => {
  const content = { ...grid(3, 2), mergedCells: [{ row: 0, column: 0, rowSpan: 2, columnSpan: 1 }] };
  content.cells[0][0] = "kept";
  content.cells[1][0] = "";
  freshTable(content, [0, 1, 0, 1]);
  assert.equal(run("deleteSelectedTableRows()"), true);
  const after = table();
  assert.equal(after.rows, 2);
  assert.deepEqual(after.cells, [["kept", "1.1"], ["2.0", "2.1"]]);
  assert.deepEqual(after.mergedCells, []);
  assert.equal(steps(), 2);
});

test("deleting columns inside a wide merge shrinks it, and a merge to the right moves left", () => {
  const content = { ...grid(2, 5), mergedCells: [{ row: 0, column: 0, rowSpan: 1, columnSpan: 3 }, { row: 0, column: 3, rowSpan: 2, columnSpan: 2 }] };
  freshTable(content, [1, 1, 1, 1]);
  assert.equal(run("deleteSelectedTableColumns()"), true);
  assert.deepEqual(table().mergedCells, [{ row: 0, column: 0, rowSpan: 1, columnSpan: 2 }, { row: 0, column: 2, rowSpan: 2, columnSpan: 2 }]);
  assert.equal(table().columns, 4);
});

test("merging joins the non-empty texts by line feeds; splitting keeps the anchor's text", () => {
  freshTable({ rows: 1, columns: 3, cells: [["a", "", "b"]], cellStyles: [[{}, { color: "red" }, {}]] }, [0, 0, 0, 2]);
  assert.equal(run("canMergeSelectedTableCells()"), true);
  assert.equal(run("mergeSelectedTableCells()"), true);
  const merged = table();
  assert.deepEqual(merged.cells, [["a\nb", "", ""]]);
  assert.deepEqual(merged.cellStyles[0][1], {});
  assert.deepEqual(merged.mergedCells, [{ row: 0, column: 0, rowSpan: 1, columnSpan: 3 }]);
  assert.equal(run("canSplitSelectedTableCells()"), true);
  assert.equal(run("splitSelectedTableCells()"), true);
  assert.deepEqual(table().mergedCells, []);
  assert.deepEqual(table().cells, [["a\nb", "", ""]]);
  assert.equal(run("canSplitSelectedTableCells()"), false);
  assert.equal(steps(), 3);
});

test("pasting tab-separated text grows the table up to its limits and drops what does not fit", () => {
  freshTable(grid(11, 4), [10, 2, 10, 2]);
  run("pasteTableText(currentSlide().objects[0], 10, 2, value)", "a\tb\tc\r\nd\te\tf\ng\th\ti\n");
  const grown = table();
  assert.deepEqual([grown.rows, grown.columns], [13, 5]);
  assert.deepEqual(grown.cells.slice(10).map((row) => row.slice(2)), [["a", "b", "c"], ["d", "e", "f"], ["g", "h", "i"]]);
  assert.deepEqual(grown.rowHeights.length, 13);

  freshTable(grid(29, 11), [28, 10, 28, 10]);
  run("pasteTableText(currentSlide().objects[0], 28, 10, value)", "1\t2\t3\n4\t5\t6\n7\t8\t9");
  const capped = table();
  assert.deepEqual([capped.rows, capped.columns], [30, 12]);
  assert.deepEqual([capped.cells[29][11], capped.cells[28][10]], ["5", "1"]);
});

test("copying a 2 x 2 selection gives two lines of two tab-separated values", () => {
  freshTable(grid(3, 3), [1, 2, 0, 1]);
  assert.equal(run("tableSelectionText(currentSlide().objects[0])"), "0.1\t0.2\n1.1\t1.2");
});

test("selection labels letter columns past Z", () => {
  const label = (selection) => run("tableSelectionLabel(value, null)", selection);
  assert.equal(label({ anchorRow: 0, anchorColumn: 26, row: 1, column: 27, endRow: 1, endColumn: 27 }), "AA1:AB2");
  assert.equal(label({ anchorRow: 4, anchorColumn: 2, row: 4, column: 2, endRow: 4, endColumn: 2 }), "C5");
  assert.deepEqual([0, 25, 26, 51, 52, 701, 702].map((index) => run("tableColumnLabel(value)", index)), ["A", "Z", "AA", "AZ", "BA", "ZZ", "AAA"]);
});

test("a cell selection's ends move to the anchors of their merged areas", () => {
  freshTable({ ...grid(3, 3), mergedCells: [{ row: 1, column: 1, rowSpan: 2, columnSpan: 2 }] }, [0, 0, 2, 2]);
  assert.deepEqual(run("[tableCellSelection.endRow, tableCellSelection.endColumn, tableCellSelection.anchorRow]"), [1, 1, 0]);
});

test("border presets switch each side on or off against the selection's outline", () => {
  const sides = (cell) => ["Top", "Right", "Bottom", "Left"].map((side) => `${cell[`border${side}Width`]}/${cell[`border${side}Style`]}`).join(" ");
  const cases = [
    ["inner", [1, 1, 1, 1], { "1.1": "0/none 0/none 0/none 0/none" }],
    ["outer", [0, 0, 1, 1], { "0.0": "1/solid 0/none 0/none 1/solid", "1.1": "0/none 1/solid 1/solid 0/none" }],
    ["top", [0, 0, 1, 0], { "0.0": "1/solid 0/none 0/none 0/none", "1.0": "1/solid 0/none 0/none 0/none" }],
    ["all", [2, 2, 2, 2], { "2.2": "1/solid 1/solid 1/solid 1/solid" }],
  ];
  for (const [preset, range, expected] of cases) {
    freshTable(grid(3, 3), range);
    assert.equal(run("setSelectedTableCellBorderPreset(currentSlide().objects[0], value)", preset), true);
    const styles = table().cellStyles;
    for (const [cell, text] of Object.entries(expected)) {
      const [row, column] = cell.split(".").map(Number);
      assert.equal(sides(styles[row][column]), text, `${preset} ${cell}`);
    }
    assert.equal(steps(), 2, preset);
  }
});

test("the toolbar's common value is null for a mixed selection and toggles bold from it", () => {
  const content = grid(2, 2);
  content.cellStyles = [[{}, {}], [{ fontWeight: "700" }, {}]];
  content.headerRow = false;
  freshTable(content, [1, 0, 1, 1], true);
  const tableObject = "currentSlide().objects[0]";
  assert.equal(run(`tableSelectionCommonCellValue(${tableObject}, "fontWeight")`), null);
  assert.equal(run(`tableToolbarValue(${tableObject}, "fontWeight")`), "400");
  run("refreshTableCellToolbar()");
  const toolbar = app.window.document.querySelector("[data-floating-table-toolbar]");
  assert.ok(toolbar, "the toolbar is on the page");
  assert.equal(toolbar.querySelector("[data-table-indicator]").textContent, "A2:B2");
  toolbar.querySelector('[data-table-format="bold"]').click();
  assert.deepEqual(table().cellStyles[1].map((style) => style.fontWeight), ["700", "700"]);
});

test("the cell menu disables what cannot act and runs the chosen action on the remembered cells", () => {
  freshTable(grid(3, 2), [0, 0, 2, 0], true);
  const menu = app.window.document.getElementById("tableCellContextMenu");
  const item = (action) => menu.querySelector(`[data-table-cell-action="${action}"]`);
  run("showTableCellContextMenu({ clientX: 20, clientY: 20 }, currentSlide().objects[0], 0, 0)");
  assert.equal(menu.classList.contains("hidden"), false);
  assert.deepEqual(["delete-row", "delete-column", "distribute-rows", "distribute-columns", "merge-cells", "split-cells"]
    .map((action) => item(action).disabled), [true, false, false, true, false, true]);
  item("insert-column-right").click();
  assert.equal(menu.classList.contains("hidden"), true);
  assert.equal(table().columns, 3);
  assert.deepEqual(table().cells.map((row) => row[1]), ["", "", ""]);
});

test("a right-click on another cell while one is typed into opens the menu on the clicked cell and keeps it selected", async () => {
  freshTable(grid(3, 3), [0, 0, 0, 0], true);
  run("beginTableCellEdit('t', 0, 0)");
  const doc = app.window.document;
  const cell = (row, column) => doc.querySelector(`#canvas .table-cell[data-table-row="${row}"][data-table-column="${column}"]`);
  const typed = cell(0, 0);
  typed.textContent = "kept";
  typed.dispatchEvent(new app.window.Event("input"));
  cell(2, 1).dispatchEvent(new app.window.MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 30, clientY: 30 }));
  // The typed cell's blur comes a turn later, as it does in the engine.
  typed.dispatchEvent(new app.window.FocusEvent("blur"));
  await new Promise((resolve) => setTimeout(resolve, 20));
  assert.deepEqual(run("[tableCellEdit, tableCellSelection.row, tableCellSelection.column, tableCellContext.row, tableCellContext.column]"), [null, 2, 1, 2, 1]);
  assert.equal(table().cells[0][0], "kept");
  run("hideTableCellContextMenu()");
});

test("presses on cells select, extend with Shift, drag a range, and a second press types into the cell", () => {
  freshTable(grid(3, 3), [0, 0, 0, 0], true);
  run("clearSelection(); renderAll()");
  const doc = app.window.document;
  const cell = (row, column) => doc.querySelector(`#canvas .table-cell[data-table-row="${row}"][data-table-column="${column}"]`);
  const press = (target, keys = {}) => run("handleCanvasPointerDown(value)", { pointerId: 1, button: 0, clientX: 5, clientY: 5, target, preventDefault() {}, ...keys });
  const release = () => run("handleCanvasPointerUp(value)", { pointerId: 1, button: 0, clientX: 5, clientY: 5 });
  const selection = () => run("[tableCellSelection.anchorRow, tableCellSelection.anchorColumn, tableCellSelection.endRow, tableCellSelection.endColumn]");
  press(cell(1, 1));
  release();
  assert.deepEqual(selection(), [1, 1, 1, 1]);
  assert.deepEqual(run("[...selectedObjectIds]"), ["t"]);
  press(cell(2, 2), { shiftKey: true });
  release();
  assert.deepEqual(selection(), [1, 1, 2, 2]);
  press(cell(0, 0));
  app.window.document.elementsFromPoint = () => [cell(1, 2)];
  run("handleCanvasPointerMove(value)", { pointerId: 1, clientX: 40, clientY: 40 });
  release();
  assert.deepEqual(selection(), [0, 0, 1, 2]);
  press(cell(2, 0));
  release();
  press(cell(2, 0));
  assert.deepEqual(run("tableCellEdit"), { objectId: "t", row: 2, column: 0 });
  assert.equal(cell(2, 0).getAttribute("contenteditable"), "true");
  cell(2, 0).textContent = "typed";
  cell(2, 0).dispatchEvent(new app.window.Event("input"));
  assert.equal(table().cells[2][0], "typed");
  run("finishTableCellEdit(true)");
  assert.equal(run("tableCellEdit"), null);
  assert.equal(steps(), 2);
});

test("letters typed into a selected cell before it takes the focus all land in it, in order", () => {
  freshTable(grid(2, 2), [1, 1, 1, 1], true);
  run("setSelection(['t'], 't'); setTableCellRange('t', 1, 1, 1, 1, { render: true })");
  const key = (letter) => app.window.document.body.dispatchEvent(new app.window.KeyboardEvent("keydown", { key: letter, bubbles: true, cancelable: true }));
  // The cell is focused on the next frame; these keys all come before it.
  for (const letter of "Zed") key(letter);
  assert.equal(table().cells[1][1], "Zed");
  assert.deepEqual(run("tableCellEdit"), { objectId: "t", row: 1, column: 1 });
  // Tab, too, before the focus has come: the next cell is typed into.
  key("Tab");
  assert.deepEqual(run("tableCellEdit"), { objectId: "t", row: 0, column: 0 }, "from the last cell Tab wraps to the first");
  run("finishTableCellEdit(true)");
});

test("dragging a track boundary moves the share between two tracks; the outer edge grows the table", () => {
  freshTable({ ...grid(2, 2), columnWidths: [50, 50] });
  const drag = (axis, index, terminal, dx, dy) => run(`(() => {
    const table = currentSlide().objects[0];
    Object.assign(table, { x: 100, y: 100, width: 400, height: 200, rotation: value.rotation || 0 });
    const content = normalizeTableContent(table.content);
    content.columnWidths = [50, 50];
    content.rowHeights = [50, 50];
    const initial = { tracks: [50, 50], width: 400, height: 200, x: 100, y: 100 };
    resizeTableTrack(table, value.axis, value.index, value.terminal, initial, value.dx, value.dy);
    return { tracks: value.axis === "column" ? content.columnWidths : content.rowHeights, box: [table.x, table.y, table.width, table.height] };
  })()`, { axis, index, terminal, dx, dy });
  assert.deepEqual(drag("column", 0, false, 40, 0), { tracks: [60, 40], box: [100, 100, 400, 200] });
  assert.deepEqual(drag("column", 0, false, -400, 0).tracks, [5, 95], "a track keeps at least 20 px");
  assert.deepEqual(drag("column", 1, true, 100, 0), { tracks: [40, 60], box: [100, 100, 500, 200] });
  assert.deepEqual(drag("row", 1, true, 0, -500), { tracks: [100 * 100 / 118, 100 * 18 / 118], box: [100, 100, 400, 118] });
});
