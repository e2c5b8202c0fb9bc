// Charts: the chart engine draws the chart's SVG; what the chart leaves unset (its frame, fonts and
// colours) is taken from the object's style. The chart model reads the short names of the frame's
// fields too (`background` for `chartBackground` ...), so a chart that sets either form keeps its own
// value on every surface.

const CHART_FRAME_ALIASES = Object.freeze({
  chartBackground: "background", chartBorderColor: "borderColor", chartBorderWidth: "borderWidth", chartBorderRadius: "radius",
});

// Draws a chart into `element`; `context.translate(key, fallback)` gives the chart's accessible label.
function drawChartView(element, object, context) {
  const charts = root.TarvoCharts;
  if (!charts) throw new Error("Tarvo Charts shared SVG renderer unavailable");
  const core = presentationCore();
  const style = isRecord(object.style) ? object.style : {};
  const visuals = isRecord(charts.CANONICAL_CHART_VISUALS) ? charts.CANONICAL_CHART_VISUALS : {};
  const chart = core.clone(isRecord(object.content) ? object.content : {});
  const foreground = textOr(style.color, textOr(visuals.text, "#17202a"));
  const fallbacks = {
    chartBackground: textOr(style.background, textOr(visuals.background, "#ffffff")),
    chartBorderColor: textOr(style.borderColor, "#cfd8d3"),
    chartBorderWidth: Math.max(0, numberOr(style.borderWidth, 1)),
    chartBorderRadius: Math.max(0, numberOr(style.radius, 8)),
  };
  for (const part of ["title", "label", "legend"]) {
    fallbacks[`${part}FontFamily`] = textOr(style.fontFamily, undefined);
    fallbacks[`${part}Color`] = foreground;
  }
  for (const [key, value] of Object.entries(fallbacks)) {
    if (value === undefined || chartFieldSet(chart, key) || chartFieldSet(chart, CHART_FRAME_ALIASES[key])) continue;
    chart[key] = value;
  }
  element.classList.add("chart-content");
  Object.assign(element.style, { background: "transparent", border: "0", borderRadius: "0", overflow: "hidden" });
  charts.renderEmbeddedChartSvg(element, core.normalizeChartContent(chart), {
    width: Math.max(80, numberOr(object.width, 640)),
    height: Math.max(60, numberOr(object.height, 380)),
    gridColor: textOr(style.gridColor, textOr(visuals.grid, "#d9dee5")),
    chartLabel: context.translate("chart", "Chart"),
    preserveAspectRatio: "none",
  });
}

function chartFieldSet(chart, key) {
  return Boolean(key) && chart[key] !== undefined && chart[key] !== null && chart[key] !== "";
}

function normaliseChart(object, context) {
  const { content, style } = object;
  const link = content.actionLink;
  object.content = presentationCore().normalizeChartContent(content);
  if (link) object.content.actionLink = link;
  style.background = paintColor(style.background, "#ffffff");
  style.borderColor = hexColor(style.borderColor, "#cfd8d3");
  style.borderWidth = numberWithin(style.borderWidth, 1, 0, 20);
  style.color = hexColor(style.color, "#17202a");
  style.gridColor = hexColor(style.gridColor, "#d9dee5");
  style.fontFamily = fontFamilyOf(style.fontFamily, context);
  style.fontSize = numberWithin(style.fontSize, 16, 8, 72);
  style.lineStyle = oneOf(style.lineStyle, LINE_STYLES, "solid");
  normaliseCornerRadii(style, 8);
}

defineKind("chart", { defaultSize: [640, 380], contextualTab: "object", capabilities: { plotsData: true }, view: drawChartView,
  normalise: normaliseChart });
