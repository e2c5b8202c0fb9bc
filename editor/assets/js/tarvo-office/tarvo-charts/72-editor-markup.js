// The chart data editor's markup: the field table of its three pages, the label lookup with built-in
// English, and the escaped HTML of the dialog and of its series rows.

const EDITOR_ENGLISH = Object.freeze({
  editChart: "Edit chart", close: "Close", data: "Data", switchRowColumn: "Switch row/column", chartType: "Chart type",
  columnChart: "Column", barChart: "Bar", lineChart: "Line", pieChart: "Pie", areaChart: "Area", doughnutChart: "Doughnut",
  scatterChart: "Scatter", comboChart: "Combo", radarChart: "Radar", chartTitle: "Chart title", legend: "Legend",
  none: "None", right: "Right", left: "Left", top: "Top", bottom: "Bottom", chartStyle: "Office chart style", style: "Style",
  dataLabels: "Data labels", values: "Values", percentage: "Percentage", categories: "Categories",
  showCategoryAxis: "Show category axis", showValueAxis: "Show value axis", showGridlines: "Show major gridlines",
  chartData: "Chart data", chartCategories: "Categories", chartCategoriesHint: "One category per line.",
  chartSeries: "Series", chartSeriesHint: "One series per line: Name: value, value, value.", cancel: "Cancel", apply: "Apply",
  chartTitleDesign: "Title", font: "Font", fontSize: "Size", fontStyle: "Style", fontColor: "Colour", alignment: "Alignment",
  regular: "Regular", bold: "Bold", italic: "Italic", boldItalic: "Bold italic", center: "Centre",
  chartLabelsDesign: "Labels", chartLegendDesign: "Legend", chartAreaDesign: "Chart area", background: "Background",
  borderColor: "Border colour", borderWidth: "Border width", cornerRadius: "Border radius", padding: "Padding",
  seriesColors: "Series colours", axisTitles: "Axis titles", xAxisTitle: "Category axis title", yAxisTitle: "Value axis title",
  secondaryYAxisTitle: "Secondary axis title", axisScale: "Axis scale", tickMarks: "Tick marks", tickOutside: "Outside",
  tickInside: "Inside", tickCross: "Cross", tickNone: "None", seriesAppearance: "Series and trendlines",
  seriesLineStyle: "Line style", lineSolid: "Solid", lineDash: "Dashed", lineDot: "Dotted", trendlineOrder: "Polynomial order",
  trendlinePeriod: "Moving-average period", chartStacking: "Stacking", stacked: "Stacked",
  xAxisMinimum: "X minimum", xAxisMaximum: "X maximum", xAxisMajorUnit: "X major unit", xAxisMinorUnit: "X minor unit",
  yAxisMinimum: "Y minimum", yAxisMaximum: "Y maximum", yAxisMajorUnit: "Y major unit", yAxisMinorUnit: "Y minor unit",
  secondaryAxisMinimum: "Secondary minimum", secondaryAxisMaximum: "Secondary maximum",
  secondaryAxisMajorUnit: "Secondary major unit", secondaryAxisMinorUnit: "Secondary minor unit",
  chartPageBasic: "Basic", chartPageDesign: "Design", chartPageAdvanced: "Advanced", chartAxisAuto: "Auto",
  chartSeriesExample: "Series 1: 12, 19, 14, 24\nSeries 2: 9, 13, 18, 16", chartMarker: "Marker", markerCircle: "Circle",
  markerSquare: "Square", chartLineWidth: "Line width", chartSeriesType: "Series type", chartSecondaryAxis: "2nd axis",
  chartTrendline: "Trendline", noTrendline: "No trendline", trendLinear: "Linear", trendExponential: "Exponential",
  trendLogarithmic: "Logarithmic", trendPolynomial: "Polynomial", trendMovingAverage: "Moving average",
});
const CHART_PAGE_LABEL_KEYS = Object.freeze({ basic: "chartPageBasic", design: "chartPageDesign", advanced: "chartPageAdvanced" });
const TRENDLINE_LABEL_KEYS = Object.freeze({ none: "noTrendline", linear: "trendLinear", exponential: "trendExponential",
  logarithmic: "trendLogarithmic", polynomial: "trendPolynomial", movingAverage: "trendMovingAverage" });
const CHART_TYPE_LABEL_KEYS = Object.freeze({
  column: "columnChart", bar: "barChart", line: "lineChart", pie: "pieChart", area: "areaChart",
  doughnut: "doughnutChart", scatter: "scatterChart", combo: "comboChart", radar: "radarChart",
});
const AXIS_LIMIT_FIELDS = freezeList(["xAxisMinimum", "xAxisMaximum", "xAxisMajorUnit", "xAxisMinorUnit",
  "yAxisMinimum", "yAxisMaximum", "yAxisMajorUnit", "yAxisMinorUnit",
  "secondaryAxisMinimum", "secondaryAxisMaximum", "secondaryAxisMajorUnit", "secondaryAxisMinorUnit"]);

function embeddedChartEditorMarkup(options = {}) {
  const label = editorLabeler(options.t);
  const fonts = CHART_FONT_FAMILIES.map((family) => [family, family]);
  const chartTypes = EMBEDDED_CHART_TYPES.map((type) => [type, label(CHART_TYPE_LABEL_KEYS[type])]);
  const legend = ["none", ...LEGEND_POSITIONS].map((value) => [value, label(value)]);
  const styles = CHART_STYLE_IDS.map((id) => [String(id), `${label("style")} ${id}`]);
  const dataLabels = [["none", label("none")], ["value", label("values")], ["percentage", label("percentage")], ["category", label("categories")]];
  const fontStyles = TITLE_FONT_STYLES.map((value) => [value, label(value)]);
  const aligns = TITLE_ALIGNMENTS.map((value) => [value, label(value)]);
  const ticks = AXIS_TICK_POSITIONS.map((value) => [value, label(`tick${value[0].toUpperCase()}${value.slice(1)}`)]);
  const lineStyles = SERIES_LINE_STYLES.map((value) => [value, label(`line${value[0].toUpperCase()}${value.slice(1)}`)]);
  const stacking = [["none", label("none")], ["stacked", label("stacked")], ["percentage", editorLabel(options.t, "percentage", "100% stacked")]];
  const select = (field, key, choices) => wrapField(field, label(key), `<select data-chart-field="${field}">${choices
    .map(([value, text]) => `<option value="${escapeMarkup(value)}">${escapeMarkup(text)}</option>`).join("")}</select>`);
  const number = (field, key, min, max, step) => wrapField(field, label(key),
    `<input type="number" data-chart-field="${field}" min="${min}" max="${max}" step="${step}">`);
  const colour = (field, key, transparent) => wrapField(field, label(key), `<input type="color" data-chart-field="${field}" `
    + `data-no-standalone-eyedropper="1"${transparent ? ' data-allow-transparent="1"' : ""}>`);
  const textField = (field, key, max) => wrapField(field, label(key), `<input type="text" data-chart-field="${field}" maxlength="${max}">`);
  const check = (field, key) => `<label class="tarvo-chart-check" data-chart-wrap="${field}"><input type="checkbox" `
    + `data-chart-field="${field}"> <span>${escapeMarkup(label(key))}</span></label>`;
  const limit = (field) => wrapField(field, label(field), `<input type="number" data-chart-field="${field}" step="any" `
    + `placeholder="${escapeMarkup(label("chartAxisAuto"))}"${/Unit$/.test(field) ? ' min="0"' : ""}>`);
  const section = (key, body, columns = 2) => `<section class="tarvo-chart-section" data-chart-section="${key}">`
    + `<h3>${escapeMarkup(label(key))}</h3><div class="tarvo-chart-grid tarvo-chart-grid-${columns}">${body}</div></section>`;
  const fontRow = (prefix, min, max) => select(`${prefix}FontFamily`, "font", fonts) + number(`${prefix}FontSize`, "fontSize", min, max, 1);
  return `<div class="tarvo-chart-card">
<header class="tarvo-chart-header"><h2>${escapeMarkup(label("editChart"))}</h2><button type="button" data-chart-close `
    + `aria-label="${escapeMarkup(label("close"))}" title="${escapeMarkup(label("close"))}"><i data-lucide="x"></i></button></header>
<div class="tarvo-chart-tabs" role="tablist">${Object.entries(CHART_PAGE_LABEL_KEYS).map(([name, key]) => `<button type="button" `
    + `role="tab" data-chart-tab="${name}">${escapeMarkup(label(key))}</button>`).join("")}</div>
<div class="tarvo-chart-body">
<div data-chart-panel="basic" role="tabpanel">
<div class="tarvo-chart-actions"><button type="button" data-chart-data-button>${escapeMarkup(label("data"))}</button>`
    + `<button type="button" data-chart-switch><i data-lucide="arrow-right-left"></i> ${escapeMarkup(label("switchRowColumn"))}</button></div>
<div class="tarvo-chart-basic-grid">${select("type", "chartType", chartTypes)}${textField("title", "chartTitle", 120)}`
    + `${select("legendPosition", "legend", legend)}${select("chartStyleId", "chartStyle", styles)}${select("dataLabelMode", "dataLabels", dataLabels)}</div>
<div class="tarvo-chart-checks">${check("showXAxis", "showCategoryAxis")}${check("showYAxis", "showValueAxis")}${check("showGridlines", "showGridlines")}</div>
<div class="tarvo-chart-preview"><canvas data-chart-preview-canvas></canvas></div>
</div>
<div data-chart-panel="design" role="tabpanel" hidden>
${section("chartTitleDesign", fontRow("title", 8, 72) + select("titleFontStyle", "fontStyle", fontStyles) + colour("titleColor", "fontColor")
    + select("titleAlign", "alignment", aligns), 3)}
${section("chartLabelsDesign", fontRow("label", 6, 48) + colour("labelColor", "fontColor"), 3)}
${section("chartLegendDesign", fontRow("legend", 6, 48) + colour("legendColor", "fontColor"), 3)}
${section("chartAreaDesign", colour("chartBackground", "background", true) + colour("chartBorderColor", "borderColor")
    + number("chartBorderWidth", "borderWidth", 0, 12, 0.5) + number("chartBorderRadius", "cornerRadius", 0, 64, 1)
    + number("chartPadding", "padding", 0, 64, 1), 3)}
<section class="tarvo-chart-section" data-chart-section="seriesColors"><h3>${escapeMarkup(label("seriesColors"))}</h3>`
    + `<div data-chart-series-colors></div></section>
</div>
<div data-chart-panel="advanced" role="tabpanel" hidden>
${section("axisTitles", textField("xAxisTitle", "xAxisTitle", 80) + textField("yAxisTitle", "yAxisTitle", 80)
    + textField("secondaryYAxisTitle", "secondaryYAxisTitle", 80))}
${section("axisScale", AXIS_LIMIT_FIELDS.map(limit).join("") + select("axisTickPosition", "tickMarks", ticks))}
${section("seriesAppearance", select("seriesLineStyle", "seriesLineStyle", lineStyles) + number("trendlineOrder", "trendlineOrder", 2, 6, 1)
    + number("trendlinePeriod", "trendlinePeriod", 2, 100, 1) + select("stackMode", "chartStacking", stacking))}
</div>
<div class="tarvo-chart-data-editor" data-chart-data-editor hidden>
<div class="tarvo-chart-data-head"><h3>${escapeMarkup(label("chartData"))}</h3><button type="button" data-chart-data-close `
    + `aria-label="${escapeMarkup(label("close"))}"><i data-lucide="x"></i></button></div>
<label class="tarvo-chart-data-field"><span>${escapeMarkup(label("chartCategories"))}</span><textarea data-chart-field="categories" `
    + `rows="5" spellcheck="false" placeholder="Q1\nQ2\nQ3\nQ4"></textarea><small>${escapeMarkup(label("chartCategoriesHint"))}</small></label>
<label class="tarvo-chart-data-field"><span>${escapeMarkup(label("chartSeries"))}</span><textarea data-chart-field="series" rows="7" `
    + `spellcheck="false" placeholder="${escapeMarkup(label("chartSeriesExample"))}"></textarea>`
    + `<small>${escapeMarkup(label("chartSeriesHint"))}</small></label>
<div class="tarvo-chart-data-actions"><button type="button" data-chart-data-close>${escapeMarkup(label("cancel"))}</button>`
    + `<button type="button" class="primary" data-chart-data-apply>${escapeMarkup(label("apply"))}</button></div>
</div>
</div>
<footer class="tarvo-chart-footer"><button type="button" data-chart-cancel>${escapeMarkup(label("cancel"))}</button>`
    + `<button type="button" class="primary" data-chart-save>${escapeMarkup(label("apply"))}</button></footer>
</div>`;
}

// One row per pie slice (`labels` given) or per series, with the controls the chart type has.
function seriesRowMarkup(type, entry, index, t) {
  const caps = chartEditorCapabilities(type);
  const name = escapeMarkup(entry.name);
  const head = `<div class="tarvo-chart-series-style-row" data-chart-series-row="${index}"><span class="tarvo-chart-series-name" title="${name}">${name}</span>`;
  if (caps.pieLike) {
    return `${head}<input type="color" data-chart-point-color="${index}" data-no-standalone-eyedropper="1" value="${entry.color}"></div>`;
  }
  const label = editorLabeler(t);
  const title = (key) => `title="${escapeMarkup(label(key))}"`;
  const options = (values, keys, current) => values.map((value, position) => `<option value="${value}"${value === current ? " selected" : ""}>`
    + `${escapeMarkup(label(keys[position]))}</option>`).join("");
  let row = `${head}<input type="color" data-chart-series-color="${index}" data-no-standalone-eyedropper="1" value="${entry.color}">`;
  if (caps.lineAppearance) {
    row += `<select data-chart-series-marker="${index}" ${title("chartMarker")}>${options(["circle", "square", "none"],
      ["markerCircle", "markerSquare", "none"], entry.marker)}</select><input type="number" data-chart-series-line-width="${index}" `
      + `min="1" max="12" step="1" ${title("chartLineWidth")} value="${entry.lineWidth}">`;
  }
  if (caps.combo) {
    row += `<select data-chart-series-type="${index}" ${title("chartSeriesType")}>${options(SERIES_TYPES, ["columnChart", "lineChart"],
      entry.seriesType)}</select><label class="tarvo-chart-check"><input type="checkbox" data-chart-series-secondary="${index}"`
      + `${entry.secondary ? " checked" : ""}> ${escapeMarkup(label("chartSecondaryAxis"))}</label>`;
  }
  if (caps.trendEligible) {
    row += `<select data-chart-series-trendline="${index}" ${title("chartTrendline")}>${options(TRENDLINE_TYPES,
      TRENDLINE_TYPES.map((value) => TRENDLINE_LABEL_KEYS[value]), entry.trendline)}</select>`;
  }
  return `${row}</div>`;
}

function wrapField(field, text, control) {
  return `<label class="tarvo-chart-field" data-chart-wrap="${field}"><span>${escapeMarkup(text)}</span>${control}</label>`;
}

// The page's lookup wins when it gives a text of its own; an unknown key falls back to built-in English.
function editorLabel(t, key, english) {
  const found = typeof t === "function" ? t(key) : "";
  return typeof found === "string" && found !== "" && found !== key ? found : english;
}

function editorLabeler(t) {
  return (key) => editorLabel(t, key, EDITOR_ENGLISH[key] || key);
}

function escapeMarkup(value) {
  return String(value ?? "").replace(/[&<>"']/g, (character) => `&#${character.charCodeAt(0)};`);
}
