// The chart data editor dialog: created once per page, filled from a chart, read back into a normalised
// draft, its controls shown by chart type, its series rows rebuilt and its preview painted.

const EDITOR_DIALOG_ID = "chartEditorDialog";
const EDITOR_STYLE_ID = "tarvoSharedChartEditorStyles";
const EDITOR_TEXT_FIELDS = freezeList(["title", "xAxisTitle", "yAxisTitle", "secondaryYAxisTitle"]);
const EDITOR_CHECK_FIELDS = freezeList(["showXAxis", "showYAxis", "showGridlines"]);
const EDITOR_COLOR_FIELDS = freezeList(["titleColor", "labelColor", "legendColor", "chartBackground", "chartBorderColor"]);
const EDITOR_CHOICE_FIELDS = freezeList(["dataLabelMode", "titleFontFamily", "titleFontStyle", "titleAlign", "labelFontFamily",
  "legendFontFamily", "axisTickPosition", "seriesLineStyle", "stackMode"]);
const EDITOR_NUMBER_FIELDS = freezeList(["titleFontSize", "labelFontSize", "legendFontSize", "chartBorderWidth", "chartBorderRadius",
  "chartPadding"]);
const VALUE_AXIS_FIELDS = freezeList(["valueAxisMin", "valueAxisMax", "valueAxisMajor", "valueAxisMinor"]);

function createChartEditorDialog(options = {}) {
  const doc = options.document || (typeof document !== "undefined" ? document : null);
  if (!doc || !doc.body) return null;
  const id = options.id || EDITOR_DIALOG_ID;
  const existing = doc.getElementById(id);
  if (existing && existing.dataset.tarvoSharedChartEditor === "1") return existing;
  if (existing && options.replace !== false) existing.remove();
  if (!doc.getElementById(EDITOR_STYLE_ID)) {
    const style = doc.createElement("style");
    style.id = EDITOR_STYLE_ID;
    style.textContent = CHART_EDITOR_STYLES;
    doc.head.appendChild(style);
  }
  const root = doc.createElement("div");
  root.id = id;
  root.className = "modal hidden tarvo-shared-chart-editor";
  root.dataset.tarvoSharedChartEditor = "1";
  root.dataset.tarvoChartEditor = options.mode || "embedded";
  root.setAttribute("role", "dialog");
  root.setAttribute("aria-modal", "true");
  root.innerHTML = embeddedChartEditorMarkup(options);
  const heading = root.querySelector(".tarvo-chart-header h2");
  heading.id = `${id}Title`;
  root.setAttribute("aria-labelledby", heading.id);
  root.__tarvoChartEditorT = options.t;
  (options.parent || doc.body).appendChild(root);
  if (typeof options.hydrateIcons === "function") options.hydrateIcons(root);
  setChartEditorPage(root, "basic");
  return root;
}

function setChartEditorPage(root, name) {
  if (!root) return;
  for (const tab of root.querySelectorAll("[data-chart-tab]")) {
    const active = tab.dataset.chartTab === name;
    tab.setAttribute("aria-selected", active ? "true" : "false");
    tab.classList.toggle("active", active);
  }
  for (const panel of root.querySelectorAll("[data-chart-panel]")) panel.hidden = panel.dataset.chartPanel !== name;
}

function chartEditorField(root, name) {
  return root ? root.querySelector(`[data-chart-field="${name}"]`) : null;
}

function writeEmbeddedChartEditor(root, chart, options = {}) {
  const normalized = normalizeEmbeddedChart(chart);
  if (!root) return normalized;
  const bar = normalized.chartType === "bar";
  const put = (name, value) => {
    const control = chartEditorField(root, name);
    if (!control) return;
    if (control.type === "checkbox") {
      control.checked = value === true;
      return;
    }
    const shown = value === null || value === undefined ? "" : String(value);
    if (control.tagName === "SELECT" && shown !== "" && ![...control.options].some((option) => option.value === shown)) {
      const extra = control.ownerDocument.createElement("option");
      extra.value = shown;
      extra.textContent = shown;
      control.appendChild(extra);
    }
    if (control.type === "color") writeColorInput(control, shown);
    else control.value = shown;
  };
  put("type", normalized.chartType);
  put("legendPosition", normalized.showLegend ? normalized.legendPosition : "none");
  put("chartStyleId", normalized.chartStyleId || 10);
  for (const name of [...EDITOR_TEXT_FIELDS, ...EDITOR_CHECK_FIELDS, ...EDITOR_COLOR_FIELDS, ...EDITOR_CHOICE_FIELDS, ...EDITOR_NUMBER_FIELDS]) {
    put(name, normalized[name]);
  }
  for (const name of AXIS_LIMIT_FIELDS) {
    const sibling = VALUE_AXIS_FIELDS[AXIS_LIMIT_FIELDS.indexOf(name) % 4];
    const own = normalized[name];
    put(name, own === null && bar && name.startsWith("x") ? normalized[sibling] : own);
  }
  put("trendlineOrder", normalized.trendlineOrder || 2);
  put("trendlinePeriod", normalized.trendlinePeriod || 2);
  put("categories", normalized.categories.join("\n"));
  put("series", formatEmbeddedSeriesText(normalized.series));
  root.__tarvoChartEditorDraft = normalized;
  renderEmbeddedSeriesEditor(root, normalized.series, { chart: normalized, setupColors: options.setupColors });
  if (typeof options.setupColors === "function") options.setupColors(root);
  syncEmbeddedChartEditorCapabilities(root);
  return normalized;
}

function readEmbeddedChartEditor(root, previous) {
  const prior = normalizeEmbeddedChart(root && root.__tarvoChartEditorDraft ? root.__tarvoChartEditorDraft : previous);
  if (!root) return prior;
  const field = (name) => chartEditorField(root, name);
  const value = (name) => (field(name) ? field(name).value : "");
  const chartType = value("type") || "column";
  const categories = parseEmbeddedCategoriesText(value("categories"));
  const categoryCount = Math.max(1, categories.length);
  let series = parseEmbeddedSeriesText(value("series"), categoryCount);
  if (!series.length) series = [{ name: "Series 1", values: Array.from({ length: categoryCount }, () => 0) }];
  const chartStyleId = chartStyleIdValue(value("chartStyleId") || 10);
  const palette = chartStylePalette(chartStyleId, DEFAULT_PALETTE);
  const styleChanged = chartStyleId !== prior.chartStyleId;
  const rowInput = (attribute, index) => root.querySelector(`[${attribute}="${index}"]`);
  const paletteColor = (index) => palette[index % palette.length];

  series = series.map((entry, index) => {
    const before = prior.series[index];
    const colorInput = rowInput("data-chart-series-color", index);
    let colorValue;
    if (styleChanged) {
      colorValue = paletteColor(index);
      if (colorInput) writeColorInput(colorInput, colorValue);
    } else {
      colorValue = color(colorInput ? colorInput.value : null, before ? before.color : paletteColor(index));
    }
    const result = { ...entry, color: colorValue };
    if (before && before.colorRef && before.color === colorValue) result.colorRef = before.colorRef;
    const marker = rowInput("data-chart-series-marker", index);
    result.marker = choice(marker ? marker.value : null, SERIES_MARKERS, before ? before.marker : "circle");
    const width = rowInput("data-chart-series-line-width", index);
    result.lineWidth = width && width.value !== "" && Number.isFinite(Number(width.value)) ? Number(width.value) : (before ? before.lineWidth : 2);
    result.lineStyle = before ? before.lineStyle : "solid";
    return result;
  });

  if (PIE_LIKE_TYPES.includes(chartType)) {
    const priorPoints = prior.series[0] && Array.isArray(prior.series[0].pointColors) ? prior.series[0].pointColors : [];
    const priorPalette = chartStylePalette(prior.chartStyleId, DEFAULT_PALETTE);
    series[0].pointColors = categories.map((_, index) => {
      const input = rowInput("data-chart-point-color", index);
      if (styleChanged) {
        if (input) writeColorInput(input, paletteColor(index));
        return paletteColor(index);
      }
      if (input && isColor(input.value)) return input.value.toLowerCase();
      return priorPoints[index] || priorPalette[index % priorPalette.length];
    });
  }

  const perSeries = (attribute, read, fallback) => series.map((_, index) => {
    const input = rowInput(attribute, index);
    return input ? read(input) : fallback(index);
  });
  const seriesTypes = perSeries("data-chart-series-type", (input) => input.value,
    (index) => prior.seriesTypes[index] || (index === 0 ? "column" : "line"));
  const secondaryAxisSeries = perSeries("data-chart-series-secondary", (input) => input.checked,
    (index) => prior.secondaryAxisSeries.includes(index))
    .flatMap((on, index) => (on ? [index] : []));
  const trendlineTypes = perSeries("data-chart-series-trendline", (input) => input.value, (index) => prior.trendlineTypes[index] || "none");

  const legend = value("legendPosition");
  const limit = (name) => {
    const text = value(name).trim();
    const number = Number(text);
    return text === "" || !Number.isFinite(number) ? null : number;
  };
  const limits = Object.fromEntries(AXIS_LIMIT_FIELDS.map((name) => [name, limit(name)]));
  const axisPrefix = chartType === "bar" ? "x" : "y";
  const valueAxis = Object.fromEntries(VALUE_AXIS_FIELDS.map((name, index) => [name,
    limits[`${axisPrefix}${AXIS_LIMIT_FIELDS[index].slice(1)}`]]));
  const title = value("title");
  const draft = {
    ...prior,
    chartType,
    categories,
    series,
    chartStyleId,
    seriesTypes,
    secondaryAxisSeries,
    trendlineTypes,
    showLegend: legend !== "" && legend !== "none",
    legendPosition: LEGEND_POSITIONS.includes(legend) ? legend : (prior.legendPosition || "bottom"),
    ...limits,
    ...valueAxis,
    title,
    showTitle: title.trim() !== "",
    trendlineOrder: Number(value("trendlineOrder")) || 2,
    trendlinePeriod: Number(value("trendlinePeriod")) || 2,
  };
  for (const name of ["xAxisTitle", "yAxisTitle", "secondaryYAxisTitle"]) if (field(name)) draft[name] = value(name);
  for (const name of EDITOR_CHECK_FIELDS) if (field(name)) draft[name] = field(name).checked === true;
  for (const name of EDITOR_CHOICE_FIELDS) if (field(name)) draft[name] = value(name);
  for (const name of EDITOR_NUMBER_FIELDS) if (field(name)) draft[name] = value(name) === "" ? NaN : Number(value(name));
  for (const name of EDITOR_COLOR_FIELDS) if (field(name)) draft[name] = readColorInput(field(name));
  const normalized = normalizeEmbeddedChart(draft, { maxSeries: MAX_SERIES_POSITIONS, maxCategories: EDITOR_MAX_CATEGORIES });
  root.__tarvoChartEditorDraft = normalized;
  return normalized;
}

function refreshEmbeddedChartPreview(root, previous, options = {}) {
  const draft = readEmbeddedChartEditor(root, previous);
  const canvas = root ? root.querySelector("[data-chart-preview-canvas]") : null;
  if (canvas) paintEmbeddedChartCanvas(canvas, draft, options);
  return draft;
}

function renderEmbeddedSeriesEditor(root, series, options = {}) {
  const host = root ? root.querySelector("[data-chart-series-colors]") : null;
  if (!host) return;
  const chart = isRecord(options.chart) ? options.chart : null;
  const typeField = chartEditorField(root, "type");
  const type = (typeField && typeField.value) || (chart && chart.chartType) || "column";
  const categoriesField = chartEditorField(root, "categories");
  const categories = categoriesField ? parseEmbeddedCategoriesText(categoriesField.value) : (chart ? chart.categories : []);
  const source = chart || root.__tarvoChartEditorDraft || {};
  const styleId = chartStyleIdValue(source.chartStyleId);
  const palette = chartStylePalette(styleId, DEFAULT_PALETTE);
  const rows = normalizeSeries(series, categories.length ? categories : ["Category 1"], { palette, maxSeries: MAX_SERIES_POSITIONS });
  // Without a chart, what was typed into the old rows stays with its position.
  const typed = (attribute, index, read) => {
    const input = chart ? null : root.querySelector(`[${attribute}="${index}"]`);
    return input ? read(input) : undefined;
  };
  const t = root.__tarvoChartEditorT;
  let markup;
  if (PIE_LIKE_TYPES.includes(type)) {
    const points = rows[0] && Array.isArray(rows[0].pointColors) ? rows[0].pointColors
      : (chart && chart.series[0] && chart.series[0].pointColors) || [];
    markup = categories.map((category, index) => seriesRowMarkup(type, {
      name: category,
      color: typed("data-chart-point-color", index, (input) => input.value) || points[index] || palette[index % palette.length],
    }, index, t));
  } else {
    markup = rows.map((entry, index) => {
      const from = chart && chart.series[index] ? chart.series[index] : entry;
      return seriesRowMarkup(type, {
        name: entry.name,
        color: color(typed("data-chart-series-color", index, (input) => input.value), from.color),
        marker: typed("data-chart-series-marker", index, (input) => input.value) || from.marker,
        lineWidth: typed("data-chart-series-line-width", index, (input) => input.value) || from.lineWidth,
        seriesType: typed("data-chart-series-type", index, (input) => input.value)
          || (source.seriesTypes && source.seriesTypes[index]) || (index === 0 ? "column" : "line"),
        secondary: typed("data-chart-series-secondary", index, (input) => input.checked)
          ?? (Array.isArray(source.secondaryAxisSeries) && source.secondaryAxisSeries.includes(index)),
        trendline: typed("data-chart-series-trendline", index, (input) => input.value)
          || (source.trendlineTypes && source.trendlineTypes[index]) || "none",
      }, index, t);
    });
  }
  host.innerHTML = markup.join("");
  if (typeof options.setupColors === "function") options.setupColors(host);
}

function syncEmbeddedChartEditorCapabilities(root) {
  const typeField = chartEditorField(root, "type");
  const caps = chartEditorCapabilities(typeField ? typeField.value : "column", root ? root.dataset.tarvoChartEditor : "embedded");
  if (!root) return caps;
  const show = (element, shown) => {
    element.hidden = !shown;
    for (const control of element.querySelectorAll("input, select, textarea, button")) control.disabled = !shown;
  };
  // Sections first: showing one re-enables all its controls, and the fields then hide their own.
  for (const section of root.querySelectorAll("[data-chart-section]")) {
    const flag = EDITOR_SECTION_CAPABILITIES[section.dataset.chartSection];
    if (flag) show(section, caps[flag] === true);
  }
  for (const wrap of root.querySelectorAll("[data-chart-wrap]")) {
    const flag = EDITOR_FIELD_CAPABILITIES[wrap.dataset.chartWrap];
    if (flag) show(wrap, caps[flag] === true);
  }
  return caps;
}

// A transparent colour cannot live in a colour input: the input keeps a fallback and the mark says so.
function writeColorInput(input, value) {
  if (value === "transparent") {
    input.dataset.colorValue = "transparent";
    input.value = "#ffffff";
    return;
  }
  delete input.dataset.colorValue;
  input.value = isColor(value) ? value.toLowerCase() : "#000000";
}

function readColorInput(input) {
  return input.dataset.colorValue === "transparent" ? "transparent" : input.value;
}
