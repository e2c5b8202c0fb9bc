// Chart objects: the shared chart renderer draws the chart's SVG; what the chart leaves unset (its
// frame, fonts and colours) is filled from the object's style before the chart is normalised.

objectVisualBuilders.chart = function buildChartVisual(player, object, inner) {
  const charts = window.TarvoCharts;
  if (!charts || typeof charts.renderEmbeddedChartSvg !== "function") throw new Error("Tarvo Charts shared SVG renderer unavailable");
  const style = object.style;
  const visuals = isRecord(charts.CANONICAL_CHART_VISUALS) ? charts.CANONICAL_CHART_VISUALS : {};
  const chart = core.clone(isRecord(object.content) ? object.content : {});
  const fill = (key, value) => {
    if (value !== undefined && (chart[key] === undefined || chart[key] === null || chart[key] === "")) chart[key] = value;
  };
  const textColor = textOr(style.color, textOr(visuals.text, "#17202a"));
  fill("chartBackground", textOr(style.background, textOr(visuals.background, "#ffffff")));
  fill("chartBorderColor", textOr(style.borderColor, "#cfd8d3"));
  fill("chartBorderWidth", Math.max(0, core.num(style.borderWidth, 1)));
  fill("chartBorderRadius", Math.max(0, core.num(style.radius, 8)));
  for (const part of ["title", "label", "legend"]) {
    fill(`${part}FontFamily`, textOr(style.fontFamily, undefined));
    fill(`${part}Color`, textColor);
  }
  inner.classList.add("chart-content");
  Object.assign(inner.style, { background: "transparent", border: "0", borderRadius: "0", overflow: "hidden" });
  charts.renderEmbeddedChartSvg(inner, core.normalizeChartContent(chart), {
    width: Math.max(80, core.num(object.width, 640)),
    height: Math.max(60, core.num(object.height, 380)),
    gridColor: textOr(style.gridColor, textOr(visuals.grid, "#d9dee5")),
    chartLabel: "Chart",
    preserveAspectRatio: "none",
  });
};
