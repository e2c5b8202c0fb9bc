// The table cell menu: opened by a right-click on a cell, with the structure operations enabled only
// where they can act on the selection, and closed after each action.

// The cell a table menu was opened on.
let tableCellContext = null;

const TABLE_CELL_MENU_ID = "tableCellContextMenu";
const TABLE_CELL_MENU_COMMANDS = Object.freeze({
  "insert-row-above": "table-row-insert-above",
  "insert-row-below": "table-row-insert-below",
  "insert-column-left": "table-column-insert-left",
  "insert-column-right": "table-column-insert-right",
  "delete-row": "table-rows-delete",
  "delete-column": "table-columns-delete",
  "distribute-rows": "table-rows-distribute",
  "distribute-columns": "table-columns-distribute",
  "merge-cells": "table-cells-merge",
  "split-cells": "table-cells-split",
  "clear-cells": "table-cells-clear",
  "delete-table": "table-delete",
});

function showTableCellContextMenu(event, object, row, column) {
  const menu = document.getElementById(TABLE_CELL_MENU_ID);
  if (!menu || !object || !objectKinds.kindCan(object, "holdsCells")) return false;
  for (const id of ["objectContextMenu", "masterOverrideContextMenu"]) {
    const other = document.getElementById(id);
    if (other && !other.classList.contains("hidden")) closeCanvasMenu(other);
  }
  bindTableCellMenu(menu);
  const content = normalizeTableContent(object.content);
  const selection = tableSelectedCellFor(object);
  const bounds = selection ? tableSelectionBounds(selection, object)
    : { rowStart: row, rowEnd: row, columnStart: column, columnEnd: column, rowCount: 1, columnCount: 1 };
  tableCellContext = { objectId: object.id, row, column, bounds };
  const disabled = {
    "insert-row-above": content.rows >= TABLE_MAX_ROWS,
    "insert-row-below": content.rows >= TABLE_MAX_ROWS,
    "insert-column-left": content.columns >= TABLE_MAX_COLUMNS,
    "insert-column-right": content.columns >= TABLE_MAX_COLUMNS,
    "delete-row": content.rows <= 1 || bounds.rowCount >= content.rows,
    "delete-column": content.columns <= 1 || bounds.columnCount >= content.columns,
    "distribute-rows": bounds.rowCount < 2,
    "distribute-columns": bounds.columnCount < 2,
    "merge-cells": !canMergeSelectedTableCells(object),
    "split-cells": !canSplitSelectedTableCells(object),
  };
  for (const button of menu.querySelectorAll("[data-table-cell-action]")) button.disabled = disabled[button.dataset.tableCellAction] === true;
  const ui = window.TarvoUI;
  if (ui) {
    ui.openContextMenu(menu, { x: event.clientX, y: event.clientY, margin: 8 });
  } else {
    menu.classList.remove("hidden");
    const width = menu.offsetWidth || 0;
    const height = menu.offsetHeight || 0;
    menu.style.left = `${ruleClamp(event.clientX, 8, Math.max(8, window.innerWidth - width - 8))}px`;
    menu.style.top = `${ruleClamp(event.clientY, 8, Math.max(8, window.innerHeight - height - 8))}px`;
  }
  return true;
}

function hideTableCellContextMenu() {
  const menu = document.getElementById(TABLE_CELL_MENU_ID);
  tableCellContext = null;
  if (menu && !menu.classList.contains("hidden")) closeCanvasMenu(menu);
}

// Runs the chosen item's command on the cells the menu was opened on; answers a promise of its answer.
function handleTableCellContextAction(action) {
  const context = tableCellContext;
  hideTableCellContextMenu();
  const command = TABLE_CELL_MENU_COMMANDS[action];
  if (!context || !command) return Promise.resolve(false);
  return editorSeams.runMenuCommand([command, { objectId: context.objectId, bounds: context.bounds }]);
}

// ---- helpers

function bindTableCellMenu(menu) {
  if (menu.dataset.tableMenuBound === "1") return;
  menu.dataset.tableMenuBound = "1";
  menu.addEventListener("click", (event) => {
    const button = event.target instanceof Element ? event.target.closest("[data-table-cell-action]") : null;
    if (!button || button.disabled) return;
    handleTableCellContextAction(button.dataset.tableCellAction).catch((error) => warnQuietly("Table menu", error));
  });
}

// A right-click on a cell of the active scope: the cell becomes the selection unless it lies inside it.
// Taken before the canvas's own menu handling, so the object menu never opens over a cell.
function handleTableCellRightClick(event) {
  const target = event.target instanceof Element ? event.target : null;
  const cell = target ? target.closest(".table-cell") : null;
  const view = cell ? cell.closest(".canvas-object[data-object-id]") : null;
  if (!view || view.dataset.scope !== activeScope || cell.classList.contains("inline-table-cell-editing")) return;
  const object = objectByIdInScope(view.dataset.objectId);
  if (!object || !objectKinds.kindCan(object, "holdsCells")) return;
  event.preventDefault();
  event.stopPropagation();
  const row = Number(cell.dataset.tableRow);
  const column = Number(cell.dataset.tableColumn);
  // A cell being typed into ends here: left to its blur on the next turn, it would take the selection
  // back from the cell the menu was opened on.
  if (tableCellEdit) finishTableCellEdit(true);
  const selection = tableSelectedCellFor(object);
  if (!selection || !tableCellInSelection(selection, row, column)) {
    finishDirectObjectEditBeforeSelection(object.id);
    performEdit(() => {
      selectTableCell(object.id, row, column, { render: false });
    }, { record: false });
  }
  showTableCellContextMenu(event, object, row, column);
}

if (typeof document !== "undefined") document.addEventListener("contextmenu", handleTableCellRightClick, true);

installEditorSeams({ hideCellMenu: hideTableCellContextMenu });
