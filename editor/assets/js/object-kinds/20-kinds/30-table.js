// Tables: a grid of plain-text cells typed on the canvas, with a header row, merged areas and a style
// of each cell over the table's own. The view draws the grid as one HTML table whose neighbouring cell
// borders collapse into one line, framed by the table's own line (seen where a cell draws none); the
// editor lays its cell selection, the cell being typed into and its row and column selectors over the
// cells, which it finds by their data attributes.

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

// `object.content` is normalised (every surface draws a normalised document).
function drawTableView(element, object) {
  const style = isRecord(object.style) ? object.style : {};
  const content = object.content;
  element.classList.add("table-content");
  element.style.overflow = "hidden";
  element.style.borderRadius = ["radiusTL", "radiusTR", "radiusBR", "radiusBL"]
    .map((key) => `${Math.max(0, numberOr(style[key], numberOr(style.radius, 6)))}px`).join(" ");
  const table = document.createElement("table");
  table.className = "table-grid";
  Object.assign(table.style, {
    borderColor: textOr(style.borderColor, "#cfd8d3"),
    borderWidth: `${numberOr(style.borderWidth, 1)}px`,
    borderStyle: oneOf(style.lineStyle, LINE_STYLES, "solid"),
    fontFamily: cssFontFamily(textOr(style.fontFamily, "Inter")),
    fontSize: `${numberOr(style.fontSize, 18)}px`,
    color: textOr(style.color, "#17202a"),
  });
  const columns = document.createElement("colgroup");
  for (const width of content.columnWidths) {
    const column = document.createElement("col");
    column.style.width = `${width}%`;
    columns.appendChild(column);
  }
  table.appendChild(columns);
  const body = document.createElement("tbody");
  const { anchors, covered } = tableMergeMap(content.mergedCells);
  for (let row = 0; row < content.rows; row += 1) {
    const line = document.createElement("tr");
    line.style.height = `${content.rowHeights[row]}%`;
    for (let column = 0; column < content.columns; column += 1) {
      const key = `${row}:${column}`;
      if (!covered.has(key)) line.appendChild(tableCellElement(object, row, column, anchors.get(key)));
    }
    body.appendChild(line);
  }
  table.appendChild(body);
  element.appendChild(table);
}

function tableCellElement(object, row, column, merge) {
  const content = object.content;
  const cell = document.createElement(row === 0 && content.headerRow ? "th" : "td");
  cell.className = "table-cell";
  cell.dataset.tableRow = String(row);
  cell.dataset.tableColumn = String(column);
  if (merge) {
    cell.rowSpan = merge.rowSpan;
    cell.colSpan = merge.columnSpan;
    cell.dataset.tableMerged = "1";
  }
  cell.textContent = content.cells[row][column];
  styleTableCell(cell, tableCellStyle(object, row, column));
  return cell;
}

// Puts a cell's resolved style (`tableCellStyle`) on its element, as the editor does again in place
// while a format is changed live.
function styleTableCell(cell, resolved) {
  Object.assign(cell.style, {
    background: resolved.background,
    color: resolved.color,
    fontFamily: cssFontFamily(textOr(resolved.fontFamily, "Inter")),
    fontSize: `${numberOr(resolved.fontSize, 18)}px`,
    fontWeight: String(resolved.fontWeight),
    fontStyle: resolved.fontStyle,
    textDecoration: resolved.textDecoration,
    textAlign: resolved.textAlign,
    verticalAlign: resolved.verticalAlign,
  });
  cell.style.padding = TABLE_BORDER_SIDES.map((side) => `${numberOr(resolved[`padding${side}`], 10)}px`).join(" ");
  for (const side of TABLE_BORDER_SIDES) {
    const width = Math.max(0, numberOr(resolved[`border${side}Width`], 1));
    cell.style[`border${side}Width`] = `${width}px`;
    cell.style[`border${side}Style`] = width === 0 ? "none" : textOr(resolved[`border${side}Style`], "solid");
    cell.style[`border${side}Color`] = textOr(resolved[`border${side}Color`], "#cfd8d3");
  }
}

// The style a cell is drawn in: what the cell sets itself over its row's style from the table.
function tableCellStyle(object, row, column) {
  const content = isRecord(object.content) ? object.content : {};
  const styles = Array.isArray(content.cellStyles) && Array.isArray(content.cellStyles[row]) ? content.cellStyles[row] : [];
  return { ...tableCellBaseStyle(object, row), ...(isRecord(styles[column]) ? styles[column] : {}) };
}

// The table's own style of a cell in a row: the header row takes its colours and a bold weight.
function tableCellBaseStyle(object, row) {
  const style = isRecord(object && object.style) ? object.style : {};
  const content = isRecord(object && object.content) ? object.content : {};
  const header = row === 0 && content.headerRow !== false;
  const textColor = textOr(style.color, "#17202a");
  const padding = clampNumber(numberOr(style.cellPadding, 10), 0, 80);
  const borderWidth = clampNumber(numberOr(style.borderWidth, 1), 0, 12);
  const borderColor = textOr(style.borderColor, "#cfd8d3");
  const base = {
    fontFamily: textOr(style.fontFamily, "Inter"),
    fontSize: clampNumber(numberOr(style.fontSize, 18), 8, 240),
    color: header ? textOr(style.headerColor, textColor) : textColor,
    background: header ? textOr(style.headerBackground, "#eef4f1") : textOr(style.background, "#ffffff"),
    fontWeight: header ? "700" : String(style.fontWeight || "400"),
    fontStyle: "normal",
    textDecoration: "none",
    textAlign: oneOf(style.textAlign, ["left", "center", "right"], "left"),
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

// The top-left cell of each merged area ("row:column" -> the merge) and the cells the areas cover.
function tableMergeMap(merges) {
  const anchors = new Map();
  const covered = new Set();
  for (const merge of merges) {
    anchors.set(`${merge.row}:${merge.column}`, merge);
    for (let row = merge.row; row < merge.row + merge.rowSpan; row += 1) {
      for (let column = merge.column; column < merge.column + merge.columnSpan; column += 1) {
        if (row !== merge.row || column !== merge.column) covered.add(`${row}:${column}`);
      }
    }
  }
  return { anchors, covered };
}

defineKind("table", { defaultSize: [620, 300], capabilities: { holdsText: true, editsOnCanvas: true, holdsCells: true },
  view: drawTableView, normaliseFirst: normaliseTable });
