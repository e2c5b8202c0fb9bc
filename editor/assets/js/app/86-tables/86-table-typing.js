// Typing into table cells on the canvas, and tab-separated text in and out of a cell selection. The
// cell being typed into writes its text to the model on every input; the step is recorded when the
// edit finishes.

function beginTableCellEdit(objectId, row, column) {
  const object = objectByIdInScope(objectId);
  if (!object || !objectKinds.kindCan(object, "holdsCells") || object.locked === true) return false;
  const content = normalizeTableContent(object.content);
  const cell = tableCellAnchorPosition(content,
    ruleClamp(Math.round(ruleNumber(row, 0)), 0, content.rows - 1), ruleClamp(Math.round(ruleNumber(column, 0)), 0, content.columns - 1));
  if (tableCellEdit && (tableCellEdit.objectId !== object.id || tableCellEdit.row !== cell.row || tableCellEdit.column !== cell.column)) {
    finishTableCellEdit(true, false);
  }
  finishDirectObjectEditBeforeSelection(object.id);
  performEdit(() => {
    selectTableCell(object.id, cell.row, cell.column, { render: false });
    setTableCellEdit({ objectId: object.id, row: cell.row, column: cell.column });
  }, { record: false });
  requestAnimationFrame(() => {
    const element = editedTableCellElement();
    if (!element) return;
    element.focus();
    placeCaretAtEnd(element);
    renderTableCellToolbar();
  });
  return true;
}

function finishTableCellEdit(commit = true, rerender = true) {
  if (!tableCellEdit) return false;
  const edit = tableCellEdit;
  const object = objectByIdInScope(edit.objectId);
  const element = editedTableCellElement();
  return performEdit(() => {
    if (object && element) normalizeTableContent(object.content).cells[edit.row][edit.column] = renderedTableCellText(element);
    setTableCellEdit(null);
    if (object) selectTableCell(object.id, edit.row, edit.column, { render: false });
    return true;
  }, { record: Boolean(commit), redraw: rerender ? "all" : false });
}

function beginTableCellTyping(object, key) {
  const selection = tableSelectedCellFor(object);
  if (!selection || object.locked === true) return false;
  const content = normalizeTableContent(object.content);
  content.cells[selection.row][selection.column] = String(key);
  setDirty(true);
  return beginTableCellEdit(object.id, selection.row, selection.column);
}

// A letter typed after the first one but before the cell has the focus (it takes it on the next frame)
// goes after it instead of being lost.
function typeAheadIntoTableCell(event) {
  const object = objectByIdInScope(tableCellEdit.objectId);
  const element = editedTableCellElement();
  if (!object || (element && element === document.activeElement)) return false;
  const { row, column } = tableCellEdit;
  // Tab moves on to the next cell as it does from a focused one.
  if (tableTabPress(event)) {
    finishTableCellEdit(true, false);
    const next = tableNextVisibleCell(object.content, row, column, event.shiftKey ? -1 : 1);
    return beginTableCellEdit(object.id, next.row, next.column);
  }
  if (event.key.length !== 1 || event.ctrlKey || event.metaKey || event.altKey) return false;
  normalizeTableContent(object.content).cells[row][column] += event.key;
  return beginTableCellEdit(object.id, row, column);
}

// Wires the cell element that is being typed into; the canvas calls it while it builds the table.
function wireTableCellEditing(cell, object, row, column) {
  const stillEditing = () => Boolean(tableCellEdit) && tableCellEdit.objectId === object.id
    && tableCellEdit.row === row && tableCellEdit.column === column;
  cell.setAttribute("contenteditable", "true");
  cell.spellcheck = true;
  cell.classList.add("inline-table-cell-editing");
  for (const name of ["pointerdown", "mousedown", "click", "dblclick"]) cell.addEventListener(name, (event) => event.stopPropagation());
  cell.addEventListener("input", () => {
    if (!stillEditing()) return;
    normalizeTableContent(object.content).cells[row][column] = renderedTableCellText(cell);
    setDirty(true);
  });
  cell.addEventListener("paste", (event) => {
    event.preventDefault();
    const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
    pasteIntoEditedTableCell(cell, object, row, column, text);
  });
  cell.addEventListener("keydown", (event) => {
    if (!stillEditing()) return;
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      finishTableCellEdit(true);
    } else if (tableTabPress(event)) {
      event.preventDefault();
      event.stopPropagation();
      finishTableCellEdit(true, false);
      const next = tableNextVisibleCell(object.content, row, column, event.shiftKey ? -1 : 1);
      beginTableCellEdit(object.id, next.row, next.column);
    } else if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === "v" && platformTextClipboard()) {
      // The desktop host's clipboard is read through the platform; the web view's own paste never sees it.
      event.preventDefault();
      event.stopPropagation();
      Promise.resolve(platformTextClipboard().readText())
        .then((text) => pasteIntoEditedTableCell(cell, object, row, column, documentText(text)))
        .catch((error) => warnQuietly("Clipboard", error));
    }
  });
  cell.addEventListener("blur", () => {
    setTimeout(() => {
      if (stillEditing() && document.activeElement !== cell) finishTableCellEdit(true);
    }, 0);
  });
}

function pasteTableText(object, startRow, startColumn, text) {
  if (!object || !objectKinds.kindCan(object, "holdsCells")) return false;
  let lines = String(text ?? "").replace(/\r/g, "").split("\n");
  if (lines.length > 1 && lines[lines.length - 1] === "") lines = lines.slice(0, -1);
  const values = lines.map((line) => line.split("\t"));
  const content = normalizeTableContent(object.content);
  const width = Math.max(...values.map((line) => line.length));
  const bounds = {
    rowStart: startRow, rowEnd: startRow + values.length - 1, columnStart: startColumn, columnEnd: startColumn + width - 1,
  };
  content.mergedCells = content.mergedCells.filter((merge) => !tableMergeIntersectsBounds(merge, bounds));
  const rows = Math.min(TABLE_MAX_ROWS, Math.max(content.rows, bounds.rowEnd + 1));
  const columns = Math.min(TABLE_MAX_COLUMNS, Math.max(content.columns, bounds.columnEnd + 1));
  if (rows !== content.rows || columns !== content.columns) resizeTableContent(content, rows, columns);
  values.forEach((line, rowOffset) => line.forEach((value, columnOffset) => {
    const row = startRow + rowOffset;
    const column = startColumn + columnOffset;
    if (row < content.rows && column < content.columns) content.cells[row][column] = value;
  }));
  selectTableCell(object.id, startRow, startColumn, { render: false });
  setDirty(true);
  return true;
}

function handleTableSelectionCopy(event) {
  if (event.defaultPrevented || tableCellEdit || editableFocus()) return false;
  const table = tableWithCellSelection(true);
  if (!table || !event.clipboardData) return false;
  event.preventDefault();
  event.clipboardData.setData("text/plain", tableSelectionText(table));
  return true;
}

function handleTableSelectionPaste(event) {
  if (event.defaultPrevented || tableCellEdit || editableFocus()) return false;
  const table = tableWithCellSelection(false);
  const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
  if (!table || !text) return false;
  event.preventDefault();
  return pasteIntoTableSelection(table, text);
}

// Mod+C and Mod+V on a cell selection: the cells' text, through the platform clipboard. A paste of
// objects (an office envelope on the clipboard) stays a paste of objects.
function tableSelectionClipboardKey(key) {
  const clipboard = platformTextClipboard();
  if (key === "c") {
    const table = tableWithCellSelection(true);
    if (!table || !clipboard) return false;
    Promise.resolve(clipboard.writeText(tableSelectionText(table))).catch((error) => warnQuietly("Clipboard", error));
    return true;
  }
  const table = tableWithCellSelection(false);
  if (key !== "v" || !table || !clipboard) return false;
  (async () => {
    if (await clipboardHoldsOfficeEnvelope()) {
      pasteObjects();
      return;
    }
    const text = documentText(await clipboard.readText());
    if (text) pasteIntoTableSelection(table, text);
  })().catch((error) => warnQuietly("Clipboard", error));
  return true;
}

function tableSelectionText(object) {
  const content = normalizeTableContent(object.content);
  const bounds = tableSelectionBounds(tableSelectedCellFor(object), object);
  const lines = [];
  for (let row = bounds.rowStart; row <= bounds.rowEnd; row += 1) {
    lines.push(content.cells[row].slice(bounds.columnStart, bounds.columnEnd + 1).join("\t"));
  }
  return lines.join("\n");
}

// ---- helpers

// WebKitGTK reports Shift+Tab (the ISO_Left_Tab key symbol) with the key "Unidentified".
function tableTabPress(event) {
  return event.key === "Tab" || (event.key === "Unidentified" && event.code === "Tab");
}

function editedTableCellElement() {
  if (!tableCellEdit) return null;
  const view = canvasViewOf(tableCellEdit.objectId, activeScope);
  return view ? tableCellElementAt(view, tableCellEdit.row, tableCellEdit.column) : null;
}

function renderedTableCellText(element) {
  return String(element.innerText ?? element.textContent ?? "").replace(/\n$/, "");
}

function placeCaretAtEnd(element) {
  const selection = window.getSelection();
  if (!selection) return;
  const range = document.createRange();
  range.selectNodeContents(element);
  range.collapse(false);
  selection.removeAllRanges();
  selection.addRange(range);
}

// A block (a tab or a line break) fills the cells from this one and ends the edit; other text goes
// into the cell as typed text.
function pasteIntoEditedTableCell(cell, object, row, column, text) {
  if (!text) return;
  if (/[\t\n]/.test(text)) {
    performEdit(() => {
      setTableCellEdit(null);
      pasteTableText(object, row, column, text);
      notePresentationPaste(text, object.id);
    });
    return;
  }
  cell.focus();
  if (!insertTypedText(text)) cell.append(document.createTextNode(text));
  normalizeTableContent(object.content).cells[row][column] = renderedTableCellText(cell);
  setDirty(true);
  notePresentationPaste(text, object.id);
}

function pasteIntoTableSelection(table, text) {
  const selection = tableSelectedCellFor(table);
  return performEdit(() => {
    pasteTableText(table, selection.row, selection.column, text);
    notePresentationPaste(text, table.id);
    return true;
  });
}

// The only selected table with a cell selection; a locked one only where reading is enough.
function tableWithCellSelection(allowLocked) {
  const objects = selectedObjects();
  const table = objects.length === 1 && objectKinds.kindCan(objects[0], "holdsCells") ? objects[0] : null;
  if (!table || !tableSelectedCellFor(table) || (!allowLocked && table.locked === true)) return null;
  return table;
}

function editableFocus() {
  const focused = document.activeElement;
  return Boolean(focused && (["INPUT", "TEXTAREA", "SELECT"].includes(focused.tagName) || focused.isContentEditable));
}

async function clipboardHoldsOfficeEnvelope() {
  const clipboard = platformClipboard();
  const office = officeClipboard();
  if (!clipboard || !office) return false;
  try {
    return ruleIsRecord(office.envelopeFromClipboard(await clipboard.read()));
  } catch {
    return false;
  }
}

if (typeof document !== "undefined") {
  document.addEventListener("copy", handleTableSelectionCopy);
  document.addEventListener("paste", handleTableSelectionPaste);
}
