// Table model: normalising table content (grid size, cells, cell styles, track sizes, merged areas),
// merge geometry (anchors, covered and visible cells), keyboard navigation targets and the resolved
// style of each cell, shared by the document model, the canvas and table editing.

const { TABLE_MAX_ROWS, TABLE_MAX_COLUMNS, TABLE_BORDER_SIDES } = objectKinds;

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

// The base style depends on the row only (the header row); the column is accepted for symmetry.
function tableCellBaseStyle(object, row) {
  const style = ruleIsRecord(object && object.style) ? object.style : {};
  const content = ruleIsRecord(object && object.content) ? object.content : {};
  const header = row === 0 && content.headerRow !== false;
  const textColor = style.color || "#17202a";
  const padding = ruleClamp(ruleNumber(style.cellPadding, 10), 0, 80);
  const borderWidth = ruleClamp(ruleNumber(style.borderWidth, 1), 0, 12);
  const borderColor = style.borderColor || "#cfd8d3";
  const base = {
    fontFamily: normalizeFontFamilyName(style.fontFamily || typographyDefaults().fontFamily),
    fontSize: ruleClamp(ruleNumber(style.fontSize, 18), 8, 240),
    color: header ? style.headerColor || textColor : textColor,
    background: header ? style.headerBackground || "#eef4f1" : style.background || "#ffffff",
    fontWeight: header ? "700" : String(style.fontWeight || "400"),
    fontStyle: "normal",
    textDecoration: "none",
    textAlign: ruleChoice(style.textAlign, ["left", "center", "right"], "left"),
    verticalAlign: "middle",
  };
  for (const side of TABLE_BORDER_SIDES) {
    base[`padding${side}`] = padding;
    base[`border${side}Width`] = borderWidth;
    base[`border${side}Color`] = borderColor;
    base[`border${side}Style`] = "solid";
  }
  return base;
}

function tableResolvedCellStyle(object, row, column) {
  return tableResolvedCellStyleIn(object, normalizeTableContent(ruleIsRecord(object && object.content) ? object.content : {}), row, column);
}

// The same for content already normalised, so drawing a whole grid does not normalise it once per cell.
function tableResolvedCellStyleIn(object, content, row, column) {
  const own = content.cellStyles[row] && content.cellStyles[row][column] ? content.cellStyles[row][column] : {};
  return { ...tableCellBaseStyle(object, row, column), ...own };
}

function applyResolvedTableCellBoxStyle(cell, resolved) {
  if (!cell || !cell.style) return cell;
  const style = ruleIsRecord(resolved) ? resolved : {};
  const padding = TABLE_BORDER_SIDES.map((side) => `${ruleNumber(style[`padding${side}`], 10)}px`);
  cell.style.padding = padding.join(" ");
  for (const side of TABLE_BORDER_SIDES) {
    const width = Math.max(0, ruleNumber(style[`border${side}Width`], 1));
    cell.style[`border${side}Width`] = `${width}px`;
    cell.style[`border${side}Style`] = width === 0 ? "none" : style[`border${side}Style`] || "solid";
    cell.style[`border${side}Color`] = style[`border${side}Color`] || "#cfd8d3";
  }
  return cell;
}

// ---- helpers

function tableMergeBounds(merge) {
  return {
    rowStart: merge.row, rowEnd: merge.row + merge.rowSpan - 1,
    columnStart: merge.column, columnEnd: merge.column + merge.columnSpan - 1,
  };
}
