// The canvas's table: the table kind's one view, with what only the editor shows over its cells: the
// cell range selection, the cell being typed into, and the row and column selector buttons of a table
// that is the only selected object.

function buildTableContent(element, object, context) {
  const content = normalizeTableContent(object.content);
  objectKinds.kindView(object)(element, object, KIND_VIEW_CONTEXT);
  const selection = tableCellSelection && tableCellSelection.objectId === object.id ? tableCellSelection : null;
  const edit = editedInView(context) && tableCellEdit && tableCellEdit.objectId === object.id ? tableCellEdit : null;
  if (selection || edit) {
    for (const cell of element.querySelectorAll(".table-cell")) {
      const row = Number(cell.dataset.tableRow);
      const column = Number(cell.dataset.tableColumn);
      if (selection && tableCellInSelection(selection, row, column)) cell.classList.add("table-cell-range-selected");
      if (selection && selection.row === row && selection.column === column) cell.classList.add("table-cell-selected");
      if (edit && edit.row === row && edit.column === column) wireTableCellEditing(cell, object, row, column);
    }
  }
  if (context.selected && selectedObjectIds.size === 1 && object.locked !== true) appendTableSelectors(element, content);
}

// ---- helpers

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
