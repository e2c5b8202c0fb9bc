// The legend: which entries a chart lists, how they pack into a band (top, bottom) or columns (left,
// right), how much of the frame that takes, and where each swatch and label lands.

const LEGEND_SWATCH = 9;
const LEGEND_TEXT_GAP = 4;
const LEGEND_ITEM_GAP = 8;
const LEGEND_LABEL_LIMIT = 24;
const LEGEND_VERTICAL_INSET = 6;
const LEGEND_MAX_ENTRIES = 64;
const LEFT_ALIGNED_LEGENDS = new Set(["scatter", "combo", "radar"]);

function legendItemsForChart(chart, data, palette) {
  const source = isRecord(data) ? data : chart;
  const categories = Array.isArray(source?.categories) ? source.categories : [];
  const series = Array.isArray(source?.series) ? source.series : [];
  const colors = Array.isArray(palette) && palette.length ? palette : chartStylePalette(chart?.chartStyleId);
  if (chart?.chartType === "pie" || chart?.chartType === "doughnut") {
    const pointColors = Array.isArray(series[0]?.pointColors) ? series[0].pointColors : [];
    return categories.map((label, index) => ({
      index, label: String(label), color: isColor(pointColors[index]) ? pointColors[index] : colors[index % colors.length],
    }));
  }
  return series.map((entry, index) => ({
    index, label: String(entry?.name ?? ""), color: isColor(entry?.color) ? entry.color : colors[index % colors.length],
  }));
}

function legendLayout(chart, width, height, type, options = {}) {
  const normalized = isNormalizedChart(chart) ? chart : normalizeEmbeddedChart(chart);
  const settings = options?.scene ? options : frameSettings(normalized, width, height, options);
  const entries = legendItemsForChart(normalized, null, chartStylePalette(normalized.chartStyleId, settings.palette))
    .slice(0, LEGEND_MAX_ENTRIES);
  const fontSize = Math.max(8, normalized.legendFontSize);
  const lineHeight = fontSize + 5;
  const outerInset = Math.max(2, Math.min(8 + settings.padding, Math.max(2, Math.min(settings.width, settings.height) / 4)));
  const layout = {
    position: normalized.showLegend && entries.length ? normalized.legendPosition : "none",
    left: 0, right: 0, top: 0, bottom: 0, size: 0, rows: [], columns: [], blockX: 0, blockY: 0,
    lineHeight, itemGap: LEGEND_ITEM_GAP, swatch: LEGEND_SWATCH, textGap: LEGEND_TEXT_GAP, labelLimit: LEGEND_LABEL_LIMIT,
    fontSize, outerInset, verticalInset: LEGEND_VERTICAL_INSET, type: type || normalized.chartType, entries,
  };
  if (layout.position === "none") return layout;
  const naturalWidth = (label) => Math.max(28, LEGEND_SWATCH + LEGEND_TEXT_GAP + 0.56 * fontSize * Math.min(Array.from(label).length, LEGEND_LABEL_LIMIT) + 4);
  const widths = entries.map((entry) => naturalWidth(entry.label));
  if (layout.position === "top" || layout.position === "bottom") bandLayout(layout, widths, settings);
  else sideLayout(layout, widths, settings);
  return layout;
}

function legendScene(entries, frame, options = {}) {
  const layout = frame?.legend;
  if (!layout || layout.position === "none") return [];
  const list = Array.isArray(entries) ? entries : layout.entries;
  const type = options?.type || frame.type;
  const limit = LEFT_ALIGNED_LEGENDS.has(type) ? 32 : LEGEND_MAX_ENTRIES;
  const { lineHeight, fontSize } = layout;
  const placed = [];
  const place = (slot, x, rowY, cellWidth) => {
    const entry = list[slot.index];
    if (!entry || slot.index >= limit) return;
    placed.push({
      index: entry.index,
      label: shortenLegendLabel(entry.label, cellWidth, fontSize),
      color: entry.color,
      swatch: { x, y: rowY - LEGEND_SWATCH / 2, w: LEGEND_SWATCH, h: LEGEND_SWATCH },
      text: { x: x + LEGEND_SWATCH + LEGEND_TEXT_GAP, y: rowY, anchor: "start" },
    });
  };
  if (layout.rows.length) {
    const available = Math.max(20, frame.width - 2 * layout.outerInset);
    layout.rows.forEach((row, rowIndex) => {
      const rowY = layout.blockY + LEGEND_VERTICAL_INSET + lineHeight * (rowIndex + 0.5) + 2 * rowIndex;
      const rowWidth = row.reduce((sum, slot) => sum + slot.width, 0) + LEGEND_ITEM_GAP * (row.length - 1);
      let x = layout.blockX + (LEFT_ALIGNED_LEGENDS.has(type) ? 0 : Math.max(0, (available - rowWidth) / 2));
      for (const slot of row) {
        place(slot, x, rowY, slot.width);
        x += slot.width + LEGEND_ITEM_GAP;
      }
    });
  } else {
    let x = layout.blockX + LEGEND_VERTICAL_INSET;
    for (const column of layout.columns) {
      column.entries.forEach((slot, rowIndex) => place(slot, x, layout.blockY + lineHeight * (rowIndex + 0.5), column.width));
      x += column.width + LEGEND_ITEM_GAP;
    }
  }
  return placed;
}

// ---- helpers

function isNormalizedChart(chart) {
  return isRecord(chart) && Array.isArray(chart.series) && Array.isArray(chart.categories) && typeof chart.chartPadding === "number"
    && typeof chart.legendFontSize === "number" && LEGEND_POSITIONS.includes(chart.legendPosition);
}

function bandLayout(layout, widths, settings) {
  const { width, height } = settings;
  const { lineHeight, outerInset, fontSize } = layout;
  const available = Math.max(20, width - 2 * outerInset);
  let rows = [];
  let row = [];
  let used = 0;
  widths.forEach((natural, index) => {
    const entryWidth = Math.min(natural, available);
    if (row.length && used + LEGEND_ITEM_GAP + entryWidth > available + 0.01) {
      rows.push(row);
      row = [];
      used = 0;
    }
    used += (row.length ? LEGEND_ITEM_GAP : 0) + entryWidth;
    row.push({ index, width: entryWidth });
  });
  if (row.length) rows.push(row);

  const top = layout.position === "top";
  const startY = top ? Math.min(Math.max(0, height - lineHeight - 4), settings.titleTop) : outerInset;
  const bandHeight = Math.max(lineHeight + 12, height - startY - outerInset);
  const maxRows = Math.max(1, Math.floor((bandHeight - 12 + 2) / (lineHeight + 2)));
  if (rows.length > maxRows) {
    const narrowest = LEGEND_SWATCH + LEGEND_TEXT_GAP + Math.max(4, 0.56 * fontSize) + 1;
    const perRow = Math.max(1, Math.min(Math.ceil(widths.length / maxRows), Math.floor((available + LEGEND_ITEM_GAP) / (narrowest + LEGEND_ITEM_GAP))));
    const cell = Math.max(narrowest, (available - LEGEND_ITEM_GAP * (perRow - 1)) / perRow);
    rows = [];
    for (let start = 0; start < widths.length; start += perRow) {
      rows.push(widths.slice(start, start + perRow).map((natural, offset) => ({ index: start + offset, width: Math.min(natural, cell) })));
    }
  }
  const size = Math.min(Math.max(lineHeight, height - 2 * outerInset), Math.max(lineHeight + 12, rows.length * lineHeight + (rows.length - 1) + 12));
  layout.rows = rows;
  layout.size = size;
  layout.blockX = outerInset;
  layout.blockY = top ? Math.min(startY, Math.max(outerInset, height - outerInset - size)) : Math.max(outerInset, height - outerInset - size);
  layout[layout.position] = size;
}

function sideLayout(layout, widths, settings) {
  const { width, height } = settings;
  const { lineHeight, outerInset } = layout;
  const rowsPerColumn = Math.max(1, Math.floor(Math.max(lineHeight, height - 2 * outerInset) / lineHeight));
  const columnCount = Math.ceil(widths.length / rowsPerColumn);
  const sideLimit = Math.max(24, width - 2 * outerInset - Math.min(72, Math.max(32, 0.25 * width)));
  const budget = Math.max(21, (sideLimit - LEGEND_ITEM_GAP * (columnCount - 1)) / columnCount);
  const columns = [];
  for (let start = 0; start < widths.length; start += rowsPerColumn) {
    const slice = widths.slice(start, start + rowsPerColumn);
    const columnWidth = Math.min(budget, Math.max(28, ...slice));
    columns.push({ width: columnWidth, entries: slice.map((natural, offset) => ({ index: start + offset, width: Math.min(natural, columnWidth) })) });
  }
  const size = Math.min(sideLimit, columns.reduce((sum, column) => sum + column.width, 0) + LEGEND_ITEM_GAP * (columns.length - 1) + 12);
  layout.columns = columns;
  layout.size = size;
  layout.blockY = outerInset;
  layout.blockX = layout.position === "left" ? outerInset : Math.max(outerInset, width - outerInset - size);
  layout[layout.position] = size;
}

function shortenLegendLabel(label, cellWidth, fontSize) {
  const characters = Array.from(String(label));
  const room = Math.floor((Math.max(18, cellWidth) - 17) / Math.max(4, 0.56 * fontSize) + 1e-9);
  const limit = Math.min(LEGEND_LABEL_LIMIT, Math.max(1, room));
  if (characters.length <= limit) return characters.join("");
  return `${characters.slice(0, Math.max(1, limit - 1)).join("")}…`;
}
