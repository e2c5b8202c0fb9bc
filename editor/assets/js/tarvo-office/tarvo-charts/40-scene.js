// The chart scene: the one entry every renderer and the clipboard use to lay a chart out for a drawing
// size, the builder of column, bar, line, area, pie and doughnut scenes, and what the type layouts share
// (category bands, data-label texts, series colours).

function canonicalEmbeddedChartScene(chart, width, height, options = {}) {
  const settings = isRecord(options) ? options : {};
  const palette = Array.isArray(settings.palette) && settings.palette.length ? settings.palette : DEFAULT_PALETTE;
  const normalized = normalizeEmbeddedChart(chart, { palette });
  const builders = { scatter: scatterScene, combo: comboScene, radar: radarScene };
  const builder = builders[normalized.chartType] ?? embeddedChartScene;
  return builder(normalized, width, height, { ...settings, palette });
}

function embeddedChartScene(chart, width, height, options = {}) {
  const normalized = isNormalizedChart(chart) ? chart : normalizeEmbeddedChart(chart);
  const settings = frameSettings(normalized, width, height, options);
  const scene = sceneBase(normalized, settings);
  const round = normalized.chartType === "pie" || normalized.chartType === "doughnut";
  const layout = round ? pieScene(normalized, scene.frame, settings) : categoryScene(normalized, scene.frame, settings);
  return Object.assign(scene, layout);
}

// The style palette's colour for each series position.
function normalizedSeriesColors(chart, palette) {
  const colors = chartStylePalette(chart?.chartStyleId, palette);
  const count = Array.isArray(chart?.series) ? chart.series.length : 0;
  return Array.from({ length: count }, (_, index) => colors[index % colors.length]);
}

// ---- helpers

function sceneBase(chart, settings) {
  const frame = layoutFrame(chart, settings);
  return {
    type: chart.chartType,
    width: settings.width,
    height: settings.height,
    frame,
    title: settings.title ? { ...settings.title } : null,
    legend: legendScene(frame.legend.entries, frame, { type: chart.chartType }),
    series: [],
    categories: [],
  };
}

// Equal bands along the plot's width (or height, for horizontal bars, first category at the top), with
// every k-th category label shown so that at most eight are visible.
function categoryBands(chart, plot, horizontal, scene) {
  const count = chart.categories.length;
  const band = (horizontal ? plot.h : plot.w) / count;
  const start = horizontal ? plot.y : plot.x;
  const every = Math.max(1, Math.ceil(count / 8));
  const offset = scene.categoryLabelOffset;
  const centre = (position) => start + band * (position + 0.5);
  const labels = chart.categories.map((label, index) => (horizontal
    ? { index, label, x: plot.x - offset, y: centre(index) + 4, anchor: "end", visible: index % every === 0 }
    : { index, label, x: centre(index), y: plot.y + plot.h + offset, anchor: "middle", visible: index % every === 0 }));
  return { band, start, centre, labels };
}

function positiveTotals(chart) {
  return chart.categories.map((_, index) => chart.series.reduce((sum, series) => sum + Math.max(0, series.values[index]), 0));
}

function percentText(value, total) {
  return total > 0 ? `${Math.round((Math.max(0, value) / total) * 100)}%` : "0%";
}

// Data-label text of category charts: percentages are shares of the category's positive total.
function categoryLabelText(chart, value, categoryIndex, totals) {
  switch (chart.dataLabelMode) {
    case "category": return chart.categories[categoryIndex];
    case "percentage": return percentText(value, totals[categoryIndex]);
    case "value": return String(value);
    default: return "";
  }
}

// Data-label text of scatter and combo series: percentages are shares of the series' positive total.
function seriesLabelText(chart, value, seriesTotal, categoryText) {
  switch (chart.dataLabelMode) {
    case "category": return categoryText;
    case "percentage": return percentText(value, seriesTotal);
    case "value": return String(value);
    default: return "";
  }
}

function seriesPositiveTotal(values) {
  return values.reduce((sum, value) => sum + (Number.isFinite(value) ? Math.max(0, value) : 0), 0);
}

function categoryTrendline(chart, series, seriesIndex) {
  const positions = series.values.map((_, index) => index);
  return trendlinePoints(positions, series.values, chart.trendlineTypes[seriesIndex], chart.trendlineOrder, chart.trendlinePeriod);
}

function clampNumber(value, min, max) {
  return Math.min(max, Math.max(min, value));
}
