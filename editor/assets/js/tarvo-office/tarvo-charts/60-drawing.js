// What the two renderers share: the chart prepared for drawing (normalised, laid out, custom labels
// applied, labels placed), the colours of one call, the accessible name and description, and the scene
// turned into one ordered list of drawing steps (rectangles, slices, lines, polylines, markers, texts)
// that the SVG and canvas painters each draw in their own medium.

const FONT_FALLBACKS = "Segoe UI, Arial, sans-serif";
const TRENDLINE_DASH = [6, 4];
const LINE_DASHES = { dash: [7, 4], dot: [2, 3] };

function chartAccessibilityMetadata(chart, data, options = {}) {
  const normalized = isNormalizedChart(chart) ? chart : normalizeEmbeddedChart(chart);
  const source = isRecord(data) ? data : normalized;
  const label = String(options?.chartLabel ?? "Chart").toLowerCase();
  const title = normalized.title.trim();
  const kind = `${normalized.chartType} ${label}`;
  const categoryCount = Array.isArray(source.categories) ? source.categories.length : 0;
  const parts = [
    `${Array.isArray(source.series) ? source.series.length : 0} series`,
    `${categoryCount} ${categoryCount === 1 ? "category" : "categories"}`,
  ];
  if (normalized.xAxisTitle) parts.push(`X: ${normalized.xAxisTitle}`);
  if (normalized.yAxisTitle) parts.push(`Y: ${normalized.yAxisTitle}`);
  if (normalized.secondaryYAxisTitle) parts.push(`Secondary Y: ${normalized.secondaryYAxisTitle}`);
  return { name: title ? `${title} — ${kind}` : kind, description: parts.join("; ") };
}

// ---- helpers

// `flavour` is "svg" or "canvas": the two pictures differ in a few details (corner rounding of bars,
// the doughnut hole, which charts get axis titles).
function prepareChartDrawing(chart, width, height, options, flavour) {
  const settings = isRecord(options) ? options : {};
  const normalized = normalizeEmbeddedChart(chart);
  const scene = canonicalEmbeddedChartScene(normalized, width, height, { palette: settings.palette });
  applyPointLabelOverrides(scene, normalized);
  layoutChartDataLabels(scene, { fontSize: normalized.labelFontSize });
  const colors = drawingColors(chart, normalized, settings);
  return { chart: normalized, scene, colors, steps: drawingSteps(scene, normalized, colors, flavour) };
}

// A colour the chart holds itself wins; otherwise the caller's option, else the chart's default.
function drawingColors(raw, chart, options) {
  const own = (field) => isRecord(raw) && Object.prototype.hasOwnProperty.call(raw, field);
  const pick = (field, option) => (own(field) || typeof options[option] !== "string" || !options[option] ? chart[field] : options[option]);
  const size = (field, option) => {
    const number = Number(options[option]);
    return own(field) || options[option] === undefined || options[option] === null || !Number.isFinite(number) ? chart[field] : Math.max(0, number);
  };
  const background = pick("chartBackground", "background");
  return {
    background: background === "transparent" ? null : background,
    borderColor: pick("chartBorderColor", "borderColor"),
    borderWidth: size("chartBorderWidth", "borderWidth"),
    borderRadius: size("chartBorderRadius", "borderRadius"),
    title: pick("titleColor", "textColor"),
    legend: pick("legendColor", "textColor"),
    label: pick("labelColor", "textColor"),
    muted: own("labelColor") ? chart.labelColor : typeof options.mutedColor === "string" && options.mutedColor ? options.mutedColor : "#64748b",
    grid: typeof options.gridColor === "string" && options.gridColor ? options.gridColor : CANONICAL_CHART_VISUALS.grid,
    axis: typeof options.axisColor === "string" && options.axisColor ? options.axisColor : CANONICAL_CHART_VISUALS.axis,
  };
}

function fontFamilyList(family) {
  const chosen = /^[\w -]+$/.test(family) ? family : `"${family.replace(/["\\]/g, "")}"`;
  return `${chosen}, ${FONT_FALLBACKS}`;
}

function textStep(x, y, text, anchor, style, extra = {}) {
  return { shape: "text", x, y, text: String(text), anchor: anchor || "start", ...style, ...extra };
}

function drawingSteps(scene, chart, colors, flavour) {
  const steps = [];
  const { width, height } = scene;
  const border = colors.borderWidth;
  steps.push({
    shape: "rect", background: true, x: border / 2, y: border / 2, w: Math.max(0, width - border), h: Math.max(0, height - border),
    rx: colors.borderRadius, fill: colors.background, stroke: border > 0 ? colors.borderColor : null, strokeWidth: border,
  });
  if (scene.title) {
    const bold = chart.titleFontStyle === "bold" || chart.titleFontStyle === "boldItalic";
    steps.push(textStep(scene.title.x, scene.title.y, scene.title.text, scene.title.anchor, {
      size: chart.titleFontSize, family: fontFamilyList(chart.titleFontFamily), weight: bold ? "600" : "400",
      italic: chart.titleFontStyle === "italic" || chart.titleFontStyle === "boldItalic", fill: colors.title,
    }, { underline: chart.titleUnderline, title: true }));
  }
  const axisLabelStyle = { size: chart.axisLabelFontSize, family: fontFamilyList(chart.axisLabelFontFamily), weight: "400", fill: chart.axisLabelColor };
  const dataLabelStyle = { size: chart.labelFontSize, family: fontFamilyList(chart.labelFontFamily), weight: "400", fill: colors.label };
  if (scene.pie) pieSteps(steps, scene.pie, chart, colors, flavour);
  else if (scene.radar) radarSteps(steps, scene.radar, chart, colors);
  else plotSteps(steps, scene, chart, colors, flavour, axisLabelStyle, dataLabelStyle);
  axisTitleSteps(steps, scene, chart, flavour);
  const legendStyle = { size: chart.legendFontSize, family: fontFamilyList(chart.legendFontFamily), weight: "400", fill: colors.legend };
  for (const entry of scene.legend) {
    steps.push({ shape: "rect", ...entry.swatch, rx: 1, fill: entry.color });
    steps.push(textStep(entry.text.x, entry.text.y, entry.label, "start", legendStyle, { baseline: "middle" }));
  }
  return steps;
}

function pieSteps(steps, pie, chart, colors, flavour) {
  const shown = pie.slices.filter((slice) => slice.value > 0);
  const canvas = flavour === "canvas";
  for (const slice of shown) {
    steps.push({
      shape: "slice", cx: pie.cx, cy: pie.cy, radius: pie.radius, inner: canvas ? 0 : pie.innerRadius, start: slice.startAngle,
      end: slice.endAngle, largeArc: slice.largeArc, full: shown.length === 1, fill: slice.color,
      stroke: canvas ? null : colors.background, strokeWidth: 1,
    });
  }
  if (canvas && pie.innerRadius > 0 && shown.length) steps.push({ shape: "hole", cx: pie.cx, cy: pie.cy, radius: pie.innerRadius, fill: colors.background });
  const style = { size: chart.labelFontSize, family: fontFamilyList(chart.labelFontFamily), weight: "600", fill: "#fff" };
  for (const slice of shown) {
    if (slice.labelHidden || !String(slice.label).trim()) continue;
    steps.push(textStep(slice.labelX, slice.labelY, slice.label, "middle", style, { baseline: "middle" }));
  }
}

function radarSteps(steps, radar, chart, colors) {
  for (const ring of radar.rings) steps.push({ shape: "poly", closed: true, points: ring.points, fill: null, stroke: colors.grid, strokeWidth: 1 });
  const style = { size: chart.labelFontSize, family: fontFamilyList(chart.labelFontFamily), weight: "400", fill: colors.muted };
  for (const spoke of radar.spokes) {
    steps.push({ shape: "line", x1: radar.cx, y1: radar.cy, x2: spoke.x, y2: spoke.y, stroke: colors.grid, strokeWidth: 1 });
    steps.push(textStep(spoke.labelX, spoke.labelY, spoke.label, "middle", style));
  }
  for (const series of radar.series) {
    if (!series.points.length) continue;
    steps.push({ shape: "poly", closed: true, points: series.points, fill: series.color, fillOpacity: 0.18, stroke: series.color, strokeWidth: 2 });
  }
}

function plotSteps(steps, scene, chart, colors, flavour, axisLabelStyle, dataLabelStyle) {
  const { plot } = scene.frame;
  const axes = scene.type === "scatter" ? [[scene.xAxis, true], [scene.yAxis, true]]
    : scene.type === "combo" ? [[scene.primaryAxis, true], [scene.secondaryAxis, false]]
      : [[scene.valueAxis, true]];
  for (const [axis, gridAllowed] of axes) {
    if (axis) axisSteps(steps, axis, gridAllowed && chart.showGridlines, colors, axisLabelStyle);
  }
  if (scene.type !== "scatter") {
    if (chart.showYAxis) steps.push({ shape: "line", x1: plot.x, y1: plot.y, x2: plot.x, y2: plot.y + plot.h, stroke: colors.axis, strokeWidth: 1 });
    if (chart.showXAxis) steps.push({ shape: "line", x1: plot.x, y1: plot.y + plot.h, x2: plot.x + plot.w, y2: plot.y + plot.h, stroke: colors.axis, strokeWidth: 1 });
  }
  for (const label of scene.categories) {
    if (label.visible) steps.push(textStep(label.x, label.y, label.label, label.anchor, axisLabelStyle));
  }
  const rx = flavour === "canvas" ? 0 : 1;
  const zeroY = scene.valueAxis ? scene.valueAxis.zero : plot.y + plot.h;
  const dataLabel = (label) => {
    if (!label || label.hidden || !String(label.text).trim()) return;
    steps.push(textStep(label.x, label.y, label.text, label.anchor, label.inside ? { ...dataLabelStyle, fill: "#fff" } : dataLabelStyle));
  };
  for (const item of scene.series) {
    if ((item.kind === "column" || item.kind === "bar") && item.points) {
      for (const point of item.points) {
        steps.push({ shape: "rect", x: point.x, y: point.y, w: point.w, h: point.h, rx, fill: item.color });
        dataLabel(point.label);
      }
      trendlineStep(steps, item, 1.5);
    } else if (item.kind === "column" || item.kind === "bar") {
      steps.push({ shape: "rect", x: item.x, y: item.y, w: item.w, h: item.h, rx, fill: item.color });
      dataLabel(item.label);
    } else {
      seriesLineSteps(steps, item, zeroY, flavour);
      for (const label of item.labels ?? []) dataLabel(label);
      trendlineStep(steps, item, Math.max(1, 0.8 * (item.lineWidth || 2)));
    }
  }
}

function axisSteps(steps, axis, gridlines, colors, style) {
  for (const tick of axis.major) {
    if (gridlines && tick.gridLine) steps.push({ shape: "line", ...tick.gridLine, stroke: colors.grid, strokeWidth: 1 });
    if (tick.tickLine) steps.push({ shape: "line", ...tick.tickLine, stroke: colors.axis, strokeWidth: 1 });
    const point = tick.labelPoint;
    steps.push(textStep(point.x, point.y, tick.label, point.anchor, style, axis.orientation === "y" ? { baseline: "middle" } : {}));
  }
  for (const tick of axis.minor) {
    if (tick.tickLine) steps.push({ shape: "line", ...tick.tickLine, stroke: colors.axis, strokeWidth: 0.7 });
  }
}

function seriesLineSteps(steps, item, zeroY, flavour) {
  const points = item.points ?? [];
  if (item.kind === "area" && points.length) {
    const stacked = points.some((point) => point.baseY !== undefined);
    const outline = stacked
      ? [...points, ...[...points].reverse().map((point) => ({ x: point.x, y: point.baseY }))]
      : [{ x: points[0].x, y: zeroY }, ...points, { x: points[points.length - 1].x, y: zeroY }];
    steps.push({ shape: "poly", closed: true, points: outline, fill: item.color, fillOpacity: 0.22, stroke: null });
  }
  if (points.length >= 2) {
    steps.push({
      shape: "poly", closed: false, points, fill: null, stroke: item.color, strokeWidth: item.lineWidth || 2, round: true,
      dash: LINE_DASHES[item.lineStyle] ?? null,
    });
  }
  if (item.kind !== "scatter" && item.marker === "none") return;
  for (const point of points) {
    if (item.kind !== "scatter" && item.marker === "square") {
      const side = flavour === "canvas" ? 5 : 5.4;
      steps.push({ shape: "rect", x: point.x - side / 2, y: point.y - side / 2, w: side, h: side, rx: 0, fill: item.color });
    } else {
      steps.push({ shape: "circle", cx: point.x, cy: point.y, r: CANONICAL_CHART_VISUALS.pointRadius, fill: item.color });
    }
  }
}

function trendlineStep(steps, item, width) {
  if (!item.trendline?.length) return;
  steps.push({ shape: "poly", closed: false, points: item.trendline, fill: null, stroke: item.color, strokeWidth: width, dash: TRENDLINE_DASH, opacity: 0.8 });
}

function axisTitleSteps(steps, scene, chart, flavour) {
  const type = scene.type;
  if (type === "pie" || type === "doughnut" || (type === "radar" && flavour !== "canvas")) return;
  const { frame } = scene;
  const style = { size: chart.axisTitleFontSize, family: fontFamilyList(chart.axisTitleFontFamily), weight: "600", fill: chart.axisTitleColor };
  const place = (title, room, position, rotate) => {
    const text = fitAxisTitle(title, room, chart.axisTitleFontSize);
    if (text) steps.push(textStep(position.x, position.y, text, "middle", style, rotate ? { rotate } : {}));
  };
  place(chart.xAxisTitle, frame.plot.w - 12, horizontalAxisTitlePosition(frame), 0);
  place(chart.yAxisTitle, frame.plot.h - 12, verticalAxisTitlePosition(frame), -90);
  const secondary = type === "combo" && (flavour === "canvas" ? chart.secondaryYAxisTitle !== "" : scene.hasSecondary);
  if (secondary) place(chart.secondaryYAxisTitle, frame.plot.h - 12, secondaryAxisTitlePosition(frame), 90);
}

function horizontalAxisTitlePosition(frame) {
  const bottom = frame.plot.y + frame.plot.h;
  return { x: frame.plot.x + frame.plot.w / 2, y: Math.max(bottom + 12, Math.min(bottom + 32, frame.height - frame.legend.bottom - 12)) };
}

function verticalAxisTitlePosition(frame) {
  return { x: Math.min(frame.plot.x - 14, Math.max(frame.legend.left + 13, frame.plot.x - 36)), y: frame.plot.y + frame.plot.h / 2 };
}

function secondaryAxisTitlePosition(frame) {
  const right = frame.plot.x + frame.plot.w;
  return { x: Math.max(right + 14, Math.min(frame.width - frame.legend.right - 13, right + 36)), y: frame.plot.y + frame.plot.h / 2 };
}
