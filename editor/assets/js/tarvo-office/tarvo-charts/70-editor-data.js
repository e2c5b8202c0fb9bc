// The chart data editor's data rules: series and categories typed as text, rows and columns swapped,
// and which of the editor's controls each chart type has. Pure; the dialog fragments build on them.

const EDITOR_MAX_SERIES_LINES = 32;
const EDITOR_MAX_CATEGORIES = 50;
const PIE_LIKE_TYPES = freezeList(["pie", "doughnut"]);

function formatEmbeddedSeriesText(series) {
  return (Array.isArray(series) ? series : []).map((entry) => {
    const item = isRecord(entry) ? entry : {};
    const name = item.name === null || item.name === undefined ? "Series" : String(item.name);
    const values = Array.isArray(item.values) ? item.values : [];
    return `${name}: ${values.join(", ")}`;
  }).join("\n");
}

// A piece that is not a number is dropped (so the values after it move up), while an empty piece is a
// deliberate gap and counts as 0.
function parseEmbeddedSeriesText(text, categoryCount) {
  const count = Math.max(1, Math.floor(Number(categoryCount)) || 0);
  const lines = String(text ?? "").split(/\r?\n|\r/).map((line) => line.trim()).filter(Boolean).slice(0, EDITOR_MAX_SERIES_LINES);
  return lines.map((line, index) => {
    const colon = line.indexOf(":");
    const name = colon >= 0 ? line.slice(0, colon).trim() : "";
    const values = (colon >= 0 ? line.slice(colon + 1) : line).split(/[,;\t]/)
      .map((piece) => piece.trim())
      .map((piece) => (piece === "" ? 0 : Number(piece)))
      .filter((value) => Number.isFinite(value))
      .slice(0, count);
    while (values.length < count) values.push(0);
    return { name: name || `Series ${index + 1}`, values };
  });
}

function parseEmbeddedCategoriesText(text) {
  return String(text ?? "").split(/\r?\n|\r|;/).map((piece) => piece.trim()).filter(Boolean).slice(0, EDITOR_MAX_CATEGORIES);
}

function transposeEmbeddedChartData(chart) {
  const source = isRecord(chart) ? chart : {};
  const oldSeries = Array.isArray(source.series) ? source.series.filter(isRecord) : [];
  const oldCategories = Array.isArray(source.categories) ? source.categories : [];
  const nameOr = (value, fallback) => (value === null || value === undefined || String(value) === "" ? fallback : String(value));
  const categories = oldSeries.length ? oldSeries.map((entry, index) => nameOr(entry.name, `Series ${index + 1}`)) : ["Series 1"];
  const series = oldCategories.length
    ? oldCategories.map((category, position) => ({
      name: nameOr(category, `Category ${position + 1}`),
      values: oldSeries.length ? oldSeries.map((entry) => {
        const number = Array.isArray(entry.values) && entry.values[position] !== null ? Number(entry.values[position]) : NaN;
        return Number.isFinite(number) ? number : 0;
      }) : [0],
    }))
    : [{ name: "Category 1", values: categories.map(() => 0) }];
  return normalizeEmbeddedChart({ ...source, categories, series, seriesTypes: [], secondaryAxisSeries: [], trendlineTypes: [] },
    { maxSeries: MAX_SERIES_POSITIONS });
}

function chartEditorCapabilities(type, mode = "embedded") {
  const chartType = EMBEDDED_CHART_TYPES.includes(type) ? type : "column";
  const is = (...types) => types.includes(chartType);
  const pieLike = PIE_LIKE_TYPES.includes(chartType);
  const showAxes = !pieLike && chartType !== "radar";
  const trendEligible = is("line", "scatter", "combo");
  const lineAppearance = is("line", "area", "scatter", "combo", "radar");
  return Object.freeze({
    type: chartType,
    mode: mode === "embedded" ? "embedded" : String(mode),
    pieLike,
    scatter: chartType === "scatter",
    combo: chartType === "combo",
    radar: chartType === "radar",
    bar: chartType === "bar",
    embedded: mode === "embedded",
    stackable: STACKABLE_TYPES.includes(chartType),
    numericX: is("scatter", "bar"),
    numericY: is("scatter", "combo", "radar", "column", "line", "area"),
    trendEligible,
    lineAppearance,
    showTickPosition: is("column", "bar", "line", "area", "scatter", "combo"),
    showXMinor: is("scatter", "bar"),
    showYMinor: is("column", "line", "area", "scatter", "combo"),
    showYLimits: !pieLike && chartType !== "bar",
    showAxes,
    showGridlines: !pieLike,
    showXAxisTitle: showAxes,
    showYAxisTitle: showAxes,
    showSecondaryAxis: chartType === "combo",
    showSeriesType: chartType === "combo",
    showSeriesSecondaryAxis: chartType === "combo",
    showSeriesTrendline: trendEligible,
    showSeriesMarkers: lineAppearance,
    showAxisTitles: showAxes,
    showAxisScale: !pieLike,
    showSeriesAppearance: !pieLike,
    lockFirstColumnLabels: chartType === "scatter",
    canSwitchRowsColumns: chartType !== "scatter",
    canSwapXY: chartType === "scatter",
  });
}

// Which capability shows each control of the dialog (by its field name); fields not listed always show.
const EDITOR_FIELD_CAPABILITIES = Object.freeze({
  stackMode: "stackable",
  seriesLineStyle: "lineAppearance",
  trendlineOrder: "trendEligible",
  trendlinePeriod: "trendEligible",
  xAxisTitle: "showAxes",
  yAxisTitle: "showAxes",
  showXAxis: "showAxes",
  showYAxis: "showAxes",
  secondaryYAxisTitle: "showSecondaryAxis",
  secondaryAxisMinimum: "showSecondaryAxis",
  secondaryAxisMaximum: "showSecondaryAxis",
  secondaryAxisMajorUnit: "showSecondaryAxis",
  secondaryAxisMinorUnit: "showSecondaryAxis",
  xAxisMinimum: "numericX",
  xAxisMaximum: "numericX",
  xAxisMajorUnit: "numericX",
  xAxisMinorUnit: "showXMinor",
  yAxisMinimum: "showYLimits",
  yAxisMaximum: "showYLimits",
  yAxisMajorUnit: "showYLimits",
  yAxisMinorUnit: "showYMinor",
  axisTickPosition: "showTickPosition",
  showGridlines: "showGridlines",
});
const EDITOR_SECTION_CAPABILITIES = Object.freeze({
  axisTitles: "showAxisTitles", axisScale: "showAxisScale", seriesAppearance: "showSeriesAppearance",
});
