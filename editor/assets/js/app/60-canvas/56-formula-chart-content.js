// What chart objects show on the editing canvas: charts drawn by the chart engine with the object's
// style standing in for colours and fonts the chart does not set itself.

function renderChartInto(element, object) {
  const charts = typeof window !== "undefined" ? window.TarvoCharts : null;
  if (!charts || typeof charts.renderEmbeddedChartSvg !== "function") throw new Error("Tarvo Charts shared SVG renderer unavailable");
  const style = ruleIsRecord(object.style) ? object.style : {};
  const visuals = ruleIsRecord(charts.CANONICAL_CHART_VISUALS) ? charts.CANONICAL_CHART_VISUALS : {};
  const foreground = style.color || visuals.text || "#17202a";
  const content = presentationCore().clone(ruleIsRecord(object.content) ? object.content : {});
  const fallbacks = {
    chartBackground: style.background || visuals.background || "#ffffff",
    chartBorderColor: style.borderColor || "#cfd8d3",
    chartBorderWidth: Math.max(0, ruleNumber(style.borderWidth, 1)),
    chartBorderRadius: Math.max(0, ruleNumber(style.radius, 8)),
    titleFontFamily: style.fontFamily,
    labelFontFamily: style.fontFamily,
    legendFontFamily: style.fontFamily,
    titleColor: foreground,
    labelColor: foreground,
    legendColor: foreground,
  };
  // The chart model reads the short names too, so a chart that sets either form keeps its own value.
  const aliases = { chartBackground: "background", chartBorderColor: "borderColor", chartBorderWidth: "borderWidth", chartBorderRadius: "radius" };
  for (const [key, value] of Object.entries(fallbacks)) {
    if (chartFieldSet(content, key) || chartFieldSet(content, aliases[key]) || value === undefined || value === "") continue;
    content[key] = value;
  }
  element.classList.add("chart-content");
  Object.assign(element.style, { background: "transparent", border: "0", borderRadius: "0", overflow: "hidden" });
  charts.renderEmbeddedChartSvg(element, presentationCore().normalizeChartContent(content), {
    width: Math.max(80, ruleNumber(object.width, 640)),
    height: Math.max(60, ruleNumber(object.height, 380)),
    gridColor: style.gridColor || visuals.grid || "#d9dee5",
    chartLabel: ruleText("chart", "Chart"),
    preserveAspectRatio: "none",
  });
}

// ---- helpers

function chartFieldSet(content, key) {
  return Boolean(key) && content[key] !== undefined && content[key] !== null && content[key] !== "";
}
