// The table size picker: a grid of cells that the user sweeps with the pointer or the arrow keys to choose
// rows and columns for a new table. One at a time, in the page-wide slot.

ui.createTableSizePicker = function createTableSizePicker(options = {}) {
  if (!kitHasDom() || !options.anchor) throw new Error("TarvoUI.createTableSizePicker requires DOM and an anchor.");
  const previous = window.__tarvoUiTableSizePicker;
  if (previous && typeof previous.close === "function") previous.close();
  const anchor = options.anchor;
  const maxRows = tableGridLimit(options.rows, 8);
  const maxColumns = tableGridLimit(options.columns, 10);
  const label = options.label ?? "Table";
  const popup = kitElement("div", ["tarvo-ui-table-size-picker", "tarvo-ui-owned", "tarvo-ui-floating"], { role: "dialog", "aria-label": label });
  const status = kitElement("div", "tarvo-ui-table-size-status", { "aria-live": "polite" });
  const grid = kitElement("div", "tarvo-ui-table-size-grid", {
    role: "grid", "aria-rowcount": maxRows, "aria-colcount": maxColumns,
  });
  grid.style.setProperty("--tarvo-table-picker-columns", String(maxColumns));
  for (let row = 1; row <= maxRows; row += 1) {
    for (let column = 1; column <= maxColumns; column += 1) {
      grid.append(kitElement("button", "tarvo-ui-table-size-cell", {
        type: "button", "data-table-row": row, "data-table-column": column, role: "gridcell", "aria-label": `${row} \u00d7 ${column}`, tabindex: "-1",
      }));
    }
  }
  popup.append(status, grid);
  const state = { rows: 1, columns: 1, dragging: false, closed: false };
  const cellAt = (row, column) => grid.querySelector(`[data-table-row="${row}"][data-table-column="${column}"]`);
  const ownCell = (element) => (element instanceof Element ? element.closest(".tarvo-ui-table-size-cell") : null);
  const cellOf = (element) => {
    const cell = ownCell(element);
    return cell && grid.contains(cell) ? cell : null;
  };

  const setActive = (row, column, { focus = false } = {}) => {
    state.rows = ui.clamp(Math.round(Number(row) || 1), 1, maxRows);
    state.columns = ui.clamp(Math.round(Number(column) || 1), 1, maxColumns);
    for (const cell of grid.children) {
      const inside = Number(cell.dataset.tableRow) <= state.rows && Number(cell.dataset.tableColumn) <= state.columns;
      cell.classList.toggle("active", inside);
      cell.setAttribute("aria-selected", String(inside));
      cell.setAttribute("tabindex", "-1");
    }
    const corner = cellAt(state.rows, state.columns);
    corner.setAttribute("tabindex", "0");
    status.textContent = `${state.columns} \u00d7 ${state.rows}`;
    if (focus) focusWithoutScroll(corner);
  };
  const activateCell = (cell) => setActive(Number(cell.dataset.tableRow), Number(cell.dataset.tableColumn));

  const listeners = [];
  const listen = (type, handler, capture) => {
    document.addEventListener(type, handler, capture);
    listeners.push(() => document.removeEventListener(type, handler, capture));
  };
  const close = () => {
    if (state.closed) return;
    state.closed = true;
    popup.remove();
    for (const undo of listeners.splice(0)) undo();
    if (window.__tarvoUiTableSizePicker === handle) window.__tarvoUiTableSizePicker = null;
    if (typeof options.onClose === "function") options.onClose();
  };
  const choose = () => {
    const choice = { rows: state.rows, columns: state.columns };
    close();
    if (typeof options.onPick === "function") options.onPick(choice);
    return choice;
  };

  grid.addEventListener("pointermove", (event) => {
    if (state.dragging) return;
    if (event.buttons) return;
    const cell = cellOf(event.target);
    if (cell) activateCell(cell);
  });
  grid.addEventListener("pointerdown", (event) => {
    const cell = cellOf(event.target);
    if (!cell || event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    state.dragging = true;
    activateCell(cell);
  });
  grid.addEventListener("click", (event) => {
    const cell = cellOf(event.target);
    if (!cell || state.closed) return;
    activateCell(cell);
    choose();
  });
  listen("pointermove", (event) => {
    if (!state.dragging) return;
    const cell = cellOf(document.elementFromPoint(event.clientX, event.clientY));
    if (cell) activateCell(cell);
  }, true);
  listen("pointerup", (event) => {
    if (!state.dragging) return;
    state.dragging = false;
    const cell = cellOf(document.elementFromPoint(event.clientX, event.clientY));
    if (!cell) return;
    activateCell(cell);
    event.preventDefault();
    // The click that follows the release must not choose a second time.
    const swallow = (click) => { click.stopPropagation(); click.preventDefault(); };
    document.addEventListener("click", swallow, { capture: true, once: true });
    setTimeout(() => document.removeEventListener("click", swallow, true), 0);
    choose();
  }, true);
  grid.addEventListener("keydown", (event) => {
    const moves = {
      ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1],
    };
    if (moves[event.key]) {
      event.preventDefault();
      setActive(state.rows + moves[event.key][0], state.columns + moves[event.key][1], { focus: true });
    } else if (event.key === "Home" || event.key === "End") {
      event.preventDefault();
      setActive(state.rows, event.key === "Home" ? 1 : maxColumns, { focus: true });
    } else if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      choose();
    }
  });
  listen("keydown", (event) => {
    if (event.key !== "Escape" || event.defaultPrevented) return;
    event.preventDefault();
    event.stopPropagation();
    close();
    focusWithoutScroll(anchor);
  }, true);
  listen("pointerdown", (event) => {
    const target = event.target instanceof Node ? event.target : null;
    if (target && (popup.contains(target) || anchor.contains(target))) return;
    close();
  }, true);

  const handle = Object.freeze({
    popup, grid, status, close, choose,
    setActive: (row, column, settings) => setActive(row, column, settings),
    get rows() { return state.rows; },
    get columns() { return state.columns; },
  });
  popup.addEventListener("tarvo-ui-floating-dismiss", close);
  (options.appendTo || document.body).append(popup);
  ui.positionFloating(popup, anchor, { gap: 4, margin: 8 });
  setActive(1, 1);
  window.__tarvoUiTableSizePicker = handle;
  requestAnimationFrame(() => { if (!state.closed) focusWithoutScroll(cellAt(1, 1)); });
  return handle;
};

// A grid dimension: whole, 1 to 20; no number or 0 takes the default.
function tableGridLimit(value, fallback) {
  const number = Math.floor(Number(value));
  return Number.isFinite(number) && number !== 0 ? ui.clamp(number, 1, 20) : fallback;
}
