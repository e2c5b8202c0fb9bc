// The cell selection of a table on the canvas: a rectangle from an anchor cell to the current cell,
// both always anchors of their merged areas, with its A1-style label; and the canvas presses that
// select cells, whole rows and columns, or drag a range.

function selectTableCell(objectId, row, column, options = {}) {
  const settings = ruleIsRecord(options) ? options : {};
  const keep = settings.extend === true && tableCellSelection && tableCellSelection.objectId === objectId;
  const anchorRow = keep ? tableCellSelection.anchorRow : row;
  const anchorColumn = keep ? tableCellSelection.anchorColumn : column;
  return setTableCellRange(objectId, anchorRow, anchorColumn, row, column, { render: settings.render !== false });
}

function setTableCellRange(objectId, anchorRow, anchorColumn, endRow, endColumn, options = {}) {
  const object = objectByIdInScope(objectId);
  if (!object || !objectKinds.kindCan(object, "holdsCells")) return false;
  const content = normalizeTableContent(object.content);
  const clampRow = (value, fallback) => ruleClamp(Math.round(ruleNumber(value, fallback)), 0, content.rows - 1);
  const clampColumn = (value, fallback) => ruleClamp(Math.round(ruleNumber(value, fallback)), 0, content.columns - 1);
  const anchor = tableCellAnchorPosition(content, clampRow(anchorRow, 0), clampColumn(anchorColumn, 0));
  const end = tableCellAnchorPosition(content, clampRow(endRow, anchor.row), clampColumn(endColumn, anchor.column));
  const wasOnlySelection = selectedObjectIds.size === 1 && selectedObjectIds.has(objectId);
  setSelection([objectId], objectId);
  setTableCellSelection({
    objectId, row: end.row, column: end.column,
    anchorRow: anchor.row, anchorColumn: anchor.column, endRow: end.row, endColumn: end.column,
  });
  if (!ruleIsRecord(options) || options.render !== false) {
    if (!(wasOnlySelection && updateTableCellSelectionDom(objectId, end.row, end.column))) renderCanvas();
    renderSelectionQuickToolbar();
  }
  return true;
}

function tableSelectionBounds(selection, object) {
  if (!selection) return null;
  const content = object ? normalizeTableContent(object.content) : null;
  const clamp = (value, count) => (content ? ruleClamp(value, 0, count - 1) : value);
  const anchorRow = clamp(ruleNumber(selection.anchorRow, selection.row), content ? content.rows : 0);
  const anchorColumn = clamp(ruleNumber(selection.anchorColumn, selection.column), content ? content.columns : 0);
  const endRow = clamp(ruleNumber(selection.endRow, selection.row), content ? content.rows : 0);
  const endColumn = clamp(ruleNumber(selection.endColumn, selection.column), content ? content.columns : 0);
  const bounds = {
    rowStart: Math.min(anchorRow, endRow), rowEnd: Math.max(anchorRow, endRow),
    columnStart: Math.min(anchorColumn, endColumn), columnEnd: Math.max(anchorColumn, endColumn),
  };
  bounds.rowCount = bounds.rowEnd - bounds.rowStart + 1;
  bounds.columnCount = bounds.columnEnd - bounds.columnStart + 1;
  return bounds;
}

function tableCellInSelection(selection, row, column) {
  const bounds = tableSelectionBounds(selection, null);
  return Boolean(bounds) && row >= bounds.rowStart && row <= bounds.rowEnd && column >= bounds.columnStart && column <= bounds.columnEnd;
}

function tableColumnLabel(index) {
  let number = Math.max(0, Math.floor(ruleNumber(index, 0))) + 1;
  let label = "";
  while (number > 0) {
    const remainder = (number - 1) % 26;
    label = String.fromCharCode(65 + remainder) + label;
    number = Math.floor((number - 1) / 26);
  }
  return label;
}

function tableSelectionLabel(selection, object) {
  const bounds = tableSelectionBounds(selection, object);
  if (!bounds) return "";
  const first = `${tableColumnLabel(bounds.columnStart)}${bounds.rowStart + 1}`;
  if (bounds.rowCount === 1 && bounds.columnCount === 1) return first;
  return `${first}:${tableColumnLabel(bounds.columnEnd)}${bounds.rowEnd + 1}`;
}

function tableSelectedCellFor(object) {
  return object && tableCellSelection && tableCellSelection.objectId === object.id ? tableCellSelection : null;
}

// Restyles the cells of the table's view in place; false when the view or the current cell is not drawn.
function updateTableCellSelectionDom(objectId, row, column) {
  const view = canvasViewOf(objectId, activeScope);
  const current = view ? tableCellElementAt(view, row, column) : null;
  if (!current) return false;
  for (const cell of view.querySelectorAll(".table-cell")) {
    const cellRow = Number(cell.dataset.tableRow);
    const cellColumn = Number(cell.dataset.tableColumn);
    cell.classList.toggle("table-cell-range-selected", tableCellInSelection(tableCellSelection, cellRow, cellColumn));
    cell.classList.toggle("table-cell-selected", cellRow === row && cellColumn === column);
  }
  refreshTableCellToolbar();
  positionFloatingTableToolbar();
  return true;
}

// ---- helpers

function tableCellElementAt(view, row, column) {
  return view.querySelector(`.table-cell[data-table-row="${Number(row)}"][data-table-column="${Number(column)}"]`);
}

// Presses on a table of the active scope: row and column selectors, track handles and cells. The cell
// being typed into keeps its own presses.
function handleTableCanvasPress(event) {
  if (event.button !== 0) return false;
  const target = event.target instanceof Element ? event.target : null;
  const view = target ? target.closest(".canvas-object[data-object-id]") : null;
  if (!view || view.dataset.scope !== activeScope || target.closest(".inline-table-cell-editing")) return false;
  const object = objectByIdInScope(view.dataset.objectId);
  if (!object || !objectKinds.kindCan(object, "holdsCells") || object.locked === true) return false;
  const content = normalizeTableContent(object.content);
  const track = target.closest(".table-track-resize-handle");
  if (track) {
    event.preventDefault();
    return beginTableTrackResize(event, object, track);
  }
  const columnSelector = target.closest("[data-table-select-column]");
  const rowSelector = target.closest("[data-table-select-row]");
  if (columnSelector || rowSelector) {
    event.preventDefault();
    finishDirectObjectEditBeforeSelection(object.id);
    if (columnSelector) {
      const column = ruleClamp(Number(columnSelector.dataset.tableSelectColumn), 0, content.columns - 1);
      return setTableCellRange(object.id, 0, column, content.rows - 1, column);
    }
    const row = ruleClamp(Number(rowSelector.dataset.tableSelectRow), 0, content.rows - 1);
    return setTableCellRange(object.id, row, 0, row, content.columns - 1);
  }
  const cell = target.closest(".table-cell");
  if (!cell || !view.contains(cell)) return false;
  event.preventDefault();
  finishDirectObjectEditBeforeSelection(object.id);
  const pressed = tableCellAnchorPosition(content, Number(cell.dataset.tableRow), Number(cell.dataset.tableColumn));
  const current = tableSelectedCellFor(object);
  const extend = (event.shiftKey || event.ctrlKey || event.metaKey) && Boolean(current);
  const onlySelected = selectedObjectIds.size === 1 && selectedObjectIds.has(object.id);
  if (!extend && onlySelected && current && current.anchorRow === current.endRow && current.anchorColumn === current.endColumn
    && current.row === pressed.row && current.column === pressed.column) {
    beginTableCellEdit(object.id, pressed.row, pressed.column);
    return true;
  }
  const anchorRow = extend ? current.anchorRow : pressed.row;
  const anchorColumn = extend ? current.anchorColumn : pressed.column;
  setTableCellRange(object.id, anchorRow, anchorColumn, pressed.row, pressed.column);
  beginGesture(event, {
    mode: "table-cell-select",
    objectId: object.id,
    delegate: {
      move: (moveEvent) => extendTableRangeToPointer(object.id, anchorRow, anchorColumn, moveEvent),
      up: () => {
        renderSelectionQuickToolbar();
      },
    },
  });
  return true;
}

function extendTableRangeToPointer(objectId, anchorRow, anchorColumn, event) {
  const stack = typeof document.elementsFromPoint === "function" ? document.elementsFromPoint(event.clientX, event.clientY) : [];
  const cell = stack.map((element) => element.closest && element.closest(".table-cell")).find(Boolean);
  const view = cell ? cell.closest(".canvas-object[data-object-id]") : null;
  if (!cell || !view || view.dataset.objectId !== objectId || view.dataset.scope !== activeScope) return;
  const row = Number(cell.dataset.tableRow);
  const column = Number(cell.dataset.tableColumn);
  if (tableCellSelection && tableCellSelection.endRow === row && tableCellSelection.endColumn === column) return;
  setTableCellRange(objectId, anchorRow, anchorColumn, row, column);
}

registerCanvasPressHandler(handleTableCanvasPress);
