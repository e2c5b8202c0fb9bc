// The floating toolbar over a selected table (cell formatting, borders, merge and split, and the grip
// that moves the table) and the track handles that resize its rows and columns.

const TABLE_TOOLBAR_PRESETS = Object.freeze([["", "tableBorders", "Borders"], ["all", "tableBordersAll", "All borders"],
  ["outer", "tableBordersOuter", "Outer borders"], ["inner", "tableBordersInner", "Inner borders"],
  ["top", "tableBorderTop", "Top border"], ["right", "tableBorderRight", "Right border"],
  ["bottom", "tableBorderBottom", "Bottom border"], ["left", "tableBorderLeft", "Left border"], ["none", "tableBordersNone", "No borders"]]);
const TABLE_FORMAT_TOGGLES = Object.freeze({
  bold: { key: "fontWeight", on: (value) => Number(value) >= 600, next: (value) => (Number(value) >= 600 ? "400" : "700") },
  italic: { key: "fontStyle", on: (value) => value === "italic", next: (value) => (value === "italic" ? "normal" : "italic") },
  underline: { key: "textDecoration", on: (value) => value === "underline", next: (value) => (value === "underline" ? "none" : "underline") },
});
const TABLE_TRACK_MIN_PIXELS = Object.freeze({ column: 20, row: 18 });
const TABLE_MIN_SIZE = Object.freeze({ column: 40, row: 30 });

let tableToolbarViewportBound = false;

function renderTableCellToolbar() {
  removeFloatingTableToolbar();
  const table = floatingToolbarTable();
  const view = table ? canvasViewOf(table.id, activeScope) : null;
  if (!view) return null;
  const toolbar = document.createElement("div");
  toolbar.className = "table-canvas-toolbar table-cell-format-toolbar";
  toolbar.setAttribute("role", "toolbar");
  toolbar.setAttribute("aria-label", tableText("tableCanvasEditHelp", TABLE_CANVAS_HELP));
  toolbar.title = tableText("tableCanvasEditHelp", TABLE_CANVAS_HELP);
  toolbar.dataset.floatingTableToolbar = "1";
  toolbar.dataset.objectId = table.id;
  toolbar.innerHTML = tableToolbarHtml();
  document.body.append(toolbar);
  hydrateIcons(toolbar);
  bindTableToolbar(toolbar, table);
  bindTableToolbarViewport();
  layoutTableTrackHandles(view);
  refreshTableCellToolbar();
  positionFloatingTableToolbar();
  return toolbar;
}

function removeFloatingTableToolbar() {
  for (const toolbar of floatingTableToolbars()) toolbar.remove();
}

// The toolbar lives directly in the body: every canvas pass asks for it, and a search of the whole page
// (every slide card's scene included) cost more than the pass's own drawing on a large deck.
function floatingTableToolbars() {
  return document.body ? [...document.body.children].filter((element) => element.hasAttribute("data-floating-table-toolbar")) : [];
}

// Shown before it is placed: hidden, the toolbar measures 0 pixels tall and would be put over the
// table's first row, where it takes the second click of a double-click meant for a cell.
function positionFloatingTableToolbar() {
  const [toolbar] = floatingTableToolbars();
  const table = toolbar ? objectByIdInScope(toolbar.dataset.objectId) : null;
  if (!table) return;
  toolbar.style.display = "flex";
  positionInlineTextToolbar(toolbar, table);
}

function refreshTableCellToolbar() {
  const [toolbar] = floatingTableToolbars();
  const table = toolbar ? objectByIdInScope(toolbar.dataset.objectId) : null;
  if (!table) return;
  const value = (key) => tableToolbarValue(table, key);
  const field = (name) => toolbar.querySelector(`.${name}`);
  toolbar.querySelector("[data-table-indicator]").textContent = tableSelectionLabel(tableSelectedCellFor(table), table);
  setFormatControl(field("table-cell-font"), value("fontFamily"));
  setFormatControl(field("table-cell-font-size"), value("fontSize"));
  setFormatControl(field("table-cell-text-color"), value("color"));
  setFormatControl(field("table-cell-background-color"), value("background"));
  setFormatControl(field("table-cell-padding"), Math.round(ruleNumber(value("paddingTop"), 10)));
  setFormatControl(field("table-cell-border-color"), value("borderTopColor"));
  setFormatControl(field("table-cell-border-width"), ruleClamp(ruleNumber(value("borderTopWidth"), 1), 0, 12));
  setFormatControl(field("table-cell-border-style"), ["dashed", "dotted"].includes(value("borderTopStyle")) ? value("borderTopStyle") : "solid");
  for (const [name, toggle] of Object.entries(TABLE_FORMAT_TOGGLES)) {
    toolbar.querySelector(`[data-table-format="${name}"]`).classList.toggle("active", toggle.on(value(toggle.key)));
  }
  for (const button of toolbar.querySelectorAll("[data-table-align]")) button.classList.toggle("active", value("textAlign") === button.dataset.tableAlign);
  for (const button of toolbar.querySelectorAll("[data-table-valign]")) button.classList.toggle("active", value("verticalAlign") === button.dataset.tableValign);
  toolbar.querySelector("[data-table-merge]").disabled = !canMergeSelectedTableCells(table);
  toolbar.querySelector("[data-table-split]").disabled = !canSplitSelectedTableCells(table);
}

// One handle per track on the table's view, placed on the next frame at the rendered track edges.
function layoutTableTrackHandles(view) {
  const object = view ? objectByIdInScope(view.dataset.objectId) : null;
  if (!object || !objectKinds.kindCan(object, "holdsCells")) return;
  for (const old of view.querySelectorAll(".table-track-resize-handle")) old.remove();
  const content = normalizeTableContent(object.content);
  for (const axis of ["column", "row"]) {
    const count = axis === "column" ? content.columns : content.rows;
    for (let index = 0; index < count; index += 1) {
      const handle = document.createElement("div");
      const terminal = index === count - 1;
      handle.className = `table-track-resize-handle table-${axis}-resize-handle${terminal ? " table-terminal-track-handle" : ""}`;
      handle.dataset[axis === "column" ? "tableColumnBoundary" : "tableRowBoundary"] = String(index);
      handle.dataset.tableTerminal = terminal ? "1" : "0";
      handle.title = axis === "column" ? tableText("tableResizeColumn", "Drag to resize column") : tableText("tableResizeRow", "Drag to resize row");
      view.append(handle);
    }
  }
  requestAnimationFrame(() => placeTableTrackHandles(view, content));
}

function renderedTableTrackPercentages(view, axis, fallback) {
  const object = view ? objectByIdInScope(view.dataset.objectId) : null;
  const content = object ? normalizeTableContent(object.content) : null;
  if (!content || content.mergedCells.length) return fallback;
  const sizes = axis === "column"
    ? [...view.querySelectorAll("tr:first-child > .table-cell")].map((cell) => cell.getBoundingClientRect().width)
    : [...view.querySelectorAll(".table-grid tr")].map((row) => row.getBoundingClientRect().height);
  const total = sizes.reduce((sum, size) => sum + size, 0);
  if (!total || sizes.length !== fallback.length) return fallback;
  return sizes.map((size) => (size / total) * 100);
}

function beginTableTrackResize(event, object, handle) {
  const axis = handle.dataset.tableColumnBoundary !== undefined ? "column" : "row";
  const index = Number(axis === "column" ? handle.dataset.tableColumnBoundary : handle.dataset.tableRowBoundary);
  const content = normalizeTableContent(object.content);
  const tracksKey = axis === "column" ? "columnWidths" : "rowHeights";
  const view = canvasViewOf(object.id, activeScope);
  const initial = {
    tracks: renderedTableTrackPercentages(view, axis, [...content[tracksKey]]),
    width: ruleNumber(object.width, 1), height: ruleNumber(object.height, 1), x: ruleNumber(object.x, 0), y: ruleNumber(object.y, 0),
  };
  const state = beginGesture(event, {
    mode: "table-track-resize",
    objectId: object.id,
    delegate: {
      move: (moveEvent) => {
        const point = pointerToCanvas(moveEvent);
        state.moved = true;
        resizeTableTrack(object, axis, index, handle.dataset.tableTerminal === "1", initial, point.x - state.startX, point.y - state.startY);
        renderCanvas();
      },
      up: () => {
        // Gesture step: the track drag records its one step at the release.
        if (state.moved) commitHistory();
        editorSeams.renderAll(); // Gesture step: the release redraws what the drag drew on the canvas alone.
      },
    },
  });
  return true;
}

// ---- helpers

const TABLE_CANVAS_HELP = "Click a cell to select it, or drag across cells to select a range. Double-click or press Enter to edit. Right-click the selection to insert, delete, distribute, or clear rows and columns.";

function tableText(key, english) {
  return ruleText(key, english);
}

function floatingToolbarTable() {
  const objects = selectedObjects();
  const table = objects.length === 1 && objectKinds.kindCan(objects[0], "holdsCells") && objects[0].locked !== true ? objects[0] : null;
  return table;
}

function tableToolbarHtml() {
  const button = (attributes, glyph, key, english) => `<button type="button" class="inline-toolbar-button" ${attributes} title="${esc(tableText(key, english))}" aria-label="${esc(tableText(key, english))}">${glyph}</button>`;
  const icon = (name) => `<span data-lucide="${name}" aria-hidden="true"></span>`;
  const alignmentGlyph = (name) => (window.TarvoSlidoraAlignmentIcons && window.TarvoSlidoraAlignmentIcons[name]) || "";
  const numberField = (name, min, max, step, key, english) => `<input class="${name}" type="number" min="${min}" max="${max}" step="${step}" aria-label="${esc(tableText(key, english))}" title="${esc(tableText(key, english))}">`;
  const colorField = (name, key, english) => `<input class="${name}" type="color" aria-label="${esc(tableText(key, english))}" title="${esc(tableText(key, english))}">`;
  return `<div class="inline-toolbar-row">
    <button type="button" class="inline-toolbar-button table-move-grip" data-table-move title="${esc(tableText("tableMove", "Move table"))}" aria-label="${esc(tableText("tableMove", "Move table"))}">⠿</button>
    <span class="table-cell-indicator" data-table-indicator></span>
    <select class="table-cell-font font-family-select" aria-label="${esc(tableText("font", "Font"))}">${fontOptionsHtml("")}</select>
    ${numberField("table-cell-font-size", 8, 240, 1, "fontSize", "Font size")}
    ${colorField("table-cell-text-color", "textColor", "Text color")}
    ${colorField("table-cell-background-color", "backgroundColor", "Background")}
    ${button('data-table-format="bold"', icon("bold"), "bold", "Bold")}
    ${button('data-table-format="italic"', icon("italic"), "italic", "Italic")}
    ${button('data-table-format="underline"', icon("underline"), "underline", "Underline")}
    ${button('data-table-align="left"', icon("align-left"), "alignLeft", "Left")}
    ${button('data-table-align="center"', icon("align-center"), "alignCenter", "Center")}
    ${button('data-table-align="right"', icon("align-right"), "alignRight", "Right")}
    ${button('data-table-valign="top"', alignmentGlyph("align-v-top"), "alignTop", "Top")}
    ${button('data-table-valign="middle"', alignmentGlyph("align-v-middle"), "alignMiddle", "Center")}
    ${button('data-table-valign="bottom"', alignmentGlyph("align-v-bottom"), "alignBottom", "Bottom")}
  </div>
  <div class="inline-toolbar-row">
    ${numberField("table-cell-padding", 0, 80, 1, "tableCellPadding", "Cell padding")}
    ${colorField("table-cell-border-color", "lineColor", "Line color")}
    ${numberField("table-cell-border-width", 0, 12, 0.5, "lineWidth", "Line width")}
    <select class="table-cell-border-style" aria-label="${esc(tableText("lineStyle", "Line style"))}">
      ${["solid", "dashed", "dotted"].map((name) => `<option value="${name}">${esc(tableText(name, name[0].toUpperCase() + name.slice(1)))}</option>`).join("")}
    </select>
    <select class="table-cell-border-preset" aria-label="${esc(tableText("tableBorders", "Borders"))}">
      ${TABLE_TOOLBAR_PRESETS.map(([value, key, english]) => `<option value="${value}">${esc(tableText(key, english))}</option>`).join("")}
    </select>
    ${button("data-table-merge", icon("table-cells-merge"), "tableMergeCells", "Merge cells")}
    ${button("data-table-split", icon("table-cells-split"), "tableSplitCells", "Split cells")}
    ${button("data-table-clear-format", icon("remove-formatting"), "toolbarClearFormatting", "Clear formatting")}
  </div>`;
}

function bindTableToolbar(toolbar, table) {
  keepTextFocusOnButtons(toolbar);
  toolbar.addEventListener("pointerdown", (event) => {
    event.stopPropagation();
    const grip = event.target instanceof Element ? event.target.closest("[data-table-move]") : null;
    if (grip && event.button === 0) startTableGripMove(event, table);
  });
  toolbar.addEventListener("click", (event) => onTableToolbarClick(event, table));
  const field = (name) => toolbar.querySelector(`.${name}`);
  const live = (apply) => (value) => apply(value, { commit: false, live: true });
  const commitOnChange = (element) => element.addEventListener("change", () => {
    // Gesture step: a field styled live while it is moved records its step when the change ends.
    if (commitHistory()) editorSeams.renderProperties();
  });
  const brush = () => ({
    color: field("table-cell-border-color").value,
    width: ruleClamp(ruleNumber(Number(field("table-cell-border-width").value), 1), 0, 12),
    style: field("table-cell-border-style").value,
  });
  field("table-cell-font").addEventListener("change", (event) => setSelectedTableCellFormat(table, "fontFamily", event.target.value, null, { live: true }));
  bindSteppedField(field("table-cell-font-size"), { range: [8, 240], step: 1, bigStep: 5, digits: 0,
    apply: live((value, options) => setSelectedTableCellFormat(table, "fontSize", value, null, options)) });
  bindSteppedField(field("table-cell-padding"), { range: [0, 80], step: 1, bigStep: 5, digits: 0,
    apply: live((value, options) => setSelectedTableCellPadding(table, value, null, options)) });
  bindSteppedField(field("table-cell-border-width"), { range: [0, 12], step: 0.5, bigStep: 1, digits: 1,
    apply: live((value, options) => setSelectedTableCellBorderBrush(table, { ...brush(), width: value }, options)) });
  for (const [name, key] of [["table-cell-text-color", "color"], ["table-cell-background-color", "background"]]) {
    field(name).addEventListener("input", (event) => setSelectedTableCellFormat(table, key, event.target.value, null, { commit: false, live: true }));
  }
  field("table-cell-border-color").addEventListener("input", () => setSelectedTableCellBorderBrush(table, brush(), { commit: false, live: true }));
  field("table-cell-border-style").addEventListener("change", () => setSelectedTableCellBorderBrush(table, brush(), { live: true }));
  for (const name of ["table-cell-font-size", "table-cell-padding", "table-cell-border-width", "table-cell-text-color",
    "table-cell-background-color", "table-cell-border-color"]) commitOnChange(field(name));
  field("table-cell-border-preset").addEventListener("change", (event) => {
    const preset = event.target.value;
    event.target.value = "";
    if (preset) setSelectedTableCellBorderPreset(table, preset, null, brush());
  });
}

function onTableToolbarClick(event, table) {
  const button = event.target instanceof Element ? event.target.closest("button") : null;
  if (!button || button.disabled) return;
  const data = button.dataset;
  if (data.tableFormat && TABLE_FORMAT_TOGGLES[data.tableFormat]) {
    const toggle = TABLE_FORMAT_TOGGLES[data.tableFormat];
    setSelectedTableCellFormat(table, toggle.key, toggle.next(tableSelectionCommonCellValue(table, toggle.key)));
  } else if (data.tableAlign) setSelectedTableCellFormat(table, "textAlign", data.tableAlign);
  else if (data.tableValign) setSelectedTableCellFormat(table, "verticalAlign", data.tableValign);
  else if (button.hasAttribute("data-table-merge")) mergeSelectedTableCells(table);
  else if (button.hasAttribute("data-table-split")) splitSelectedTableCells(table);
  else if (button.hasAttribute("data-table-clear-format")) clearSelectedTableCellFormat(table);
}

// The grip moves the table as a drag on the canvas would; the toolbar follows it.
function startTableGripMove(event, table) {
  if (table.locked === true || interaction) return;
  event.preventDefault();
  finishDirectObjectEditBeforeSelection(table.id);
  setSelection([table.id], table.id);
  beginObjectGesture(event, table, null);
  const follow = () => positionFloatingTableToolbar();
  const stop = () => {
    window.removeEventListener("pointermove", follow, true);
    window.removeEventListener("pointerup", stop, true);
  };
  window.addEventListener("pointermove", follow, true);
  window.addEventListener("pointerup", stop, true);
}

function bindTableToolbarViewport() {
  if (tableToolbarViewportBound) return;
  tableToolbarViewportBound = true;
  const viewport = document.getElementById("canvasViewport");
  if (viewport) viewport.addEventListener("scroll", positionFloatingTableToolbar, { passive: true });
  window.addEventListener("resize", positionFloatingTableToolbar);
}

function placeTableTrackHandles(view, content) {
  for (const axis of ["column", "row"]) {
    const tracks = renderedTableTrackPercentages(view, axis, axis === "column" ? content.columnWidths : content.rowHeights);
    let edge = 0;
    tracks.forEach((size, index) => {
      edge += size;
      const handle = view.querySelector(`[data-table-${axis}-boundary="${index}"]`);
      if (handle) handle.style[axis === "column" ? "left" : "top"] = `${edge}%`;
    });
  }
}

// The pointer's delta along the table's own axes moves a boundary between two tracks, or, at the
// outer edge, grows the last track and the table with it while its other edge stays put.
function resizeTableTrack(object, axis, index, terminal, initial, dx, dy) {
  const turn = (ruleNumber(object.rotation, 0) * Math.PI) / 180;
  const local = axis === "column" ? dx * Math.cos(turn) + dy * Math.sin(turn) : -dx * Math.sin(turn) + dy * Math.cos(turn);
  const size = axis === "column" ? initial.width : initial.height;
  const content = normalizeTableContent(object.content);
  const tracksKey = axis === "column" ? "columnWidths" : "rowHeights";
  const tracks = [...initial.tracks];
  if (!terminal) {
    const pair = tracks[index] + tracks[index + 1];
    const minimum = Math.min(pair / 2 - 0.05, Math.max(0.75, (TABLE_TRACK_MIN_PIXELS[axis] / size) * 100));
    tracks[index] = ruleClamp(initial.tracks[index] + (local / size) * 100, minimum, pair - minimum);
    tracks[index + 1] = pair - tracks[index];
    content[tracksKey] = normalizeTableTrackSizes(tracks, tracks.length);
    return;
  }
  const pixels = tracks.map((share) => (share / 100) * size);
  const last = pixels.length - 1;
  pixels[last] = Math.max(TABLE_TRACK_MIN_PIXELS[axis], pixels[last] + local);
  const others = pixels.slice(0, last).reduce((sum, value) => sum + value, 0);
  const nextSize = Math.max(others + pixels[last], TABLE_MIN_SIZE[axis]);
  content[tracksKey] = normalizeTableTrackSizes(pixels.map((value) => (value / nextSize) * 100), pixels.length);
  const change = nextSize - size;
  const [ux, uy] = axis === "column" ? [Math.cos(turn), Math.sin(turn)] : [-Math.sin(turn), Math.cos(turn)];
  const centerX = initial.x + initial.width / 2 + (ux * change) / 2;
  const centerY = initial.y + initial.height / 2 + (uy * change) / 2;
  if (axis === "column") object.width = nextSize;
  else object.height = nextSize;
  object.x = centerX - ruleNumber(object.width, 0) / 2;
  object.y = centerY - ruleNumber(object.height, 0) / 2;
}
