// Formatting of the selected table cells: one style key, padding on all sides, a border brush on every
// side, border presets over the selection's outline, and the common values the toolbar shows.

const TABLE_BORDER_PRESETS = Object.freeze(["all", "outer", "inner", "top", "right", "bottom", "left", "none"]);

function setSelectedTableCellFormat(object, key, value, bounds = null, options = {}) {
  const area = bounds || editableTableBounds(object);
  if (!area) return false;
  changeTableCellStyles(object, area, (style) => {
    style[key] = value;
  }, options);
  return true;
}

function setSelectedTableCellPadding(object, value, bounds = null, options = {}) {
  const area = bounds || editableTableBounds(object);
  if (!area) return false;
  const padding = ruleClamp(ruleNumber(value, 10), 0, 80);
  changeTableCellStyles(object, area, (style) => {
    for (const side of TABLE_BORDER_SIDES) style[`padding${side}`] = padding;
  }, options);
  return true;
}

function setSelectedTableCellBorderBrush(object, brush = {}, options = {}) {
  const area = editableTableBounds(object);
  if (!area) return false;
  const given = ruleIsRecord(brush) ? brush : {};
  const tableStyle = ruleIsRecord(object.style) ? object.style : {};
  const color = given.color || tableToolbarValue(object, "borderTopColor") || tableStyle.borderColor || "#cfd8d3";
  const width = ruleClamp(ruleNumber(given.width, ruleNumber(tableToolbarValue(object, "borderTopWidth"), ruleNumber(tableStyle.borderWidth, 1))), 0, 12);
  const style = LINE_STYLES.includes(given.style) ? given.style
    : LINE_STYLES.includes(tableToolbarValue(object, "borderTopStyle")) ? tableToolbarValue(object, "borderTopStyle") : "solid";
  changeTableCellStyles(object, area, (cellStyle) => {
    for (const side of TABLE_BORDER_SIDES) {
      cellStyle[`border${side}Color`] = color;
      cellStyle[`border${side}Width`] = width;
      cellStyle[`border${side}Style`] = width === 0 ? "none" : style;
    }
  }, options);
  return true;
}

function setSelectedTableCellBorderPreset(object, preset, bounds = null, brush = {}) {
  const area = bounds || editableTableBounds(object);
  if (!area || !TABLE_BORDER_PRESETS.includes(preset)) return false;
  const given = ruleIsRecord(brush) ? brush : {};
  const tableStyle = ruleIsRecord(object.style) ? object.style : {};
  const width = ruleClamp(ruleNumber(given.width, ruleNumber(tableStyle.borderWidth, 1)), 0, 12);
  const color = given.color || tableStyle.borderColor || "#cfd8d3";
  const style = LINE_STYLES.includes(given.style) ? given.style : "solid";
  changeTableCellStyles(object, area, (cellStyle, row, column) => {
    const outside = {
      Top: row === area.rowStart, Bottom: row === area.rowEnd, Left: column === area.columnStart, Right: column === area.columnEnd,
    };
    for (const side of TABLE_BORDER_SIDES) {
      const on = preset === "all" || (preset === "outer" && outside[side]) || (preset === "inner" && !outside[side])
        || preset === side.toLowerCase();
      cellStyle[`border${side}Color`] = color;
      cellStyle[`border${side}Width`] = on ? width : 0;
      cellStyle[`border${side}Style`] = on ? style : "none";
    }
  });
  return true;
}

function clearSelectedTableCellFormat(object = selectedTableForCells()) {
  const area = editableTableBounds(object);
  if (!area) return false;
  changeTableCellStyles(object, area, (style) => {
    for (const key of Object.keys(style)) delete style[key];
  });
  return true;
}

// The resolved value of a key when every selected cell agrees, else null.
function tableSelectionCommonCellValue(object, key) {
  const bounds = tableSelectionBounds(tableSelectedCellFor(object), object);
  if (!bounds) return null;
  const content = normalizeTableContent(object.content);
  const base = [tableCellBaseStyle(object, 0), tableCellBaseStyle(object, 1)];
  let common;
  let first = true;
  let agreed = true;
  forEachTableCellIn(content, bounds, (row, column) => {
    const own = content.cellStyles[row][column];
    const value = Object.prototype.hasOwnProperty.call(own, key) ? own[key] : base[row === 0 ? 0 : 1][key];
    if (first) common = value;
    else if (String(value) !== String(common)) agreed = false;
    first = false;
  });
  return agreed && !first ? common : null;
}

function tableToolbarValue(object, key) {
  const common = tableSelectionCommonCellValue(object, key);
  if (common !== null && common !== undefined) return common;
  const selection = tableSelectedCellFor(object);
  return selection ? tableResolvedCellStyle(object, selection.row, selection.column)[key] : null;
}

// ---- helpers

function forEachTableCellIn(content, bounds, visit) {
  for (let row = bounds.rowStart; row <= Math.min(bounds.rowEnd, content.rows - 1); row += 1) {
    for (let column = bounds.columnStart; column <= Math.min(bounds.columnEnd, content.columns - 1); column += 1) {
      if (!tableCellIsCovered(content, row, column)) visit(row, column);
    }
  }
}

// Each cell of the bounds restyled by `change`; options.commit false leaves the step to the change
// that ends the edit (an input followed by its change). Live changes restyle only the touched cells,
// others redraw the canvas and the panel.
function changeTableCellStyles(object, bounds, change, options = {}) {
  const settings = ruleIsRecord(options) ? options : {};
  performEdit(() => {
    const content = normalizeTableContent(object.content);
    forEachTableCellIn(content, bounds, (row, column) => {
      const style = { ...content.cellStyles[row][column] };
      change(style, row, column);
      content.cellStyles[row][column] = normalizeTableCellStyle(style);
    });
    setDirty(true);
  }, { record: settings.commit !== false, redraw: () => redrawTableCellStyles(object, bounds, settings.live === true) });
}

function redrawTableCellStyles(object, bounds, live) {
  const view = live ? canvasViewOf(object.id, activeScope) : null;
  if (!view) {
    renderCanvas();
    editorSeams.renderProperties();
    return;
  }
  const content = normalizeTableContent(object.content);
  forEachTableCellIn(content, bounds, (row, column) => {
    const cell = tableCellElementAt(view, row, column);
    if (cell) objectKinds.styleTableCell(cell, objectKinds.tableCellStyle(object, row, column));
  });
  layoutTableTrackHandles(view);
  positionFloatingTableToolbar();
  renderSlides();
}
