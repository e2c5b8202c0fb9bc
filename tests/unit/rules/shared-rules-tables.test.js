"use strict";
// The table model: grid limits, track sizes, merges, navigation and the resolved cell style.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFragments } = require("../support/page-loader");

const rules = loadFragments("editor/assets/js/app", ["11-rule-support.js", "14-tables.js", "20-fonts.js", "22-values.js"], [
  "normalizeTableContent", "resizeTableContent", "normalizeTableTrackSizes", "normalizeTableCellStyle",
  "tableCellAnchorPosition", "tableCellIsCovered", "expandTableBoundsForMerges", "tableVisibleCellPositions",
  "tableNextVisibleCell", "tableArrowVisibleCell", "tableCellBaseStyle", "tableResolvedCellStyle"]);
const json = (value) => JSON.stringify(value);
const rounded = (list) => list.map((value) => Math.round(value * 1000) / 1000);

test("grid size is held to 1-30 rows and 1-12 columns; cells are cut, padded and turned into text", () => {
  const cases = [[{ rows: 50, columns: 20 }, 30, 12], [{ rows: 0, columns: 5 }, 1, 5], [{ rows: "x", columns: null }, 4, 4], [{ rows: 2.6, columns: -3 }, 3, 1]];
  for (const [input, rows, columns] of cases) {
    const table = rules.normalizeTableContent(input);
    assert.equal(table.rows, rows, json(input));
    assert.equal(table.columns, columns, json(input));
    assert.equal(table.cells.length, rows);
    assert.ok(table.cells.every((line) => line.length === columns));
    assert.equal(table.columnWidths.length, columns);
  }
  const table = rules.normalizeTableContent({ rows: 2, columns: 2, cells: [[1, null, "extra"], "nope", ["lost"]], headerRow: 0 });
  assert.equal(json(table.cells), json([["1", ""], ["", ""]]));
  assert.equal(table.headerRow, true);
  assert.equal(rules.normalizeTableContent({ headerRow: false }).headerRow, false);
});

test("track sizes: missing tracks take the mean, tiny or negative ones the smallest share", () => {
  assert.equal(json(rounded(rules.normalizeTableTrackSizes([1, 1, 2], 4))), json([18.75, 18.75, 37.5, 25]));
  assert.equal(json(rounded(rules.normalizeTableTrackSizes([0, -5, 9.8], 3))), json([1, 1, 98]));
  assert.equal(json(rules.normalizeTableTrackSizes(null, 2)), json([50, 50]));
  assert.equal(json(rules.normalizeTableTrackSizes([30, 70, 50], 2)), json([30, 70]));
  const thirds = rules.normalizeTableTrackSizes([1, 1, 1], 3);
  assert.equal(json(rules.normalizeTableTrackSizes(thirds, 3)), json(thirds), "normalising settled sizes again changes nothing");
});

test("merged areas: first of overlapping areas wins, areas are cut at the grid, 1 x 1 dropped, sorted", () => {
  const merges = rules.normalizeTableContent({ rows: 4, columns: 4, mergedCells: [
    { row: 2, column: 2, rowSpan: 9, columnSpan: 9 }, { row: 0, column: 0, rowSpan: 2, columnSpan: 2 },
    { row: 1, column: 1, rowSpan: 2, columnSpan: 1 }, { row: 3, column: 0, rowSpan: 1, columnSpan: 1 }, "bad", null,
  ] }).mergedCells;
  assert.equal(json(merges), json([{ row: 0, column: 0, rowSpan: 2, columnSpan: 2 }, { row: 2, column: 2, rowSpan: 2, columnSpan: 2 }]));
  const content = { rows: 3, columns: 4, mergedCells: merges };
  assert.equal(rules.tableCellIsCovered(content, 1, 1), true);
  assert.equal(rules.tableCellIsCovered(content, 0, 0), false);
  assert.equal(json(rules.tableCellAnchorPosition(content, 1, 1)), json({ row: 0, column: 0, merge: merges[0] }));
  assert.equal(json(rules.expandTableBoundsForMerges(content, { rowStart: 1, rowEnd: 2, columnStart: 1, columnEnd: 2 })),
    json({ rowStart: 0, rowEnd: 3, columnStart: 0, columnEnd: 3, rowCount: 4, columnCount: 4 }));
});

test("navigation moves between visible cells with wrap-around", () => {
  const content = rules.normalizeTableContent({ rows: 3, columns: 4, mergedCells: [{ row: 0, column: 1, rowSpan: 2, columnSpan: 2 }] });
  assert.equal(rules.tableVisibleCellPositions(content).length, 9);
  const arrows = [
    [0, 1, "ArrowRight", 0, 3], [1, 2, "ArrowRight", 0, 3], [0, 3, "ArrowRight", 0, 0], [0, 0, "ArrowRight", 0, 1],
    [0, 3, "ArrowLeft", 0, 1], [0, 0, "ArrowLeft", 0, 3], [1, 1, "ArrowDown", 2, 1], [2, 2, "ArrowUp", 0, 1], [0, 0, "ArrowUp", 2, 0],
  ];
  for (const [row, column, key, toRow, toColumn] of arrows) {
    assert.equal(json(rules.tableArrowVisibleCell(content, row, column, key)), json({ row: toRow, column: toColumn }), `${row},${column} ${key}`);
  }
  assert.equal(json(rules.tableNextVisibleCell(content, 2, 3, 1)), json({ row: 0, column: 0 }));
  assert.equal(json(rules.tableNextVisibleCell(content, 0, 0, -1)), json({ row: 2, column: 3 }));
  assert.equal(json(rules.tableNextVisibleCell(content, 1, 2, 1)), json({ row: 0, column: 3 }));
  assert.equal(json(rules.tableNextVisibleCell(content, 0, 3, 1)), json({ row: 1, column: 0 }));
});

test("resizing keeps the ratio of the remaining tracks and drops the other cells", () => {
  const table = rules.normalizeTableContent({ rows: 2, columns: 4, columnWidths: [10, 30, 30, 30], cells: [["a", "b", "c", "d"], ["e", "f", "g", "h"]] });
  rules.resizeTableContent(table, 2, 2);
  assert.equal(json(rounded(table.columnWidths)), json([25, 75]));
  assert.equal(json(table.cells), json([["a", "b"], ["e", "f"]]));
  rules.resizeTableContent(table, 40, 3);
  assert.equal(table.rows, 30);
  assert.equal(json(rounded(table.columnWidths)), json([16.667, 50, 33.333]));
});

test("cell styles: only given keys survive, normalised; the header row is bold on the header background", () => {
  assert.equal(json(rules.normalizeTableCellStyle({ fontSize: "x", paddingTop: 500, borderLeftWidth: "bad", borderLeftStyle: "groove",
    textAlign: "justify", color: "", unknown: 1, fontStyle: "italic" })),
  json({ fontSize: 18, fontStyle: "italic", textAlign: "left", paddingTop: 80, borderLeftWidth: 1, borderLeftStyle: "solid" }));
  const object = { style: { headerBackground: "#123456", color: "#222222", fontWeight: "300", cellPadding: 99, borderWidth: 40 },
    content: { rows: 2, columns: 2, cellStyles: [[{}, {}], [{ background: "#ff0000" }, {}]] } };
  const header = rules.tableResolvedCellStyle(object, 0, 1);
  assert.equal(header.fontWeight, "700");
  assert.equal(header.background, "#123456");
  assert.equal(header.paddingLeft, 80);
  assert.equal(header.borderTopWidth, 12);
  const body = rules.tableResolvedCellStyle(object, 1, 0);
  assert.equal(body.fontWeight, "300");
  assert.equal(body.background, "#ff0000");
  assert.equal(body.color, "#222222");
  object.content.headerRow = false;
  assert.equal(rules.tableResolvedCellStyle(object, 0, 1).fontWeight, "300");
  const cell = rules.window.document.createElement("td");
  rules.window.TarvoObjectKinds.styleTableCell(cell, { ...body, borderTopWidth: 0, borderLeftStyle: "dashed" });
  assert.equal(cell.style.borderTopColor, "rgb(207, 216, 211)");
  assert.equal(cell.style.borderLeftStyle, "dashed");
  assert.equal(cell.style.paddingTop, "80px");
});
