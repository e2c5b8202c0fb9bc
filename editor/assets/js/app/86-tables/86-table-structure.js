// The structure of a table under edit: rows and columns inserted, deleted and distributed, cells merged,
// split and emptied. Rows and columns share one implementation through an axis description; each
// completed change is one history step.

const TABLE_AXES = Object.freeze({
  row: Object.freeze({
    count: "rows", tracks: "rowHeights", position: "row", span: "rowSpan",
    limit: 30, limitKey: "tableMaxRows", limitText: "A table can contain up to 30 rows.",
    keepKey: "tableKeepOneRow", keepText: "A table must contain at least one row.",
  }),
  column: Object.freeze({
    count: "columns", tracks: "columnWidths", position: "column", span: "columnSpan",
    limit: 12, limitKey: "tableMaxColumns", limitText: "A table can contain up to 12 columns.",
    keepKey: "tableKeepOneColumn", keepText: "A table must contain at least one column.",
  }),
});

function splitTableTrack(list, index) {
  const tracks = normalizeTableTrackSizes(list, list.length);
  const at = ruleClamp(Math.round(ruleNumber(index, tracks.length - 1)), 0, tracks.length - 1);
  tracks[at] /= 2;
  tracks.splice(at + 1, 0, tracks[at]);
  return normalizeTableTrackSizes(tracks, tracks.length);
}

function removeTableTrackRange(list, start, end) {
  const tracks = normalizeTableTrackSizes(list, list.length);
  const first = Math.max(0, Math.min(start, end));
  const last = Math.min(tracks.length - 1, Math.max(start, end));
  if (last < first || last - first + 1 >= tracks.length) return tracks;
  const removed = tracks.splice(first, last - first + 1).reduce((sum, value) => sum + value, 0);
  tracks[Math.min(first, tracks.length - 1)] += removed;
  return normalizeTableTrackSizes(tracks, tracks.length);
}

function distributeTableTrackRange(list, start, end) {
  const tracks = normalizeTableTrackSizes(list, list.length);
  const first = Math.max(0, Math.min(start, end));
  const last = Math.min(tracks.length - 1, Math.max(start, end));
  if (last - first < 1) return tracks;
  const share = tracks.slice(first, last + 1).reduce((sum, value) => sum + value, 0) / (last - first + 1);
  for (let index = first; index <= last; index += 1) tracks[index] = share;
  return normalizeTableTrackSizes(tracks, tracks.length);
}

function insertTableRow(object, index, where = "below") {
  return insertTableTrack(object, TABLE_AXES.row, index, where === "above");
}

function insertTableColumn(object, index, where = "right") {
  return insertTableTrack(object, TABLE_AXES.column, index, where === "left");
}

function deleteSelectedTableRows(object = selectedTableForCells()) {
  return deleteSelectedTableTracks(object, TABLE_AXES.row);
}

function deleteSelectedTableColumns(object = selectedTableForCells()) {
  return deleteSelectedTableTracks(object, TABLE_AXES.column);
}

function distributeSelectedTableRows(object = selectedTableForCells()) {
  return distributeSelectedTableTracks(object, TABLE_AXES.row);
}

function distributeSelectedTableColumns(object = selectedTableForCells()) {
  return distributeSelectedTableTracks(object, TABLE_AXES.column);
}

function canMergeSelectedTableCells(object = selectedTableForCells()) {
  const bounds = editableTableBounds(object);
  if (!bounds) return false;
  const grown = expandTableBoundsForMerges(normalizeTableContent(object.content), bounds);
  return grown.rowCount * grown.columnCount > 1;
}

function canSplitSelectedTableCells(object = selectedTableForCells()) {
  const bounds = editableTableBounds(object);
  return Boolean(bounds) && normalizeTableContent(object.content).mergedCells.some((merge) => tableMergeIntersectsBounds(merge, bounds));
}

function mergeSelectedTableCells(object = selectedTableForCells()) {
  if (!canMergeSelectedTableCells(object)) return false;
  const content = normalizeTableContent(object.content);
  const bounds = expandTableBoundsForMerges(content, editableTableBounds(object));
  return changeTableStructure(object, () => {
    const texts = [];
    for (let row = bounds.rowStart; row <= bounds.rowEnd; row += 1) {
      for (let column = bounds.columnStart; column <= bounds.columnEnd; column += 1) {
        const text = tableCellIsCovered(content, row, column) ? "" : String(content.cells[row][column]).trim();
        if (text) texts.push(text);
      }
    }
    content.mergedCells = content.mergedCells.filter((merge) => !tableMergeIntersectsBounds(merge, bounds));
    content.mergedCells.push({ row: bounds.rowStart, column: bounds.columnStart, rowSpan: bounds.rowCount, columnSpan: bounds.columnCount });
    for (let row = bounds.rowStart; row <= bounds.rowEnd; row += 1) {
      for (let column = bounds.columnStart; column <= bounds.columnEnd; column += 1) {
        content.cells[row][column] = "";
        if (row !== bounds.rowStart || column !== bounds.columnStart) content.cellStyles[row][column] = {};
      }
    }
    content.cells[bounds.rowStart][bounds.columnStart] = texts.join("\n");
    normalizeTableContent(content);
    return { row: bounds.rowStart, column: bounds.columnStart };
  });
}

function splitSelectedTableCells(object = selectedTableForCells()) {
  if (!canSplitSelectedTableCells(object)) return false;
  const content = normalizeTableContent(object.content);
  const bounds = editableTableBounds(object);
  return changeTableStructure(object, () => {
    content.mergedCells = content.mergedCells.filter((merge) => !tableMergeIntersectsBounds(merge, bounds));
    return { row: bounds.rowStart, column: bounds.columnStart };
  });
}

function clearSelectedTableCells(object = selectedTableForCells(), bounds = null) {
  const area = bounds || editableTableBounds(object);
  if (!area) return false;
  const content = normalizeTableContent(object.content);
  return performEdit(() => {
    for (let row = area.rowStart; row <= Math.min(area.rowEnd, content.rows - 1); row += 1) {
      for (let column = area.columnStart; column <= Math.min(area.columnEnd, content.columns - 1); column += 1) content.cells[row][column] = "";
    }
    return true;
  });
}

// ---- helpers

// The only selected table when it is unlocked and carries the cell selection.
function selectedTableForCells() {
  const objects = selectedObjects();
  const table = objects.length === 1 && objectKinds.kindCan(objects[0], "holdsCells") ? objects[0] : null;
  return table && tableSelectedCellFor(table) ? table : null;
}

function editableTableBounds(object) {
  if (!object || !objectKinds.kindCan(object, "holdsCells") || object.locked === true) return null;
  return tableSelectionBounds(tableSelectedCellFor(object), object);
}

// The table's structure changed by `change` as one step; the cell it answers ({row, column}) is selected.
function changeTableStructure(object, change) {
  return performEdit(() => {
    const { row, column } = change();
    selectTableCell(object.id, row, column, { render: false });
    return true;
  });
}

function insertTableTrack(object, axis, index, before) {
  if (!object || !objectKinds.kindCan(object, "holdsCells") || object.locked === true) return false;
  const content = normalizeTableContent(object.content);
  if (content[axis.count] >= axis.limit) {
    editorSeams.showToast(ruleText(axis.limitKey, axis.limitText), "error");
    return false;
  }
  const reference = ruleClamp(Math.round(ruleNumber(index, content[axis.count] - 1)), 0, content[axis.count] - 1);
  const inserted = before ? reference : reference + 1;
  return changeTableStructure(object, () => {
    for (const merge of content.mergedCells) {
      if (merge[axis.position] >= inserted) merge[axis.position] += 1;
      else if (merge[axis.position] + merge[axis.span] > inserted) merge[axis.span] += 1;
    }
    spliceTableTracks(content, axis, inserted, 0, true);
    content[axis.tracks] = splitTableTrack(content[axis.tracks], reference);
    content[axis.count] += 1;
    normalizeTableContent(content);
    const current = tableSelectedCellFor(object);
    const row = axis === TABLE_AXES.row ? inserted : current ? current.row : 0;
    const column = axis === TABLE_AXES.column ? inserted : current ? current.column : 0;
    return { row, column };
  });
}

function deleteSelectedTableTracks(object, axis) {
  const bounds = editableTableBounds(object);
  if (!bounds) return false;
  const content = normalizeTableContent(object.content);
  const start = axis === TABLE_AXES.row ? bounds.rowStart : bounds.columnStart;
  const end = axis === TABLE_AXES.row ? bounds.rowEnd : bounds.columnEnd;
  if (end - start + 1 >= content[axis.count]) {
    editorSeams.showToast(ruleText(axis.keepKey, axis.keepText), "error");
    return false;
  }
  return changeTableStructure(object, () => {
    preserveTableMergeAnchorsForDeletion(content, axis, start, end);
    pruneTableMergesForDeletedRange(content, axis, start, end);
    spliceTableTracks(content, axis, start, end - start + 1, false);
    content[axis.tracks] = removeTableTrackRange(content[axis.tracks], start, end);
    content[axis.count] -= end - start + 1;
    normalizeTableContent(content);
    const landing = Math.min(start, content[axis.count] - 1);
    const row = axis === TABLE_AXES.row ? landing : Math.min(bounds.rowStart, content.rows - 1);
    const column = axis === TABLE_AXES.column ? landing : Math.min(bounds.columnStart, content.columns - 1);
    return { row, column };
  });
}

function distributeSelectedTableTracks(object, axis) {
  const bounds = editableTableBounds(object);
  if (!bounds) return false;
  const start = axis === TABLE_AXES.row ? bounds.rowStart : bounds.columnStart;
  const end = axis === TABLE_AXES.row ? bounds.rowEnd : bounds.columnEnd;
  if (end - start < 1) return false;
  const content = normalizeTableContent(object.content);
  return performEdit(() => {
    content[axis.tracks] = distributeTableTrackRange(content[axis.tracks], start, end);
    return true;
  });
}

// A merged area whose anchor goes but which reaches past the deleted tracks keeps its text and look in
// the first cell that survives.
function preserveTableMergeAnchorsForDeletion(content, axis, start, end) {
  for (const merge of content.mergedCells) {
    const first = merge[axis.position];
    if (first < start || first > end || first + merge[axis.span] - 1 <= end) continue;
    const [row, column] = axis === TABLE_AXES.row ? [end + 1, merge.column] : [merge.row, end + 1];
    content.cells[row][column] = content.cells[merge.row][merge.column];
    content.cellStyles[row][column] = presentationCore().clone(content.cellStyles[merge.row][merge.column] || {});
  }
}

function pruneTableMergesForDeletedRange(content, axis, start, end) {
  const removed = end - start + 1;
  content.mergedCells = content.mergedCells.flatMap((merge) => {
    const first = merge[axis.position];
    const last = first + merge[axis.span] - 1;
    if (last < start) return [merge];
    if (first > end) return [{ ...merge, [axis.position]: first - removed }];
    const overlap = Math.min(last, end) - Math.max(first, start) + 1;
    const next = { ...merge, [axis.position]: Math.min(first, start), [axis.span]: merge[axis.span] - overlap };
    return next[axis.span] < 1 || next.rowSpan * next.columnSpan <= 1 ? [] : [next];
  });
}

// Inserts one empty track at `at` or removes `count` tracks from it, in the cells and their styles.
function spliceTableTracks(content, axis, at, count, insert) {
  if (axis === TABLE_AXES.row) {
    if (insert) {
      content.cells.splice(at, 0, Array.from({ length: content.columns }, () => ""));
      content.cellStyles.splice(at, 0, Array.from({ length: content.columns }, () => ({})));
    } else {
      content.cells.splice(at, count);
      content.cellStyles.splice(at, count);
    }
    return;
  }
  for (let row = 0; row < content.rows; row += 1) {
    if (insert) {
      content.cells[row].splice(at, 0, "");
      content.cellStyles[row].splice(at, 0, {});
    } else {
      content.cells[row].splice(at, count);
      content.cellStyles[row].splice(at, count);
    }
  }
}
