// The table cell menu's commands, run on the cells the menu was opened on (`{objectId, bounds}`: the
// table and the selected cells' bounds). Their entries' facets are described in `72-editor-commands.js`.

const TABLE_CELL_COMMANDS = Object.freeze([
  ["table-row-insert-above", (object, bounds) => insertTableRow(object, bounds.rowStart, "above")],
  ["table-row-insert-below", (object, bounds) => insertTableRow(object, bounds.rowEnd, "below")],
  ["table-column-insert-left", (object, bounds) => insertTableColumn(object, bounds.columnStart, "left")],
  ["table-column-insert-right", (object, bounds) => insertTableColumn(object, bounds.columnEnd, "right")],
  ["table-rows-delete", (object) => deleteSelectedTableRows(object)],
  ["table-columns-delete", (object) => deleteSelectedTableColumns(object)],
  ["table-rows-distribute", (object) => distributeSelectedTableRows(object)],
  ["table-columns-distribute", (object) => distributeSelectedTableColumns(object)],
  ["table-cells-merge", (object) => mergeSelectedTableCells(object)],
  ["table-cells-split", (object) => splitSelectedTableCells(object)],
  ["table-cells-clear", (object, bounds) => clearSelectedTableCells(object, bounds)],
  ["table-delete", (object) => {
    setSelection([object.id], object.id);
    return deleteSelectedObject();
  }],
].map(([name, operation]) => ({ name, published: false, run: (payload) => onMenuTable(payload, operation) })));

// ---- helpers

// False, and nothing done, when the table is gone, is no table or is locked.
function onMenuTable(payload, operation) {
  const object = objectByIdInScope(documentText(payload.objectId));
  if (!objectKinds.kindCan(object, "holdsCells") || object.locked === true || !ruleIsRecord(payload.bounds)) return false;
  return operation(object, payload.bounds) === true;
}
