// Tables: cells of rich text typed on the canvas.

const TABLE_MAX_ROWS = 30;
const TABLE_MAX_COLUMNS = 12;
const TABLE_BORDER_SIDES = Object.freeze(["Top", "Right", "Bottom", "Left"]);

function normaliseTable(object, context) {
  const style = object.style;
  normaliseTableContent(object.content, context.fontFamily);
  style.background = paintColor(style.background, "#ffffff");
  style.headerBackground = paintColor(style.headerBackground, "#eef4f1");
  style.color = hexColor(style.color, "#17202a");
  style.headerColor = hexColor(style.headerColor, style.color);
  style.borderColor = hexColor(style.borderColor, "#cfd8d3");
  style.borderWidth = numberWithin(style.borderWidth, 1, 0, 12);
  style.fontFamily = fontFamilyOf(style.fontFamily, context);
  style.fontSize = numberWithin(style.fontSize, 18, 8, 80);
  style.fontWeight = fontWeightOf(style.fontWeight, "400");
  style.textAlign = oneOf(style.textAlign, ["left", "center", "right"], "left");
  style.cellPadding = numberWithin(style.cellPadding, 10, 0, 40);
  style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, "solid");
  normaliseCornerRadii(style, 6);
}

// The grid, cells, cell styles (fonts kept under the names `fontFamily` gives), track sizes in percent and
// merged areas of a table, in place.
function normaliseTableContent(content, fontFamily) {
  const table = isRecord(content) ? content : {};
  const rows = tableGridSize(table.rows, TABLE_MAX_ROWS);
  const columns = tableGridSize(table.columns, TABLE_MAX_COLUMNS);
  const sourceCells = Array.isArray(table.cells) ? table.cells : [];
  const sourceStyles = Array.isArray(table.cellStyles) ? table.cellStyles : [];
  table.rows = rows;
  table.columns = columns;
  table.cells = Array.from({ length: rows }, (_, row) => Array.from({ length: columns }, (_unused, column) => {
    const line = sourceCells[row];
    const cell = Array.isArray(line) ? line[column] : undefined;
    return cell === null || cell === undefined ? "" : String(cell);
  }));
  table.cellStyles = Array.from({ length: rows }, (_, row) => Array.from({ length: columns }, (_unused, column) => {
    const line = sourceStyles[row];
    return normaliseTableCellStyle(Array.isArray(line) ? line[column] : undefined, fontFamily);
  }));
  table.headerRow = table.headerRow !== false;
  table.columnWidths = normaliseTableTrackSizes(table.columnWidths, columns);
  table.rowHeights = normaliseTableTrackSizes(table.rowHeights, rows);
  table.mergedCells = normaliseTableMerges(table, rows, columns);
  return table;
}

function normaliseTableTrackSizes(values, count) {
  const size = Math.max(1, Math.round(storedNumber(count, 1)));
  const source = Array.isArray(values) ? values : [];
  const kept = source.slice(0, size).map((value) => Math.max(0.1, storedNumber(value, 0)));
  const mean = kept.length ? kept.reduce((sum, value) => sum + value, 0) / kept.length : 1;
  while (kept.length < size) kept.push(mean);
  const total = kept.reduce((sum, value) => sum + value, 0);
  // Sizes that already share out 100 % stay as stored: scaling them again would shift their last
  // digits on every pass, so an unchanged table would never compare equal to itself.
  if (source.length === size && kept.every((value, index) => value === source[index]) && Math.abs(total - 100) < 1e-6) {
    return kept;
  }
  return kept.map((value) => (value / total) * 100);
}

function normaliseTableCellStyle(value, fontFamily) {
  const source = isRecord(value) ? value : {};
  const style = {};
  const has = (key) => Object.prototype.hasOwnProperty.call(source, key) && source[key] !== undefined;
  const text = (key) => { if (has(key) && source[key] !== null && String(source[key]) !== "") style[key] = String(source[key]); };
  if (has("fontFamily")) style.fontFamily = fontFamily(source.fontFamily);
  if (has("fontSize")) style.fontSize = clampNumber(storedNumber(source.fontSize, 18), 8, 240);
  text("color");
  text("background");
  if (has("fontWeight")) style.fontWeight = String(source.fontWeight === null ? "" : source.fontWeight);
  if (has("fontStyle")) style.fontStyle = oneOf(source.fontStyle, ["normal", "italic"], "normal");
  if (has("textDecoration")) style.textDecoration = oneOf(source.textDecoration, ["none", "underline", "line-through"], "none");
  if (has("textAlign")) style.textAlign = oneOf(source.textAlign, ["left", "center", "right"], "left");
  if (has("verticalAlign")) style.verticalAlign = oneOf(source.verticalAlign, ["top", "middle", "bottom"], "middle");
  for (const side of TABLE_BORDER_SIDES) {
    if (has(`padding${side}`)) style[`padding${side}`] = clampNumber(storedNumber(source[`padding${side}`], 10), 0, 80);
  }
  for (const side of TABLE_BORDER_SIDES) {
    if (has(`border${side}Width`)) style[`border${side}Width`] = clampNumber(storedNumber(source[`border${side}Width`], 1), 0, 12);
    text(`border${side}Color`);
    if (has(`border${side}Style`)) {
      style[`border${side}Style`] = oneOf(source[`border${side}Style`], ["solid", "dashed", "dotted", "none"], "solid");
    }
  }
  return style;
}

function normaliseTableMerges(content, rows, columns) {
  const rowCount = Math.max(1, Math.round(storedNumber(rows, 1)));
  const columnCount = Math.max(1, Math.round(storedNumber(columns, 1)));
  const source = isRecord(content) && Array.isArray(content.mergedCells) ? content.mergedCells : [];
  const accepted = [];
  for (const entry of source) {
    if (!isRecord(entry)) continue;
    const row = clampNumber(Math.round(storedNumber(entry.row, 0)), 0, rowCount - 1);
    const column = clampNumber(Math.round(storedNumber(entry.column, 0)), 0, columnCount - 1);
    const rowSpan = clampNumber(Math.round(storedNumber(entry.rowSpan, 1)), 1, rowCount - row);
    const columnSpan = clampNumber(Math.round(storedNumber(entry.columnSpan, 1)), 1, columnCount - column);
    if (rowSpan === 1 && columnSpan === 1) continue;
    const merge = { row, column, rowSpan, columnSpan };
    if (accepted.some((other) => tableMergesOverlap(other, merge))) continue;
    accepted.push(merge);
  }
  return accepted.sort((a, b) => a.row - b.row || a.column - b.column);
}

// A merge drops out where it overlaps one kept before it.
function tableMergesOverlap(a, b) {
  return a.row < b.row + b.rowSpan && b.row < a.row + a.rowSpan && a.column < b.column + b.columnSpan && b.column < a.column + a.columnSpan;
}

function tableGridSize(value, max) {
  return clampNumber(Math.round(storedNumber(value, 4)), 1, max);
}

defineKind("table", { defaultSize: [620, 300], capabilities: { holdsText: true, editsOnCanvas: true, hasCells: true },
  normaliseFirst: normaliseTable });
