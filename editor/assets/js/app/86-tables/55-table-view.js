// The table view: the grid with its merged cells, header row and resolved cell styles, the cell range
// selection, the cell being edited, and the row and column selector buttons of a table that is the
// only selected object.

function buildTableContent(element, object, context) {
  const style = object.style || {};
  const content = normalizeTableContent(object.content);
  element.classList.add("editor-table-wrap");
  element.style.borderRadius = cornerRadiusCss(style, 6);
  element.style.overflow = "hidden";
  const table = document.createElement("table");
  table.className = "editor-table";
  Object.assign(table.style, {
    borderColor: style.borderColor || "#cfd8d3",
    borderWidth: `${ruleNumber(style.borderWidth, 1)}px`,
    borderStyle: ["solid", "dashed", "dotted"].includes(style.lineStyle) ? style.lineStyle : "solid",
    fontFamily: cssFontFamilyValue(style.fontFamily || typographyDefaults().fontFamily),
    fontSize: `${ruleNumber(style.fontSize, 18)}px`,
    color: style.color || "#17202a",
  });
  const columns = document.createElement("colgroup");
  for (const width of content.columnWidths) {
    const column = document.createElement("col");
    column.style.width = `${width}%`;
    columns.append(column);
  }
  table.append(columns);
  const body = document.createElement("tbody");
  for (let row = 0; row < content.rows; row += 1) {
    const line = document.createElement("tr");
    line.style.height = `${content.rowHeights[row]}%`;
    for (let column = 0; column < content.columns; column += 1) {
      if (tableCellIsCovered(content, row, column)) continue;
      line.append(tableCellElement(object, content, row, column, context));
    }
    body.append(line);
  }
  table.append(body);
  element.append(table);
  if (context.selected && selectedObjectIds.size === 1 && object.locked !== true) appendTableSelectors(element, content);
}

// ---- helpers

function tableCellElement(object, content, row, column, context) {
  const cell = document.createElement(row === 0 && content.headerRow ? "th" : "td");
  cell.className = "editor-table-cell";
  cell.dataset.tableRow = String(row);
  cell.dataset.tableColumn = String(column);
  const merge = content.mergedCells.find((entry) => entry.row === row && entry.column === column);
  if (merge) {
    cell.rowSpan = merge.rowSpan;
    cell.colSpan = merge.columnSpan;
    cell.dataset.tableMerged = "1";
  }
  cell.textContent = content.cells[row][column];
  styleTableCellElement(cell, tableResolvedCellStyleIn(object, content, row, column));
  const selection = tableCellSelection && tableCellSelection.objectId === object.id ? tableCellSelection : null;
  if (selection && tableCellInSelection(selection, row, column)) cell.classList.add("table-cell-range-selected");
  if (selection && selection.row === row && selection.column === column) cell.classList.add("table-cell-selected");
  if (editedInView(context) && tableCellEdit && tableCellEdit.objectId === object.id && tableCellEdit.row === row && tableCellEdit.column === column) {
    wireTableCellEditing(cell, object, row, column);
  }
  return cell;
}

function styleTableCellElement(cell, resolved) {
  Object.assign(cell.style, {
    background: resolved.background,
    color: resolved.color,
    fontFamily: cssFontFamilyValue(resolved.fontFamily),
    fontSize: `${ruleNumber(resolved.fontSize, 18)}px`,
    fontWeight: String(resolved.fontWeight),
    fontStyle: resolved.fontStyle,
    textDecoration: resolved.textDecoration,
    textAlign: resolved.textAlign,
    verticalAlign: resolved.verticalAlign,
  });
  applyResolvedTableCellBoxStyle(cell, resolved);
}

function appendTableSelectors(element, content) {
  let left = 0;
  content.columnWidths.forEach((width, column) => {
    const label = tableColumnLabel(column);
    const button = tableSelectorButton("table-column-selector", `${ruleText("selectColumn", "Select column ")}${label}`, label);
    button.dataset.tableSelectColumn = String(column);
    Object.assign(button.style, { left: `${left}%`, width: `${width}%` });
    left += width;
    element.append(button);
  });
  let top = 0;
  content.rowHeights.forEach((height, row) => {
    const button = tableSelectorButton("table-row-selector", `${ruleText("selectRow", "Select row ")}${row + 1}`, String(row + 1));
    button.dataset.tableSelectRow = String(row);
    Object.assign(button.style, { top: `${top}%`, height: `${height}%` });
    top += height;
    element.append(button);
  });
}

function tableSelectorButton(className, title, text) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = className;
  button.title = title;
  button.textContent = text;
  return button;
}

installCanvasSeams({ buildTableContent });
