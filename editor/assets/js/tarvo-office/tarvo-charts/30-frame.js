// The frame every chart type shares: the scene constants, the effective padding and the title, the
// margins and plot rectangle (with the room the legend and axis titles take), and where axis titles go.

const CANONICAL_CHART_VISUALS = Object.freeze({
  palette: DEFAULT_PALETTE,
  background: "#ffffff",
  text: "#17202a",
  muted: "#64748b",
  grid: "#d9dee5",
  axis: "#64748b",
  fontFamily: "Inter, Segoe UI, Arial, sans-serif",
  titleFontSize: 18,
  bodyFontSize: 9,
  labelFontSize: 9,
  legendFontSize: 9,
  pointRadius: 2.7,
  scene: Object.freeze({
    titleShownTop: 34,
    titleHiddenTop: 10,
    titleY: 18,
    baseLeft: 52,
    baseLeftBar: 74,
    baseRight: 14,
    topGap: 8,
    minPlot: 40,
    pieRadiusXFactor: 0.34,
    pieRadiusYFactor: 0.42,
    pieMinRadius: 25,
    pieLabelRadiusFactor: 0.68,
    doughnutLabelRadiusFactor: 0.78,
    doughnutRatio: 0.52,
    barStackFactor: 0.72,
    barSeriesFactor: 0.72,
    columnStackFactor: 0.72,
    columnSeriesFactor: 0.72,
    barStackTopFactor: 0.14,
    barSeriesTopFactor: 0.14,
    columnStackInset: 0.14,
    columnSeriesInset: 0.14,
    lineLabelOffset: 9,
    columnLabelOffset: 7,
    categoryLabelOffset: 15,
    includeAxisTitles: true,
    axisTitleLeft: 18,
    axisTitleBottom: 18,
  }),
});


function frameLayout(chart, width, height, options = {}) {
  const normalized = normalizeEmbeddedChart(chart);
  return layoutFrame(normalized, frameSettings(normalized, width, height, options));
}

function fitAxisTitle(title, available, size) {
  const text = title === null || title === undefined ? "" : String(title);
  const room = Number(available);
  if (!text || !(room >= 8)) return "";
  const scale = Math.max(8, Number(size) || 0);
  const widthOf = (character) => scale * (WIDE_GLYPHS.has(character) ? 0.85 : NARROW_GLYPHS.has(character) ? 0.29 : 0.58);
  const characters = Array.from(text);
  if (characters.reduce((sum, character) => sum + widthOf(character), 0) <= room) return text;
  let kept = "";
  let used = 0;
  for (const character of characters) {
    used += widthOf(character);
    if (used > room - 0.9 * scale) break;
    kept += character;
  }
  return `${kept.trimEnd()}…`;
}

// ---- helpers

// The padding, shifted constants, margins and title of one chart at one drawing size. `options` may
// override scene constants and give the base palette.
function frameSettings(chart, width, height, options = {}) {
  const settings = isRecord(options) ? options : {};
  const scene = { ...CANONICAL_CHART_VISUALS.scene };
  for (const key of Object.keys(scene)) {
    if (typeof settings[key] === typeof scene[key]) scene[key] = settings[key];
  }
  const size = drawingSize(width, height);
  const type = chart.chartType;
  const padding = Math.min(chart.chartPadding, Math.max(2, Math.floor(0.08 * Math.min(size.width, size.height))));
  const bar = type === "bar";
  const radar = type === "radar";
  let bottom = bar ? 30 : 52;
  if (size.height < 240) bottom = Math.min(bottom, Math.max(28, Math.floor(0.19 * size.height)));
  const hasTitle = chart.showTitle && chart.title.trim() !== "";
  const titleY = scene.titleY + padding;
  let title = null;
  if (hasTitle) {
    if (chart.titleAlign === "left") title = { x: padding + 10, y: titleY, text: chart.title, anchor: "start" };
    else if (chart.titleAlign === "right") title = { x: size.width - padding - 10, y: titleY, text: chart.title, anchor: "end" };
    else title = { x: size.width / 2, y: titleY, text: chart.title, anchor: "middle" };
  }
  return {
    ...size,
    type,
    scene,
    padding,
    hasTitle,
    title,
    titleTop: (hasTitle ? scene.titleShownTop : scene.titleHiddenTop) + padding,
    marginLeft: (radar ? 18 : bar ? scene.baseLeftBar : scene.baseLeft) + padding,
    marginRight: (radar ? 18 : scene.baseRight) + padding,
    marginBottom: (radar ? 24 : bottom) + padding,
    palette: Array.isArray(settings.palette) && settings.palette.length ? settings.palette : DEFAULT_PALETTE,
  };
}

function drawingSize(width, height) {
  const measure = (value, fallback) => (Number.isFinite(Number(value)) && Number(value) > 0 ? Number(value) : fallback);
  return { width: measure(width, 600), height: measure(height, 360) };
}

function hasSecondarySeries(chart) {
  return chart.chartType === "combo" && chart.secondaryAxisSeries.some((position) => position < chart.series.length);
}

function layoutFrame(chart, settings) {
  const { width, height, type, scene } = settings;
  const legend = legendLayout(chart, width, height, type, settings);
  const titles = scene.includeAxisTitles && type !== "pie" && type !== "doughnut";
  const axisTitleLeft = titles && chart.yAxisTitle !== "" ? scene.axisTitleLeft : 0;
  const axisTitleBottom = titles && chart.xAxisTitle !== "" ? scene.axisTitleBottom : 0;
  const axisTitleRight = titles && hasSecondarySeries(chart) && chart.secondaryYAxisTitle !== "" ? scene.axisTitleLeft : 0;
  const left = settings.marginLeft + legend.left + axisTitleLeft;
  const right = settings.marginRight + legend.right + axisTitleRight;
  const bottom = settings.marginBottom + legend.bottom + axisTitleBottom;
  const top = settings.titleTop + scene.topGap + legend.top;
  const x = Math.max(0, Math.min(left, width - right - 1));
  const y = Math.max(0, Math.min(top, height - bottom - 1));
  const w = Math.max(1, width - left - right >= scene.minPlot ? width - left - right : width - x - right);
  const h = Math.max(1, height - top - bottom >= scene.minPlot ? height - top - bottom : height - y - bottom);
  return {
    plot: { x, y, w, h },
    left,
    right,
    top,
    bottom,
    titleTop: settings.titleTop,
    hasTitle: settings.hasTitle,
    legend,
    axisTitleLeft,
    axisTitleRight,
    axisTitleBottom,
    type,
    width,
    height,
    baselineY: y + h,
  };
}
