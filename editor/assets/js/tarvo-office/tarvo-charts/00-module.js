// Tarvo Charts (TarvoCharts): the chart engine shared by the editor, the preview and the viewer. It turns
// an embedded chart into a scene laid out for a drawing size (scales, frame, legend, the plot of each
// chart type, data labels) and draws that scene as SVG or on a 2D canvas. Everything up to the scene is
// pure; only the two renderers touch a page. This fragment holds the vocabulary every other one shares.

const freezeList = (items) => Object.freeze([...items]);
const EMBEDDED_CHART_TYPES = freezeList(["column", "bar", "line", "pie", "area", "doughnut", "scatter", "combo", "radar"]);
const LEGEND_POSITIONS = freezeList(["right", "left", "top", "bottom"]);
const DATA_LABEL_MODES = freezeList(["none", "value", "percentage", "category"]);
const STACK_MODES = freezeList(["none", "stacked", "percentage"]);
const SERIES_LINE_STYLES = freezeList(["solid", "dash", "dot"]);
const TRENDLINE_TYPES = freezeList(["none", "linear", "exponential", "logarithmic", "polynomial", "movingAverage"]);
const AXIS_TICK_POSITIONS = freezeList(["outside", "inside", "cross", "none"]);
const SERIES_TYPES = freezeList(["column", "line"]);
const CHART_STYLE_IDS = freezeList(Array.from({ length: 48 }, (_, index) => index + 1));
const TITLE_FONT_STYLES = freezeList(["regular", "bold", "italic", "boldItalic"]);
const TITLE_ALIGNMENTS = freezeList(["left", "center", "right"]);
const SERIES_MARKERS = freezeList(["none", "circle", "square"]);
const DEFAULT_PALETTE = freezeList(["#13875a", "#3178b5", "#d98324", "#c64e5b", "#7c5cc4", "#2497a8", "#8b6f47", "#65758b"]);
const CHART_FONT_FAMILIES = freezeList(["Inter", "Calibri", "Arial", "Aptos", "Cambria", "Georgia", "Times New Roman",
  "Verdana", "Trebuchet MS", "Courier New"]);
const DEFAULT_CATEGORIES = freezeList(["Category 1", "Category 2", "Category 3", "Category 4"]);
const DEFAULT_SERIES = Object.freeze([
  Object.freeze({ name: "Series 1", values: freezeList([12, 19, 14, 24]) }),
  Object.freeze({ name: "Series 2", values: freezeList([8, 13, 18, 16]) }),
]);
const STACKABLE_TYPES = freezeList(["column", "bar", "area"]);
const MAX_SERIES_POSITIONS = 32;
const POINT_LABEL_KEY_RE = /^(0|[1-9]\d*):(0|[1-9]\d*)$/;
const COLOR_RE = /^#[0-9a-f]{6}$/i;
// Text widths are estimated without a page: these glyphs count as wide or narrow.
const WIDE_GLYPHS = new Set(["M", "W", "@", "#", "%", "&"]);
const NARROW_GLYPHS = new Set(["i", "l", ".", ",", ":", ";", "!", " ", "|"]);
