// Table model: normalising table content (grid size, cells, cell styles, track sizes, merged areas),
// merge geometry (anchors, covered and visible cells), keyboard navigation targets and the resolved
// style of each cell, shared by the document model, the canvas and table editing.

const { TABLE_MAX_ROWS, TABLE_MAX_COLUMNS, TABLE_BORDER_SIDES, tableCellBaseStyle } = objectKinds;

// The table content rules are the object kinds', with the editor's font catalogue for cell fonts.
function normalizeTableContent(content) {
  return objectKinds.normaliseTableContent(content, normalizeFontFamilyName);
}

function normalizeTableTrackSizes(values, count) {
  return objectKinds.normaliseTableTrackSizes(values, count);
}

function normalizeTableCellStyle(value) {
  return objectKinds.normaliseTableCellStyle(value, normalizeFontFamilyName);
}

function resizeTableContent(content, rows, columns) {
  const table = ruleIsRecord(content) ? content : {};
  const oldRows = Math.max(1, Math.round(ruleNumber(table.rows, 4)));
  const oldColumns = Math.max(1, Math.round(ruleNumber(table.columns, 4)));
  const oldHeights = normalizeTableTrackSizes(table.rowHeights, oldRows);
  const oldWidths = normalizeTableTrackSizes(table.columnWidths, oldColumns);
  table.rows = objectKinds.tableGridSize(rows, TABLE_MAX_ROWS);
  table.columns = objectKinds.tableGridSize(columns, TABLE_MAX_COLUMNS);
  table.rowHeights = normalizeTableTrackSizes(oldHeights, table.rows);
  table.columnWidths = normalizeTableTrackSizes(oldWidths, table.columns);
  return normalizeTableContent(table);
}

function tableMergeContaining(content, row, column) {
  const merges = ruleIsRecord(content) && Array.isArray(content.mergedCells) ? content.mergedCells : [];
  return merges.find((merge) => row >= merge.row && row < merge.row + merge.rowSpan
    && column >= merge.column && column < merge.column + merge.columnSpan) || null;
}

function tableCellAnchorPosition(content, row, column) {
  const merge = tableMergeContaining(content, row, column);
  return merge ? { row: merge.row, column: merge.column, merge } : { row, column, merge: null };
}

function tableCellIsCovered(content, row, column) {
  const merge = tableMergeContaining(content, row, column);
  return Boolean(merge) && (merge.row !== row || merge.column !== column);
}

function tableMergeIntersectsBounds(merge, bounds) {
  return merge.row <= bounds.rowEnd && merge.row + merge.rowSpan - 1 >= bounds.rowStart
    && merge.column <= bounds.columnEnd && merge.column + merge.columnSpan - 1 >= bounds.columnStart;
}

function expandTableBoundsForMerges(content, bounds) {
  const result = { rowStart: bounds.rowStart, rowEnd: bounds.rowEnd, columnStart: bounds.columnStart, columnEnd: bounds.columnEnd };
  const merges = ruleIsRecord(content) && Array.isArray(content.mergedCells) ? content.mergedCells : [];
  let changed = true;
  while (changed) {
    changed = false;
    for (const merge of merges) {
      if (!tableMergeIntersectsBounds(merge, result)) continue;
      const area = tableMergeBounds(merge);
      for (const [key, pick] of [["rowStart", Math.min], ["rowEnd", Math.max], ["columnStart", Math.min], ["columnEnd", Math.max]]) {
        const value = pick(result[key], area[key]);
        if (value !== result[key]) { result[key] = value; changed = true; }
      }
    }
  }
  result.rowCount = result.rowEnd - result.rowStart + 1;
  result.columnCount = result.columnEnd - result.columnStart + 1;
  return result;
}

function tableVisibleCellPositions(content) {
  const rows = Math.max(1, Math.round(ruleNumber(content && content.rows, 1)));
  const columns = Math.max(1, Math.round(ruleNumber(content && content.columns, 1)));
  const cells = [];
  for (let row = 0; row < rows; row += 1) {
    for (let column = 0; column < columns; column += 1) {
      if (!tableCellIsCovered(content, row, column)) cells.push({ row, column });
    }
  }
  return cells;
}

function tableNextVisibleCell(content, row, column, delta) {
  const cells = tableVisibleCellPositions(content);
  if (!cells.length) return { row: 0, column: 0 };
  const anchor = tableCellAnchorPosition(content, row, column);
  const found = cells.findIndex((cell) => cell.row === anchor.row && cell.column === anchor.column);
  const index = found < 0 ? 0 : found;
  const step = delta < 0 ? -1 : 1;
  const next = cells[(index + step + cells.length) % cells.length];
  return { row: next.row, column: next.column };
}

function tableArrowVisibleCell(content, row, column, key) {
  const rows = Math.max(1, Math.round(ruleNumber(content && content.rows, 1)));
  const columns = Math.max(1, Math.round(ruleNumber(content && content.columns, 1)));
  const anchor = tableCellAnchorPosition(content, row, column);
  const rowSpan = anchor.merge ? anchor.merge.rowSpan : 1;
  const columnSpan = anchor.merge ? anchor.merge.columnSpan : 1;
  let targetRow = anchor.row;
  let targetColumn = anchor.column;
  if (key === "ArrowRight") targetColumn = (anchor.column + columnSpan) % columns;
  else if (key === "ArrowLeft") targetColumn = (anchor.column - 1 + columns) % columns;
  else if (key === "ArrowDown") targetRow = (anchor.row + rowSpan) % rows;
  else if (key === "ArrowUp") targetRow = (anchor.row - 1 + rows) % rows;
  const target = tableCellAnchorPosition(content, targetRow, targetColumn);
  return { row: target.row, column: target.column };
}

// The style a cell is drawn in, of a table whose content may not be normalised yet.
function tableResolvedCellStyle(object, row, column) {
  normalizeTableContent(ruleIsRecord(object && object.content) ? object.content : {});
  return objectKinds.tableCellStyle(object, row, column);
}

// ---- helpers

function tableMergeBounds(merge) {
  return {
    rowStart: merge.row, rowEnd: merge.row + merge.rowSpan - 1,
    columnStart: merge.column, columnEnd: merge.column + merge.columnSpan - 1,
  };
}
