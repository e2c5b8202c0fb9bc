// What each change does to the chart: pure functions from a normalised chart to a changed copy, so the
// panel only decides which one a control or button asks for.

const REFUSED = Object.freeze({ refused: true });
// Controls that set a field of the selected series.
const SERIES_CONTROL_FIELDS = Object.freeze({ seriesColor: "color", seriesLineWidth: "lineWidth", seriesLineStyle: "lineStyle" });

// positions: { series, category } of the selected point. Answers the changed copy, REFUSED when an axis
// limit does not fit its axis, or null when the chart has no such field.
function applyFieldChange(chart, field, value, positions) {
  const next = cloneChart(chart);
  const index = positions.series;
  if (Object.hasOwn(SERIES_CONTROL_FIELDS, field)) {
    next.series[index][SERIES_CONTROL_FIELDS[field]] = value;
    return next;
  }
  switch (field) {
    case "type":
      next.chartType = value;
      return next;
    case "seriesType":
      next.seriesTypes = listWithEntry(next.seriesTypes, index, value, (position) => (position === 0 ? "column" : "line"));
      return next;
    case "trendlineType":
      next.trendlineTypes = listWithEntry(next.trendlineTypes, index, value, () => "none");
      return next;
    case "seriesSecondaryAxis":
      next.secondaryAxisSeries = secondaryAxisSet(next, index, value === true);
      return next;
    case "pointLabel":
      return withPointLabel(next, index, positions.category, value);
    default:
      break;
  }
  if (!Object.hasOwn(next, field)) return null;
  const limit = AXIS_LIMIT_FIELD.exec(field);
  if (limit && value !== null && !axisLimitFits(next, limit[1], limit[2], value)) return REFUSED;
  next[field] = value;
  // A cleared limit must reach the chart-wide copy too, or the model would refill the axis from it.
  if (limit && limit[1] === valueAxisPrefix(next)) next[VALUE_AXIS_COPIES[limit[2]]] = value;
  return next;
}

// A style sets every series colour, and every slice colour of series that have them, from its palette.
function applyChartStyle(chart, styleId) {
  const next = cloneChart(chart);
  const palette = charts.chartStylePalette(styleId);
  const colour = (position) => palette[position % palette.length];
  next.chartStyleId = styleId;
  next.series.forEach((series, index) => {
    series.color = colour(index);
    if (Array.isArray(series.pointColors)) series.pointColors = series.pointColors.map((_, point) => colour(point));
  });
  return next;
}

// Bold and italic each flip their own part of the title style and keep the other; underline flips alone.
function toggleTitleFormat(chart, part) {
  const next = cloneChart(chart);
  if (part === "underline") {
    next.titleUnderline = !chart.titleUnderline;
    return next;
  }
  let bold = chart.titleFontStyle === "bold" || chart.titleFontStyle === "boldItalic";
  let italic = chart.titleFontStyle === "italic" || chart.titleFontStyle === "boldItalic";
  if (part === "bold") bold = !bold;
  else if (part === "italic") italic = !italic;
  else return null;
  next.titleFontStyle = bold && italic ? "boldItalic" : bold ? "bold" : italic ? "italic" : "regular";
  return next;
}

function setTitleAlign(chart, align) {
  if (!charts.TITLE_ALIGNMENTS.includes(align)) return null;
  return { ...cloneChart(chart), titleAlign: align };
}

// "Reset selected element": the section's fields back to their defaults; series and point by position.
function resetSection(chart, section, positions) {
  const next = cloneChart(chart);
  if (section === "series") {
    const series = next.series[positions.series];
    const palette = charts.chartStylePalette(next.chartStyleId);
    Object.assign(series, { color: palette[positions.series % palette.length], lineWidth: 2, lineStyle: "solid" });
    next.trendlineTypes = listWithEntry(next.trendlineTypes, positions.series, "none", () => "none");
    return next;
  }
  if (section === "point") {
    delete next.pointLabelOverrides[`${positions.series}:${positions.category}`];
    return next;
  }
  for (const field of RESET_FIELDS[section] || []) next[field] = cloneChart(CHART_DEFAULTS[field]);
  return next;
}

// ---- helpers

function cloneChart(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}

// The list with `value` at `index`; positions before it that had no entry get their default.
function listWithEntry(list, index, value, fallback) {
  const next = Array.isArray(list) ? [...list] : [];
  for (let position = next.length; position < index; position += 1) next.push(fallback(position));
  next[index] = value;
  return next;
}

// One series always stays on the primary axis: a tick that would move the last one is dropped.
function secondaryAxisSet(chart, index, on) {
  const current = chart.secondaryAxisSeries.filter((position) => position !== index);
  if (!on) return current;
  const next = [...current, index].sort((a, b) => a - b);
  return next.length >= chart.series.length ? chart.secondaryAxisSeries : next;
}

function withPointLabel(chart, seriesIndex, categoryIndex, value) {
  const key = `${seriesIndex}:${categoryIndex}`;
  const label = String(value ?? "").trim();
  if (!label) {
    delete chart.pointLabelOverrides[key];
    return chart;
  }
  chart.pointLabelOverrides[key] = label;
  if (chart.dataLabelMode === "none") chart.dataLabelMode = "value";
  return chart;
}

// An interval must be above zero, and a minimum below the maximum when both are set.
function axisLimitFits(chart, prefix, part, value) {
  if (part === "MajorUnit" || part === "MinorUnit") return value > 0;
  const minimum = part === "Minimum" ? value : chart[`${prefix}AxisMinimum`];
  const maximum = part === "Maximum" ? value : chart[`${prefix}AxisMaximum`];
  return minimum === null || maximum === null || minimum < maximum;
}
