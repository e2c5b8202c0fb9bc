// Format Chart (TarvoDocumentChartFormatPanel): the side panel in which the selected chart is formatted,
// its type and stacking, series and points, title, legend, axes, data labels, surface and style. Each
// change is written through the host's callbacks at once and the panel is redrawn from the stored chart.
// This fragment holds the groups, sections and field lists the others share.

const charts = window.TarvoCharts;
if (!charts) {
  throw new Error("The chart format panel needs TarvoCharts.");
}

const PANEL_ID = "slidoraChartFormatDialog";
const DEFAULT_STYLE_ID = 10;
const STACKABLE_TYPES = Object.freeze(["column", "bar", "area"]);
const SCALELESS_TYPES = Object.freeze(["pie", "doughnut", "radar"]);

const GROUPS = Object.freeze([
  Object.freeze({ id: "chart", icon: "settings-2", sections: Object.freeze(["chart"]) }),
  Object.freeze({ id: "data", icon: "chart-column", sections: Object.freeze(["series", "point"]) }),
  Object.freeze({ id: "elements", icon: "shapes", sections: Object.freeze(["title", "legend", "axes", "labels"]) }),
  Object.freeze({ id: "style", icon: "palette", sections: Object.freeze(["style"]) }),
]);

// The chart fields "Reset selected element" restores in each section (series and point reset by position).
const RESET_FIELDS = Object.freeze({
  chart: ["stackMode"],
  title: ["titleFontFamily", "titleFontSize", "titleFontStyle", "titleUnderline", "titleColor", "titleAlign"],
  legend: ["legendPosition", "legendFontFamily", "legendFontSize", "legendColor", "showLegend"],
  axes: ["showXAxis", "showYAxis", "showGridlines", "axisTickPosition", "axisLabelFontFamily", "axisLabelFontSize",
    "axisLabelColor", "axisTitleFontFamily", "axisTitleFontSize", "axisTitleColor"],
  labels: ["dataLabelMode", "labelFontFamily", "labelFontSize", "labelColor"],
  style: ["chartBackground", "chartBorderColor", "chartBorderWidth", "chartBorderRadius", "chartPadding"],
});

const PANEL_FONT_FAMILIES = Object.freeze(["Inter", "Arial", "Aptos", "Calibri", "Cambria", "Georgia", "Verdana",
  "Times New Roman", "Trebuchet MS", "Courier New"]);
const FONT_SIZES = Object.freeze([9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32]);
const LINE_WIDTHS = Object.freeze([1, 2, 3, 4, 5, 6]);
const PANEL_TRENDLINES = Object.freeze(["none", "linear", "exponential", "polynomial", "movingAverage"]);
const TILE_BAR_HEIGHTS = Object.freeze([36, 65, 49, 82]);

// The four limits of each axis by their field names; the value axis' limits are also kept under the
// chart-wide names the renderers read.
const AXIS_LIMIT_PARTS = Object.freeze(["Minimum", "Maximum", "MajorUnit", "MinorUnit"]);
const VALUE_AXIS_COPIES = Object.freeze({ Minimum: "valueAxisMin", Maximum: "valueAxisMax", MajorUnit: "valueAxisMajor", MinorUnit: "valueAxisMinor" });
const AXIS_LIMIT_FIELD = /^(x|y|secondary)Axis(Minimum|Maximum|MajorUnit|MinorUnit)$/;

// The defaults the resets restore: a chart normalised from nothing.
const CHART_DEFAULTS = charts.normalizeEmbeddedChart({});

function groupOfSection(section) {
  return GROUPS.find((group) => group.sections.includes(section)) || GROUPS[0];
}

function valueAxisPrefix(chart) {
  return chart.chartType === "bar" ? "x" : "y";
}
