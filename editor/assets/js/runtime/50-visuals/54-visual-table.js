// Table objects: a table of plain-text cells with a header row, merged cells and per-cell styles over
// the table's defaults, including a border of its own on each side of a cell.

const TABLE_SIDES = Object.freeze(["Top", "Right", "Bottom", "Left"]);

objectVisualBuilders.table = function buildTableVisual(player, object, inner) {
  const { content, style } = object;
  const typography = player.settings.typographyDefaults || {};
  inner.classList.add("runtime-table-wrap");
  Object.assign(inner.style, { overflow: "hidden", borderRadius: `${core.num(style.radius, 6)}px` });
  const table = document.createElement("table");
  table.className = "runtime-table";
  const fontFamily = runtimeFontFamily(textOr(style.fontFamily, textOr(typography.fontFamily, "Inter")));
  const fontSize = `${core.num(style.fontSize, 18)}px`;
  Object.assign(table.style, { fontFamily, fontSize });
  const rows = content.rows;
  const columns = content.columns;
  const columnWidths = trackShares(content.columnWidths, columns);
  const rowHeights = trackShares(content.rowHeights, rows);
  const colgroup = document.createElement("colgroup");
  for (const width of columnWidths) {
    const col = document.createElement("col");
    col.style.width = `${width}%`;
    colgroup.appendChild(col);
  }
  table.appendChild(colgroup);
  const { spans, covered } = tableMergeMap(content.mergedCells);
  const body = document.createElement("tbody");
  for (let row = 0; row < rows; row += 1) {
    const tr = document.createElement("tr");
    tr.style.height = `${rowHeights[row]}%`;
    for (let column = 0; column < columns; column += 1) {
      const key = `${row}:${column}`;
      if (covered.has(key)) continue;
      const header = row === 0 && content.headerRow !== false;
      const cell = document.createElement(header ? "th" : "td");
      const span = spans.get(key);
      if (span) {
        if (span.rowSpan > 1) cell.rowSpan = span.rowSpan;
        if (span.columnSpan > 1) cell.colSpan = span.columnSpan;
      }
      applyTableCellStyle(cell, resolvedCellStyle(content, style, row, column), header, { fontFamily, fontSize });
      const rowCells = Array.isArray(content.cells[row]) ? content.cells[row] : [];
      const text = rowCells[column];
      cell.textContent = text === undefined || text === null ? "" : String(text);
      tr.appendChild(cell);
    }
    body.appendChild(tr);
  }
  table.appendChild(body);
  inner.appendChild(table);
};

// Stored percentages when they give one number per track, else equal shares.
function trackShares(stored, count) {
  const values = Array.isArray(stored) && stored.length === count ? stored.map((value) => core.num(value, NaN)) : [];
  if (values.length === count && values.every((value) => Number.isFinite(value) && value > 0)) return values;
  return Array.from({ length: count }, () => 100 / count);
}

function tableMergeMap(merges) {
  const spans = new Map();
  const covered = new Set();
  for (const merge of Array.isArray(merges) ? merges : []) {
    spans.set(`${merge.row}:${merge.column}`, merge);
    for (let r = merge.row; r < merge.row + merge.rowSpan; r += 1) {
      for (let c = merge.column; c < merge.column + merge.columnSpan; c += 1) {
        if (r !== merge.row || c !== merge.column) covered.add(`${r}:${c}`);
      }
    }
  }
  return { spans, covered };
}

function resolvedCellStyle(content, style, row, column) {
  const rowStyles = Array.isArray(content.cellStyles[row]) ? content.cellStyles[row] : [];
  const own = rowStyles[column];
  return isRecord(own) ? { ...style, ...own } : { ...style };
}

function applyTableCellStyle(cell, resolved, header, font) {
  const css = cell.style;
  css.fontFamily = font.fontFamily;
  css.fontSize = font.fontSize;
  css.background = header ? textOr(resolved.headerBackground, "#eef4f1") : textOr(resolved.background, "#ffffff");
  css.color = header ? textOr(resolved.headerColor, textOr(resolved.color, "#17202a")) : textOr(resolved.color, "#17202a");
  css.fontWeight = header ? "700" : String(presentOr(resolved.fontWeight, "400"));
  css.fontStyle = "normal";
  css.textDecoration = "none";
  css.textAlign = textOr(resolved.textAlign, "left");
  css.verticalAlign = "middle";
  const padding = core.num(resolved.cellPadding, 10);
  const borderWidth = core.num(resolved.borderWidth, 1);
  const borderColor = textOr(resolved.borderColor, "#cfd8d3");
  for (const side of TABLE_SIDES) {
    css[`padding${side}`] = `${core.num(resolved[`padding${side}`], padding)}px`;
    const width = core.num(resolved[`border${side}Width`], borderWidth);
    css[`border${side}Width`] = `${width}px`;
    css[`border${side}Style`] = width === 0 ? "none" : textOr(resolved[`border${side}Style`], "solid");
    css[`border${side}Color`] = textOr(resolved[`border${side}Color`], borderColor);
  }
}
